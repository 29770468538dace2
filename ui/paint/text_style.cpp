#include "ui/paint/text_style.h"

namespace tavi {

TextStyle TextStyle::with(const TextStyle& changes) const {
  const auto pick = [&](auto field) { return changes.*field ? changes.*field : this->*field; };
  return {pick(&TextStyle::family),        pick(&TextStyle::size),      pick(&TextStyle::weight),
          pick(&TextStyle::letterSpacing), pick(&TextStyle::height),    pick(&TextStyle::color),
          pick(&TextStyle::italic),        pick(&TextStyle::underline), pick(&TextStyle::strikeThrough),
          pick(&TextStyle::background)};
}

}  // namespace tavi
