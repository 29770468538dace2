#include "app/screens/profile/profile_pane.h"

#include "app/design/widgets/settings_page.h"
#include "app/screens/profile/account_section.h"
#include "app/screens/profile/app_lock_section.h"
#include "app/screens/profile/sample_data_section.h"

namespace tavi {

Widget ProfilePane::build(Context&) const {
  return SettingsPage{
      "Profile", "Your account, and who may open Tavi", {AccountSection{}, AppLockSection{}, SampleDataSection{}}};
}

}  // namespace tavi
