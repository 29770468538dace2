#include "host/status_item/status_menu.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QTime>

#include "base/text.h"

namespace tavi::host {
namespace {

constexpr int kLongestFirstThing = 60;
const MenuEntry kSeparator;

QString shortened(const QString& text) {
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  std::vector<qsizetype> ends;
  while (std::ssize(ends) <= kLongestFirstThing && characters.toNextBoundary() >= 0)
    ends.push_back(characters.position());
  return std::ssize(ends) <= kLongestFirstThing ? text : text.first(ends[kLongestFirstThing - 2]) + "…";
}

// The locale's short time, with "3:45 PM" closed up to "3:45pm".
QString resetClock(DateTime at) {
  const QLocale locale;
  const QString format = locale.timeFormat(QLocale::ShortFormat).remove(":ss");
  QString text = locale.toString(QTime(at.hour(), at.minute()), format);
  for (const auto& [symbol, lower] : {std::pair{locale.amText(), "am"}, {locale.pmText(), "pm"}}) {
    if (symbol.isEmpty()) continue;
    text.replace(QChar(0x202F) + symbol, lower).replace(' ' + symbol, lower).replace(symbol, lower);
  }
  return text;
}

QString releasedLine(const std::optional<KeepAwakeBlock>& block) {
  if (!block) return "Released: the Mac may sleep";
  switch (block->reason) {
    using enum KeepAwakeBlock::Reason;
    case battery:
      return block->batteryPercent ? fmt("Released: battery {}%", *block->batteryPercent) : "Released: battery low";
    case thermal: return "Released: Mac is too hot";
    case lid: return "Released: lid closed on battery, the Mac will sleep";
    case lapsed: return "Released: Tavi stopped responding";
  }
  return {};
}

// Nothing unless the user is away.
std::optional<QString> awayStateLine(const MenuState& state) {
  const QString& status = state.awayStatus;
  if (status == "holding") return "Holding the Mac awake while work runs";
  if (status == "limit_hold") {
    return "Holding until the usage limit resets" +
           (state.awayResumesAt ? " at " + resetClock(*state.awayResumesAt) : "");
  }
  if (status == "released") return releasedLine(state.awayRelease);
  if (status == "waiting") return "Waiting on you, so the Mac may sleep";
  if (status == "settled") return "Work has settled — the Mac may sleep";
  return std::nullopt;
}

}  // namespace

std::vector<MenuEntry> buildMenu(const MenuState& state, bool onBattery) {
  using enum MenuAction;
  std::vector<MenuEntry> menu;
  const auto add = [&menu](std::initializer_list<MenuEntry> entries) { menu.insert(menu.end(), entries); };

  if (state.toolSignalLine) add({{state.toolSignalLine, openConnections}, kSeparator});
  if (state.dayState) {
    add({{state.dayState}});
    if (!state.dayFirstThing.isEmpty()) add({{.title = shortened(state.dayFirstThing), .indented = true}});
    add({kSeparator});
  }
  add({{"Check in", checkIn},
       {"Floating Gauges", toggleGauges, state.gaugesVisible},
       {"Floating Check-in", toggleFloatingCheckIn, state.floatingCheckInVisible},
       {"Open Today", openToday},
       kSeparator});
  if (const auto line = awayStateLine(state)) {
    add({{line}});
    const bool isHolding = state.awayStatus == "holding" || state.awayStatus == "limit_hold";
    if (isHolding && onBattery) add({{"On battery: closing the lid will still sleep the Mac"}});
    add({{"I’m back", endAway}});
  } else if (state.screenSaverMissing) {
    add({{"Step Away"}, {.title = "This desktop has no screen saver to start", .indented = true}});
  } else {
    add({{"Step Away", stepAway}});
  }
  add({kSeparator, {"Open Korvia Tavi", openApp}, kSeparator, {"Quit Korvia Tavi", quit}});
  return menu;
}

}  // namespace tavi::host
