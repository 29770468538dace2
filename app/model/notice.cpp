#include "app/model/notice.h"

#include <QRegularExpression>

namespace tavi {

Json Notice::toJson() const {
  return JsonObject{{"id", id},       {"at", at},     {"kind", kNoticeKinds.id(kind)},
                    {"title", title}, {"body", body}, {"read", read}};
}

Notice Notice::fromJson(const Json& json) {
  const auto text = [&](QAnyStringView key) { return json.nullable<QString>(key).value_or(QString()); };
  return {.id = text("id"),
          .at = DateTime::parse(text("at")).value_or(DateTime::local(2000)),
          .kind = kNoticeKinds.fromId(json.get<QString>("kind")).value_or(NoticeKind::pattern),
          .title = text("title"),
          .body = text("body"),
          .read = json.nullable<bool>("read").value_or(false)};
}

QString stripDateRangeSuffix(QString title) {
  static const QRegularExpression kDateRange(R"(:\s*\d{1,2} [A-Z][a-z]{2} to \d{1,2} [A-Z][a-z]{2}\z)");
  return title.remove(kDateRange);
}

}  // namespace tavi
