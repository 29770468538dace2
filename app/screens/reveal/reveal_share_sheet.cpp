#include "app/screens/reveal/reveal_share_sheet.h"

#include <QImage>

#include <map>

#include "app/account/account_services.h"
#include "app/account/usage/telemetry_event.h"
#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/dashboard/cards/share_pattern_sheet.h"
#include "app/state/state_areas.h"
#include "base/files.h"
#include "base/log.h"
#include "platform/picture_sharing.h"
#include "ui/window/offscreen.h"

namespace tavi {
namespace {

constexpr Color kInk = sceneInk;
constexpr Color kInkSecondary = sceneMist;
constexpr Color kAccent = sceneAccent;
constexpr Color kButton = sceneCobalt;
constexpr int kColumns = 5;
constexpr double kSheetWidth = 560;
constexpr char kShareSource[] = "appshare";
constexpr char kSurface[] = "import_reveal_sheet";

Widget modeSegment(const QString& label, bool active, Callback onPressed) {
  return Text{label, filmStyles().label.withColor(active ? kInk : kAccent)} |
         padding({.left = 12, .top = 7, .right = 12, .bottom = 7}) |
         Box{.color = active ? kButton : Color::transparent} |
         Pressable{.onPressed = std::move(onPressed), .radius = 0, .label = label, .checked = active};
}

// "All" and "Selected", side by side in one outline.
Widget shareModeToggle(const Theme& theme, bool allCards, std::function<void(bool)> onChanged) {
  return Row{.shrink = true}({
             modeSegment("All", allCards, [=] { onChanged(true); }) | key("reveal-share-all"),
             modeSegment("Selected", !allCards, [=] { onChanged(false); }) | key("reveal-share-selected"),
         }) |
         Box{.radius = theme.radius.control, .border = Border{kAccent.withAlpha(0.45)}, .clip = true};
}

// A round mark.
Widget pickMark(bool picked) {
  constexpr double kSide = 14;
  constexpr double kRound = kSide / 2;
  return picked ? Widget{Box{
                      .width = kSide, .height = kSide, .color = kButton, .radius = kRound, .border = Border{kButton}}}
                : Widget{Box{
                      .width = kSide, .height = kSide, .radius = kRound, .border = Border{kInk.withAlpha(0.5), 1.5}}};
}

// A thumbnail's picture, drawn once for each size: the sheet draws them all again on every tap, and a year's sky is
// thousands of stars.
struct ThumbnailPicture {
  QSize pixels;
  QImage image;
};
using ThumbnailCache = std::shared_ptr<ThumbnailPicture>;

Painter thumbnailPainter(const RevealCard& card, ThumbnailCache cache) {
  Painter draw = card.painter;
  if (!draw && card.picture) {
    draw = [scene = card.picture](Canvas& canvas, QSizeF size) { paintSceneThumbnail(*scene, canvas, size); };
  }
  if (!draw) return {};
  return [draw, cache](Canvas& canvas, QSizeF size) {
    const double scale = canvas.pixelScale();
    const QSize pixels = (size * scale).toSize();
    if (pixels.isEmpty()) return;
    if (cache->pixels != pixels) {
      *cache = {pixels, paintImage(size, scale, [&](Canvas& picture) { draw(picture, size); })};
    }
    canvas.drawImage(cache->image, QRectF({0, 0}, size));
  };
}

Widget shareCardThumbnail(const Theme& theme, const RevealCard& card, ThumbnailCache cache, bool picked,
                          Callback onTap) {
  return Stack{.expand = true,
               .children =
                   {
                       CustomPaint{.painter = thumbnailPainter(card, std::move(cache)), .bleed = 0} | positionedFill(),
                       pickMark(picked) | Positioned{.top = 5, .right = 5},
                   }} |
         Box{.gradient =
                 Gradient{.from = Alignment::topLeft, .to = Alignment::bottomRight, .colors = {scenePlum, sceneNight}},
             .radius = theme.radius.control,
             .border = Border{picked ? kAccent : kInk.withAlpha(0.14)},
             .clip = true} |
         AspectRatio{1.6} |
         Pressable{
             .onPressed = std::move(onTap), .radius = theme.radius.control, .label = card.title, .checked = picked} |
         tooltip(card.title) | key("reveal-share-thumb-" + card.id);
}

Widget shareNamesToggle(const Theme& theme, bool includeNames, std::function<void(bool)> onChanged) {
  const FilmStyles& film = filmStyles();
  const Widget box =
      includeNames
          ? Widget{Box{.width = 14,
                       .height = 14,
                       .color = kButton,
                       .radius = film.sheetCheckRadius,
                       .border = Border{kButton},
                       .alignment = Alignment::center,
                       .child = Glyph{Icon::check, 11, Color::white}}}
          : Widget{Box{
                .width = 14, .height = 14, .radius = film.sheetCheckRadius, .border = Border{kInk.withAlpha(0.34)}}};
  return Row{.gap = 8, .shrink = true}({
             box,
             Text{"Include project names", film.label.withColor(kInkSecondary)},
             Text{includeNames ? "named in the sentences" : "left off", film.sheetNote},
         }) |
         padding({.left = 2, .top = 4, .right = 2, .bottom = 4}) |
         Pressable{.onPressed = [=] { onChanged(!includeNames); },
                   .radius = theme.radius.tab,
                   .label = "Include project names",
                   .checked = includeNames} |
         key("reveal-share-names");
}

QString savedLine(std::size_t count, const platform::FilesShared& shared) {
  const QString where = shared.folder.isEmpty() ? QString() : " in " + baseName(shared.folder);
  QString line =
      fmt("Saved {}{}.", forCount(std::int64_t(count), "the card", formatCount(std::int64_t(count), "card")), where);
  if (shared.linkCopied) line += " The link to Tavi is on the clipboard.";
  return line;
}

class RevealShareSheetState final : public State<RevealShareSheet> {
  void init() override {
    for (const RevealCard& card : widget().cards) {
      if (widget().initialPicked.contains(card.id)) picked_.append(card.id);
    }
    allCards_ = picked_.isEmpty();
  }

