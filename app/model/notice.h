#pragma once

#include "base/enum_table.h"
#include "base/json.h"

namespace tavi {

enum class NoticeKind { pattern, prompt, experiment, synthesis };

inline constexpr auto kNoticeKinds = enumTable<NoticeKind>({
    {NoticeKind::pattern, "pattern"},
    {NoticeKind::prompt, "prompt"},
    {NoticeKind::experiment, "experiment"},
    {NoticeKind::synthesis, "synthesis"},
});

// One item of the in-app inbox.
struct Notice {
  QString id;
  DateTime at;
  NoticeKind kind = NoticeKind::pattern;
  QString title;
  QString body;
  bool read = false;

  Json toJson() const;
  // Missing and unusable values take defaults; one of the wrong type throws JsonError (see `tryRead`).
  static Notice fromJson(const Json& json);

  bool operator==(const Notice&) const = default;
};

// A synthesis notice's title without its closing ": 3 Mar to 10 Mar". Any other text is returned as it is.
QString stripDateRangeSuffix(QString title);

}  // namespace tavi
