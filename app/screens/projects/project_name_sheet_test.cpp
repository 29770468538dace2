#include "app/screens/projects/project_name_sheet.h"

#include "app/design/design.h"
#include "app/design/testing/screen_driver.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const UnnamedProject kProject{"0123456789ab", 12, {2025, 2, 3}, {2025, 3, 4}};

TEST(ProjectNameSheet, GivesOnlyANameThatIsNotBlank) {
  UiDriver ui(inAppFrame(Text{"Page"}));
  std::optional<QString> name;
  const auto ask = [&]() -> Task<> { name = co_await showProjectNameSheet(ui.contextOf("Page"), kProject); };
  TaskScope tasks;
  tasks.start(ask());
  ui.settle();
  EXPECT_TRUE(ui.has("01234567 · 12 sessions · 3 Feb – 4 Mar"));

  ui.type("  ");
  ui.press(Qt::Key_Return);
  EXPECT_FALSE(ui.isEnabled("Save the name"));
  ui.type("Ledger ");
  ui.press(Qt::Key_Return);
  ui.settle();
  EXPECT_EQ(name, "Ledger");
}

TEST(ProjectNameSheet, Fits) {
  saveScreenshots("project-name-sheet", Text{"Page"}, {.prepare = [](UiDriver& ui) {
                    showProjectNameSheet(ui.contextOf("Page"), kProject);
                    ui.settle();
                  }});
}

}  // namespace

}  // namespace tavi