  void didUpdate(const RevealShareSheet&) override { thumbnails_.clear(); }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const FilmStyles& film = filmStyles();
    const std::vector<RevealCard>& cards = widget().cards;
    const int count = int(selected().size());
    Widgets rows;
    for (std::size_t first = 0; first < cards.size(); first += kColumns) {
      Widgets cells;
      for (std::size_t i = first; i < first + kColumns; ++i) {
        if (i >= cards.size()) {
          cells.push_back(Gap{} | expanded());
          continue;
        }
        const RevealCard& card = cards[i];
        ThumbnailCache& cache = thumbnails_[card.id];
        if (!cache) cache = std::make_shared<ThumbnailPicture>();
        cells.push_back(shareCardThumbnail(theme, card, cache, allCards_ || picked_.contains(card.id),
                                           [this, id = card.id] { tapThumbnail(id); }) |
                        expanded());
      }
      rows.push_back(Row{.gap = 8}(std::move(cells)));
    }
    const QString message = errorText_.isEmpty() ? doneText_ : errorText_;
    return Column{.cross = Cross::stretch}({
               Row{.gap = 12}({
                   Text{"Share these as cards", film.sheetTitle} | expanded(),
                   shareModeToggle(theme, allCards_, [this](bool all) { setMode(all); }),
               }),
               Gap{12},
               Column{.gap = 8, .cross = Cross::stretch}(std::move(rows)),
               Gap{14},
               Row{.gap = 12}({
                   Column{}({
                       Text{shareSummary(count), monoCaption()} | key("reveal-share-summary"),
                       Gap{4},
                       shareNamesToggle(theme, includeNames_, [this](bool names) { set(includeNames_, names); }),
                   }) | expanded(),
                   FilledButton{.label = busy_ ? "Opening…" : "Share…",
                                .onPressed = [this] { tasks().start(share()); },
                                .enabled = !busy_ && count > 0,
                                .color = kButton,
                                .style = {.color = Color::white}} |
                       key("reveal-share-button"),
               }),
               when(!message.isEmpty(),
                    [&] {
                      return Text{message, film.note.with({.height = 1.55})} | padding({.top = 8}) |
                             key("reveal-share-message");
                    }),
           }) |
           ScrollView{.padding = Insets{18}} |
           Box{.color = sceneNight.withAlpha(0.92),
               .radius = theme.radius.card,
               .border = Border{kInk.withAlpha(0.14)},
               .clip = true} |
           constrained({.maxWidth = kSheetWidth}) | key("reveal-share-sheet");
  }

