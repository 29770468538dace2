#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <array>

#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_year.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/dashboard_pane.h"
#include "app/screens/reveal/reveal_film.h"
#include "app/screens/timeline/timeline_pane.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::IsEmpty;

const QString kMonth = "(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)";

int monthOf(const QString& name) {
  static const QStringList months{"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  return int(months.indexOf(name.toLower())) + 1;
}

// The counts above 999 written without their thousands separated. A year after a month is a date, and digits in
// groups apart are a phone number.
QStringList unseparatedCounts(const QStringList& texts) {
  static const QRegularExpression count("(?<![\\d,.:/#-])(?<!\\d )(?<!" + kMonth + " )\\d{4,}(?![\\d,.:%]| \\d)",
                                        QRegularExpression::CaseInsensitiveOption);
  QStringList found;
  for (const QString& text : texts) {
    if (count.match(text).hasMatch()) found << text;
  }
  return found;
}

// The ranges of days whose ends, without their years, run backwards or stand still in the calendar: ranges across a
// new year that do not say so. Day first (29 Dec – 4 Jan) or month first (Dec 29 – Jan 4), with a dash, "to" or an
// arrow between the ends.
QStringList rangesAcrossAYearWithoutTheirYears(const QStringList& texts) {
  const auto end = [](const QString& n) {
    return std::pair("(?<day" + n + ">\\d{1,2}) (?<month" + n + ">" + kMonth + ")",
                     "(?<month" + n + ">" + kMonth + ") (?<day" + n + ">\\d{1,2})");
  };
  const auto year = [](const QString& n) { return "(?<year" + n + ">,? \\d{4})?"; };
  const QString between = "\\s*(?:–|-|→|\\bto\\b)\\s*";
  const QRegularExpression::PatternOption caseless = QRegularExpression::CaseInsensitiveOption;
  static const std::array shapes{
      QRegularExpression("\\b" + end("1").first + year("1") + between + end("2").first + year("2"), caseless),
      QRegularExpression("\\b" + end("1").second + year("1") + between + end("2").second + year("2"), caseless)};
  QStringList found;
  for (const QString& text : texts) {
    for (const QRegularExpression& shape : shapes) {
      for (auto match = shape.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        const auto at = [&](const QString& n) {
          return std::pair(monthOf(m.captured("month" + n)), m.captured("day" + n).toInt());
        };
        if (!(m.hasCaptured("year1") && m.hasCaptured("year2")) && at("2") <= at("1")) found << text;
      }
    }
  }
  return found;
}

TEST(YearTexts, TheCheckerFindsWhatItLooksFor) {
  EXPECT_THAT(unseparatedCounts({"1221 of 3,000 sessions", "6451 counted hours", "3000 STARS"}), testing::SizeIs(3));
  EXPECT_THAT(
      unseparatedCounts({"1,221 of 3,000", "29 Dec 2025", "SINCE DEC 2025", "09:05", "999 prompts", "1300 22 4636"}),
      IsEmpty());
  EXPECT_THAT(rangesAcrossAYearWithoutTheirYears(
                  {"29 Dec – 29 Dec", "28 DEC – 3 JAN", "Nov 9 → Jan 3", "30 Dec to 4 Jan", "29 Dec – 4 Jan 2026"}),
              testing::SizeIs(5));
  EXPECT_THAT(rangesAcrossAYearWithoutTheirYears(
                  {"29 Dec 2025 – 29 Dec 2026", "3 Mar – 9 Apr", "21–27 Dec", "29 DEC 2025 – 4 JAN 2026"}),
              IsEmpty());
}

// A heavy user's year that ends on 29 December: the record, the year's ranges and this week all cross a new year.
class YearTextsTest : public testing::Test {
 protected:
  YearTextsTest() {
    rig.onboard();
    rig.storeCheckIns(yearOfCheckIns(today, 3000));
    rig.useHistory(syntheticYear(today));
  }

  // Every text on the page, and those a step of the walk brings, with no duplicate.
  void gather(const UiDriver& ui) {
    for (const QString& text : ui.texts()) {
      if (!shown.contains(text)) shown << text;
    }
  }

  ServicesRig rig{DateTime::local(2026, 12, 29, 17)};
  const Date today = rig.clock.today();
  QStringList shown;
};

// A page with a button that opens the film, as the Timeline's banner does.
struct FilmDoor {
  static StatePtr createState();
};

class FilmDoorState final : public State<FilmDoor> {
  Widget build(Context&) override {
    return TextButton{.label = "Open the film", .onPressed = [this] {
                        tasks().start(openRevealFilm(context(), TaviControllerScope::read(context()),
                                                     TelemetryRevealEntry::timeline));
                      }};
  }
};

StatePtr FilmDoor::createState() { return std::make_unique<FilmDoorState>(); }

// Leaves the part of the page that `finder` covers in the build's screens folder, as `saveScreenshot` does the page.
void saveScreenshotOf(const UiDriver& ui, const Finder& finder, const QString& name) {
  const QString path = fmt("{}/../screens/{}.png", QCoreApplication::applicationDirPath(), name);
  EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()) &&
              ui.image().copy(ui.rectOf(finder).adjusted(-16, -16, 16, 16).toAlignedRect()).save(path));
}

TEST_F(YearTextsTest, CountsAreSeparatedAndRangesAcrossTheNewYearCarryTheirYears) {
  for (const auto& [brightness, look] : {std::pair{Brightness::dark, "dark"}, {Brightness::light, "light"}}) {
    UiDriver ui = rig.show(DashboardPane{{}}, {1400, 9000}, brightness);
    for (const auto& range : kDashboardRanges) {
      ui.tap(byKey(fmt("range-{}", range.id)));
      ui.settle();
      gather(ui);
    }
    for (const char* panel : {"receipts-panel", "record-chapters"})
      saveScreenshotOf(ui, byKey(panel), fmt("year-texts-{}-{}", panel, look));
  }
  {
    UiDriver ui = rig.show(TimelinePane{}, {1400, 4000});
    ui.settle();
    gather(ui);
  }
  {
    UiDriver ui = rig.show(FilmDoor{}, {1400, 900});
    ui.tap("Open the film");
    ui.settle();
    for (int i = 0; i < 60 && ui.has(byKey("reveal-film")); ++i) {
      gather(ui);
      if (ui.has(byKey("reveal-fact-0"))) ui.saveScreenshot("year-texts-film-window");
      if (ui.has(byKey("beat-ask-skip"))) {
        ui.tap(byKey("beat-ask-skip"));
      } else {
        ui.press(Qt::Key_Right, Qt::ControlModifier);
      }
      ui.settle();
    }
  }
  // The walk reached the film's sky, and the year is heavy enough to need its separators.
  const auto showsPart = [&](const QString& part) {
    return std::ranges::any_of(shown, [&](const QString& text) { return text.contains(part); });
  };
  EXPECT_TRUE(showsPart("3,000 stars"));
  EXPECT_TRUE(showsPart(" 2025 – ") && showsPart(" 2026"));
  EXPECT_THAT(unseparatedCounts(shown), IsEmpty());
  EXPECT_THAT(rangesAcrossAYearWithoutTheirYears(shown), IsEmpty());
}

}  // namespace
}  // namespace tavi
