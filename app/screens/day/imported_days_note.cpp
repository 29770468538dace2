#include "app/screens/day/imported_days_note.h"

#include "app/design/design.h"
#include "base/wording.h"

namespace tavi {

Widget ImportedDaysNote::build(Context& context) const {
  const QString text =
      formatCount(count, "more day") + " below. Rebuilt from your history. Only you know whether they got done.";
  return Text{text, Theme::of(context).text.bodySmall, 2} | aligned(Alignment::left) | height(kHeight);
}

}  // namespace tavi
