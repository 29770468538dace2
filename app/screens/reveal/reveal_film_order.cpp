#include "app/screens/reveal/reveal_film_order.h"

#include <algorithm>

#include "app/readings/patterns/reveal/reveal_facts.h"
#include "ui/input/focus.h"

namespace tavi {

std::optional<FilmClosing> FilmOrder::closingAt(int index) const {
  const int position = index - skyIndex() - 1;
  if (position < 0 || position >= int(closings.size())) return std::nullopt;
  return closings[position];
}

int FilmOrder::indexOf(FilmClosing closing) const {
  const auto found = std::ranges::find(closings, closing);
  return found == closings.end() ? -1 : skyIndex() + 1 + int(found - closings.begin());
}

TelemetryRevealMoment FilmOrder::momentAt(int index, const RevealFacts& facts) const {
  if (index == 0) return TelemetryRevealMoment::film;
  if (index == skyIndex()) return TelemetryRevealMoment::sky;
  if (const std::optional<FilmClosing> closing = closingAt(index)) {
    switch (*closing) {
      case FilmClosing::bird: return TelemetryRevealMoment::chronotypeBird;
      case FilmClosing::askedDays: return TelemetryRevealMoment::askedDays;
      case FilmClosing::band: return TelemetryRevealMoment::band;
      case FilmClosing::crossing: return TelemetryRevealMoment::crossing;
      case FilmClosing::receipt: return TelemetryRevealMoment::receipt;
    }
  }
  if (index == changeIndex()) return TelemetryRevealMoment::closingQuestion;
  return facts.facts[index - 1].moment;
}

int FilmOrder::landingFrom(const FilmOrder& before, int index) const {
  if (index == 0) return 0;
  if (index >= before.changeIndex()) return changeIndex();
  if (index == before.skyIndex()) return skyIndex();
  if (const std::optional<FilmClosing> closing = before.closingAt(index)) return landingFor(*closing);
  return std::clamp(index, 1, skyIndex());
}

int FilmOrder::landingFor(FilmClosing shown) const {
  if (const int found = indexOf(shown); found >= 0) return found;
  switch (shown) {
    case FilmClosing::bird: return skyIndex();
    case FilmClosing::askedDays:
      return indexOf(FilmClosing::band) >= 0 ? indexOf(FilmClosing::band) : indexOf(FilmClosing::receipt);
    case FilmClosing::band:
    case FilmClosing::crossing:
    case FilmClosing::receipt: return indexOf(FilmClosing::receipt);
  }
  return indexOf(FilmClosing::receipt);
}

std::optional<FilmKey> filmKeyOf(const KeyEvent& event) {
  if (event.key == Qt::Key_Escape) return FilmKey::leave;
  if (!(event.modifiers & Qt::ControlModifier)) return std::nullopt;
  if (event.key == Qt::Key_Left) return FilmKey::back;
  if (event.key == Qt::Key_Right) return FilmKey::forward;
  return std::nullopt;
}

}  // namespace tavi
