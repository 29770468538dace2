#include "app/screens/common/axis_sync_status_line.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/design/testing/screen_driver.h"

namespace tavi {
namespace {

TEST(AxisSyncStatusLine, SaysHowTheSyncWentAndCopiesItsReceipt) {
  using enum SustainSyncOutcome;
  const DateTime at = DateTime::local(2025, 3, 5, 14, 5);
  const SustainSyncReport filled{.at = at, .outcome = ok, .filled = {"recovery", "load"}};
  const std::pair<std::optional<SustainSyncReport>, const char*> cases[] = {
      {std::nullopt, "no axis sync yet this session"},
      {SustainSyncReport{at, neverRan}, "axis sync didn't run · 2:05 PM"},
      {SustainSyncReport{at, failed}, "axis sync didn't complete · 2:05 PM"},
      {SustainSyncReport{at, ok}, "axes synced, nothing to fill · 2:05 PM"},
      {filled, "axes synced · filled recovery, load · 2:05 PM"},
  };
  UiDriver ui;
  for (const auto& [report, text] : cases) {
    ui.show(inAppFrame(AxisSyncStatusLine{report}));
    EXPECT_TRUE(ui.has(text)) << text;
  }
  ui.tap(byTextPart("filled"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), filled.logLine());
  EXPECT_TRUE(ui.has("Sync receipt copied."));
}

}  // namespace
}  // namespace tavi