  std::vector<RevealCard> selected() const { return selectedShareCards(widget().cards, picked_, allCards_); }

  void tapThumbnail(const QString& id) {
    if (allCards_) {
      allCards_ = false;
      picked_.clear();
    }
    if (!picked_.removeOne(id)) {
      picked_.append(id);
      // Kept in the order the cards are offered.
      QStringList ordered;
      for (const RevealCard& card : widget().cards) {
        if (picked_.contains(card.id)) ordered.append(card.id);
      }
      picked_ = ordered;
    }
    clearMessages();
    setState();
  }

  void setMode(bool all) {
    allCards_ = all;
    clearMessages();
    setState();
  }

  void clearMessages() {
    errorText_.clear();
    doneText_.clear();
  }

  // Each card is drawn in a turn of the event loop of its own, so that the window answers between them. A card that
  // draws nothing stops the share: it goes out whole or not at all.
  Task<> share() {
    const std::vector<RevealCard> cards = selected();
    if (cards.empty() || busy_) co_return;
    busy_ = true;
    clearMessages();
    setState();
    StateAreas& controller = TaviControllerScope::read(context());
    platform::PictureSharing& sharing = ScreenServicesScope::of(context()).sharing;
    const CardNames names = includeNames_ ? CardNames::named : CardNames::withheld;
    std::vector<platform::SharedFile> files;
    bool drawn = true;
    try {
      for (const RevealCard& card : cards) {
        co_await yieldToEventLoop();
        const std::optional<Widget> content = card.build(names);
        if (!content) continue;  // It has no form without the names.
        QByteArray png = renderToPng(*content | Themed{Theme::of(context())}, kRevealCardSize);
        if (png.isEmpty()) {
          drawn = false;
          break;
        }
        files.push_back({std::move(png), "image/png", card.fileName()});
      }
    } catch (const std::exception& error) {
      logLine("[reveal-share] drawing failed: {}", error.what());
      finish("Couldn't open the share sheet.");
      co_return;
    }
    if (!drawn || files.empty()) {
      finish("Couldn't draw the cards.");
      co_return;
    }
    const std::size_t count = files.size();
    const QString link = shareLink(controller.webAppHost(), kShareSource).value_or(QString());
    const Result<platform::FilesShared> shared = co_await sharing.shareFiles(std::move(files), link);
    if (!shared) {
      finish("Couldn't save the cards. " + shared.error().message + ".");
      co_return;
    }
    if (shared->status == platform::ShareStatus::success) {
      controller.account().usage.track(TelemetryEvent::shareCompleted, {{"surface", kSurface}});
      doneText_ = savedLine(count, *shared);
    }
    finish({});
  }

  void finish(const QString& error) {
    errorText_ = error;
    busy_ = false;
    setState();
  }

  std::map<QString, ThumbnailCache> thumbnails_;  // Until the film hands over its cards again.
  QStringList picked_;
  bool allCards_ = true;
  bool includeNames_ = false;
  bool busy_ = false;
  QString errorText_;
  QString doneText_;
};

}  // namespace

StatePtr RevealShareSheet::createState() { return std::make_unique<RevealShareSheetState>(); }

Widget revealShareOverlay(RevealShareSheet sheet, Callback onClose) {
  return Stack{.expand = true,
               .children = {
                   Box{.color = sceneNight.withAlpha(0.6)} | onTap(std::move(onClose)) | key("reveal-share-dim"),
                   Widget{std::move(sheet)} | padding(24) | aligned(Alignment::center),
               }};
}

std::vector<RevealCard> selectedShareCards(const std::vector<RevealCard>& cards, const QStringList& picked,
                                           bool allCards) {
  std::vector<RevealCard> selected;
  for (const RevealCard& card : cards) {
    if (allCards || picked.contains(card.id)) selected.push_back(card);
  }
  return selected;
}

QString shareSummary(int count) {
  if (count == 0) return "No cards picked";
  return fmt("{} · PNG, 1600×1000", formatCount(count, "card"));
}

}  // namespace tavi
