#include "app/screens/reveal/reveal_cards.h"

#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/design/scenes/reveal/data_scenes.h"
#include "app/design/scenes/reveal/still_scenes.h"
#include "app/design/widgets/share_caption.h"
#include "app/readings/patterns/rhythm/kept_bird.h"
#include "app/state/aims_state.h"
#include "app/state/history_state.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

constexpr QSizeF kCardCanvas{1280, 800};
constexpr QSizeF kSkyCanvas{1200, 750};
constexpr char kFooterLine[] = "KORVIA TAVI · READ ON MY MAC";

// The facts a card is drawn from, with the work-context names and without any, each built on first use. The history
// is held, so a record that changes meanwhile does not change a card half-way.
class CardFacts {
 public:
  CardFacts(std::shared_ptr<const ImportedHistory> history, const WorkContextDirectory& contexts)
      : history_(std::move(history)), contexts_(contexts) {}

  const RevealFacts* with(CardNames names) {
    const bool named = names == CardNames::named;
    std::optional<std::optional<RevealFacts>>& list = named ? named_ : unnamed_;
    if (!list) {
      list = named ? RevealFacts::build(
                         *history_, buildProjectConstellation(history_->sessions(), ProjectDirectory::of(contexts_)),
                         named)
                   : RevealFacts::build(*history_);
    }
    return *list ? &**list : nullptr;
  }

 private:
  std::shared_ptr<const ImportedHistory> history_;
  const WorkContextDirectory& contexts_;
  std::optional<std::optional<RevealFacts>> named_;
  std::optional<std::optional<RevealFacts>> unnamed_;
};

const RevealFactLine* sameMoment(const RevealFacts* facts, std::size_t index, TelemetryRevealMoment moment) {
  if (!facts || index >= facts->facts.size() || facts->facts[index].moment != moment) return nullptr;
  return &facts->facts[index];
}

// The line a fact card carries. Without names only a line built without them will do: the one at the same place, or
// else the first of the same moment; a card with neither is left out.
std::optional<RevealFactLine> cardLine(CardFacts& lists, const RevealFactLine& own, std::size_t index,
                                       CardNames names) {
  const RevealFacts* list = lists.with(names);
  if (const RevealFactLine* line = sameMoment(list, index, own.moment)) return *line;
  if (names == CardNames::named) return own;
  if (!list) return std::nullopt;
  const auto found = std::ranges::find(list->facts, own.moment, &RevealFactLine::moment);
  if (found == list->facts.end()) return std::nullopt;
  return *found;
}

}  // namespace

Widget ShareCardFrame::build(Context&) const {
  const Widget content = Column{.cross = Cross::stretch}({
      Text{footerLine, filmStyles().cardFooter},
      caption | expanded(),
      when(!watermark.isEmpty(),
           [&] { return Text{watermark, filmStyles().cardFooter} | key("share-card-watermark"); }),
  });
  const std::optional<Gradient> film = framed ? std::optional(Gradient{.from = Alignment::topLeft,
                                                                       .to = Alignment::bottomRight,
                                                                       .colors = {scenePlum, sceneDusk, sceneNight},
                                                                       .stops = {0, 0.45, 1}})
                                              : std::nullopt;
  return Stack{.expand = true,
               .children =
                   {
                       CustomPaint{.painter = RevealScenePainter{picture}, .bleed = 0} | positionedFill(),
                       content | padding({.left = 56, .top = 40, .right = 56, .bottom = 36}),
                   }} |
         Box{.width = kCardCanvas.width(),
             .height = kCardCanvas.height(),
             .color = sceneNight,
             .gradient = film,
             .clip = true} |
         Fitted{.fit = Fit::contain, .alignment = Alignment::center} |
         Box{.width = kRevealCardSize.width(), .height = kRevealCardSize.height(), .color = sceneNight};
}

void FilmCardPainter::operator()(Canvas& canvas, QSizeF size) const {
  const double width = size.width(), height = size.height();
  if (width <= 0 || height <= 0) return;
  const double scale = std::min(width / kSkyCanvas.width(), height / kSkyCanvas.height());
  canvas.save();
  canvas.clipRect(QRectF({0, 0}, size));
  canvas.translate((width - kSkyCanvas.width() * scale) / 2, (height - kSkyCanvas.height() * scale) / 2);
  canvas.scale(scale);
  sky(canvas, kSkyCanvas);
  canvas.restore();
}

QString readFromStoresLine(const RevealFacts& facts) {
  return "READ FROM " + listWithAnd(facts.storeLabels).toUpper() + "'S OWN " +
         forCount(facts.storeLabels.size(), "STORE", "STORES");
}

