#include "app/design/widgets/share_caption.h"

#include "app/design/palette.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr Color kTitle{0xFFECECEF};
constexpr Color kCaption{0xFFA6A6AE};
constexpr double kMaxWidth = 640;
constexpr int kTitleLines = 5;

Widget limited(Widget text) { return text | constrained({.maxWidth = kMaxWidth}); }

}  // namespace

Widget ShareCaption::build(Context&) const {
  const bool hasFigure = figureLine.has_value();
  return Column{}({
             limited(Text{title,
                          {.family = FontFamily::display,
                           .size = compact ? 28.0 : 34.0,
                           .weight = 500,
                           .height = 1.28,
                           .color = kTitle},
                          kTitleLines}),
             when(subtitle,
                  [](const QString& text) {
                    return limited(Text{
                               text, {.family = FontFamily::sans, .size = 14.5, .height = 1.55, .color = kCaption}}) |
                           padding({.top = 12});
                  }),
             when(figureLine,
                  [](const QString& text) { return limited(Text{text, monoCaption()}) | padding({.top = 22}); }),
             when(footnote,
                  [&](const QString& text) {
                    return limited(Text{text, monoCaption({.size = 10}).with({.letterSpacing = 1.1})}) |
                           padding({.top = hasFigure ? 4.0 : 18.0});
                  }),
         }) |
         aligned(Alignment::left);
}

}  // namespace tavi
