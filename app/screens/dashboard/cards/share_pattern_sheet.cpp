#include "app/screens/dashboard/cards/share_pattern_sheet.h"

#include "app/account/usage/telemetry_event.h"
#include "app/account/usage/usage_analytics.h"
#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "base/files.h"
#include "base/url.h"
#include "platform/picture_sharing.h"
#include "ui/window/offscreen.h"

namespace tavi {
namespace {

constexpr double kPreviewWidth = 480;
constexpr char kShareSource[] = "appshare";

struct ShareSheet {
  ShareSheetContent content;
  platform::PictureSharing& sharing;
  std::optional<QString> link;

  static StatePtr createState();
};

class ShareSheetState final : public State<ShareSheet> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const ShareSheet& sheet = widget();
    const Widget preview = SizedPicture{sheet.content.picture} | Fitted{.fit = Fit::contain} |
                           tavi::width(kPreviewWidth) | AspectRatio{kShareImageWidth / kShareImageHeight} |
                           Box{.radius = theme.radius.control, .border = Border{theme.line}, .clip = true};
    return Dialog{
        .title = sheet.content.title,
        .width = kPreviewWidth + 48,
        .child =
            Column{.gap = 12}({preview | announcedAs("The picture to share"),
                               Text{status_.isEmpty() ? " " : status_, theme.text.bodySmall} | key("share-status")}),
        .actions = {
            when(sheet.link.has_value(), TextButton{.label = "Copy link", .onPressed = [this] { copyLink(); }}),
            TextButton{.label = "Close", .onPressed = [this] { closeDialog(this->context()); }},
            OutlinedButton{.label = "Save image…", .onPressed = [this] { tasks().start(save()); }, .enabled = !busy_},
            FilledButton{.label = "Copy image", .onPressed = [this] { tasks().start(copy()); }, .enabled = !busy_},
        }};
  }

  // The picture at its own size, whatever room the preview gives it.
  struct SizedPicture {
    Widget child;
    Widget build(Context&) const { return child | tavi::width(kShareImageWidth) | height(kShareImageHeight); }
  };

  QByteArray png() {
    return renderToPng(widget().content.picture | Themed{Theme::of(context())}, {kShareImageWidth, kShareImageHeight});
  }

  Task<> copy() {
    set(busy_, true);
    const bool copied = co_await widget().sharing.copyImage(png());
    status_ = copied ? "The image is on the clipboard." : "The clipboard did not take the image.";
    set(busy_, false);
  }

  Task<> save() {
    set(busy_, true);
    const auto saved = co_await widget().sharing.saveImage(png(), widget().content.fileName);
    if (!saved)
      status_ = "The image was not saved. " + saved.error().message;
    else if (*saved)
      status_ = "Saved as " + baseName(**saved) + ".";
    set(busy_, false);
  }

  void copyLink() {
    widget().sharing.copyText(*widget().link);
    set(status_, QString("The link is on the clipboard."));
  }

  QString status_;
  bool busy_ = false;
};

StatePtr ShareSheet::createState() { return std::make_unique<ShareSheetState>(); }

}  // namespace

Widget PatternShareImage::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Column{}({
             Text{"KORVIA TAVI", theme.monoLabel({.color = theme.accent, .size = theme.type.shareMark})},
             Text{text, theme.display(theme.type.shareWords).with({.height = 1.25}), 5} | aligned(Alignment::left) |
                 expanded(),
             when(!address.isEmpty(), Text{address, {.size = theme.type.shareLine, .color = theme.inkSecondary}}),
         }) |
         Box{.width = kShareImageWidth,
             .height = kShareImageHeight,
             .gradient = Gradient{.from = Alignment::topLeft,
                                  .to = Alignment::bottomRight,
                                  .colors = {theme.canvasGlow, theme.canvas}},
             .border = Border{theme.line, 2},
             .padding = Insets{72, 64, 72, 48}};
}

std::optional<QString> shareLink(const QString& webAppHost, const QString& source) {
  if (webAppHost.isEmpty()) return std::nullopt;
  return withQuery("https://" + webAppHost + "/", {{"s", source}});
}

Task<> showShareSheet(Context& context, ShareSheetContent content) {
  StateAreas& controller = TaviControllerScope::read(context);
  const QString webAppHost = controller.webAppHost();
  controller.usage().track(TelemetryEvent::shareOpened,
                           {{"surface", content.surface}, {"insight_type", content.insightType}});
  platform::PictureSharing& sharing = ScreenServicesScope::of(context).sharing;
  const auto link = shareLink(webAppHost, kShareSource);
  co_await showDialog(context, ShareSheet{content, sharing, link}, {.label = content.title});
}

Task<> showSharePatternSheet(Context& context, QString sentence, QString insightType, QString surface) {
  const QString address = TaviControllerScope::read(context).webAppHost();
  co_await showShareSheet(
      context, {.picture = PatternShareImage{sentence, address}, .insightType = insightType, .surface = surface});
}

}  // namespace tavi