std::vector<RevealCard> buildRevealCards(StateAreas& controller, const RevealFilmMoments& moments) {
  const std::shared_ptr<const RevealFacts> facts = moments.facts;
  const QString watermark = controller.webAppHost();
  const auto lists = std::make_shared<CardFacts>(controller.history().shared(), controller.history().workContexts());
  std::vector<RevealCard> cards;

  const RevealScenePtr filmPicture = stillRevealScene(RevealSceneId::film);
  const QString importPlace = moments.importSent == ReceiptSendState::nothingSent
                                  ? " · THIS MAC ONLY"
                                  : importWhereaboutsLine(moments.importSent);
  cards.push_back({.id = "film",
                   .title = "Your tools kept a log",
                   .picture = filmPicture,
                   .build = [=](CardNames) -> std::optional<Widget> {
                     return ShareCardFrame{
                         .picture = filmPicture,
                         .caption = ShareCaption{.title = "Your AI tools have been keeping a log.",
                                                 .subtitle = "Tavi reads how heavy your days have been from the tools "
                                                             "you already use. They can't say how those days felt, so "
                                                             "Tavi asks you.",
                                                 .footnote = readFromStoresLine(*facts) + importPlace},
                         .footerLine = kFooterLine,
                         .watermark = watermark};
                   }});

  for (std::size_t i = 0; i < facts->facts.size(); ++i) {
    const RevealScenePtr picture = i < moments.factPictures.size() ? moments.factPictures[i] : nullptr;
    if (!picture) continue;
    const RevealFactLine& own = facts->facts[i];
    cards.push_back({.id = fmt("fact-{}", i),
                     .title = own.headline,
                     .picture = picture,
                     .build = [=](CardNames names) -> std::optional<Widget> {
                       const std::optional<RevealFactLine> line = cardLine(*lists, facts->facts[i], i, names);
                       if (!line) return std::nullopt;
                       return ShareCardFrame{.picture = picture,
                                             .caption = ShareCaption{.title = line->headline,
                                                                     .subtitle = line->note,
                                                                     .figureLine = line->detail,
                                                                     .footnote = line->method},
                                             .footerLine = kFooterLine,
                                             .framed = true,
                                             .watermark = watermark};
                     }});
  }

  // Whatever the toggle says: a name's place holds a placeholder, so that not even its shape leaves the machine.
  const SkyPainter sky{.layout = moments.sky, .names = SkyNames::withheld};
  const RevealScenePtr skyPicture = stillRevealScene(RevealSceneId::sky);
  const QString skyLine =
      fmt("{} sessions · {} constellations · amber ran past 7 pm · project names withheld",
          groupThousands(facts->sessionCount), moments.sky ? moments.sky->constellations.size() : 0);
  cards.push_back({.id = "sky",
                   .title = "Every session, as a star",
                   .picture = skyPicture,
                   .painter = FilmCardPainter{sky},
                   .build = [=](CardNames) -> std::optional<Widget> {
                     return ShareCardFrame{.picture = skyPicture,
                                           .caption = Column{.cross = Cross::stretch}({
                                               CustomPaint{.painter = FilmCardPainter{sky}, .bleed = 0} | expanded(),
                                               Gap{14},
                                               Text{skyLine, monoCaption()},
                                           }),
                                           .footerLine = kFooterLine,
                                           .watermark = watermark};
                   }});

  const std::optional<ChronotypeLabel>& kept = controller.aims().chronotypeLabel();
  if (moments.birdMoment && kept) {
    const ChronotypeLabel label = *kept;
    auto picture = std::make_shared<ChronotypeBirdScene>();
    picture->bird = label.bird;
    cards.push_back(
        {.id = "bird",
         .title = kChronotypeBirds.label(label.bird),
         .picture = picture,
         .build = [=](CardNames) -> std::optional<Widget> {
           return ShareCardFrame{
               .picture = picture,
               .caption = ShareCaption{.title = chronotypeBirdCaption(
                                           label, periodPhraseForSpan(label.windowStart, label.windowEnd)),
                                       .subtitle = fmt("{} of {} days ran that way. Tavi offered it, and I kept it.",
                                                       label.daysMatchingBird, label.daysWithFirstPrompt)},
               .footerLine = fmt("KORVIA TAVI · {} DAYS · NAMED BY ME", label.daysWithFirstPrompt),
               .framed = true,
               .watermark = watermark};
         }});
  }

  if (moments.crossing) {
    const CrossingComparison crossing = *moments.crossing;
    const RevealScenePtr picture = stillRevealScene(RevealSceneId::crossing);
    cards.push_back({.id = "crossing",
                     .title = "One thing that stood out",
                     .picture = picture,
                     .build = [=](CardNames) -> std::optional<Widget> {
                       return ShareCardFrame{.picture = picture,
                                             .caption = ShareCaption{.title = crossing.headline,
                                                                     .subtitle = crossing.caption,
                                                                     .figureLine = crossing.detail,
                                                                     .footnote = "A PAIRING, NOT A CAUSE",
                                                                     .compact = true},
                                             .footerLine = kFooterLine,
                                             .framed = true,
                                             .watermark = watermark};
                     }});
  }
  return cards;
}

std::optional<QString> revealCardIdForMoment(int index, int factCount, int birdIndex, int crossingIndex) {
  if (index == 0) return "film";
  if (index == factCount + 1) return "sky";
  if (index == birdIndex) return "bird";
  if (index == crossingIndex) return "crossing";
  if (index >= 1 && index <= factCount) return fmt("fact-{}", index - 1);
  return std::nullopt;
}

}  // namespace tavi
