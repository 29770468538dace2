#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "base/json.h"

// The short questionnaires of an organisation's survey waves. Each `fromJson` gives nothing for a value that does not
// make a record, and throws JsonError for an optional field of the wrong type.
namespace tavi {

struct PulseResponseOption {
  QString label;
  int value = 0;

  static std::optional<PulseResponseOption> fromJson(const Json& json);
};

struct PulseItem {
  int id = 0;
  QString text;
  std::vector<PulseResponseOption> responseOptions;  // When empty, the module's apply.

  static std::optional<PulseItem> fromJson(const Json& json);
};

// Has at least one item and one option. One bad item spoils it, since a part of an instrument measures something else.
struct PulseModule {
  QString key;
  QString prompt;
  std::vector<PulseItem> items;
  std::vector<PulseResponseOption> responseOptions;
  QString attribution;

  static std::optional<PulseModule> fromJson(const Json& json);
};

}  // namespace tavi
