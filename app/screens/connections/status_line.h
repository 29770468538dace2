#pragma once

#include "app/design/theme.h"

namespace tavi {

enum class StatusTone { idle, good, attention };

Color statusToneColor(StatusTone tone, const Theme& theme);

// How something stands: a coloured dot, a sentence, and under it what follows from that.
struct ConnectionStatusLine {
  StatusTone tone = StatusTone::idle;
  QString text;
  QString detail;

  Widget build(Context& context) const;
};

// "today at 9:05" or "Mon 3 Mar at 9:05"
QString momentPhrase(DateTime at, Date today);

}  // namespace tavi
