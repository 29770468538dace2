#include "app/screens/check_in/check_in_dialog.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/screens/check_in/sheet/block_check_in_sheet.h"
#include "app/screens/common/controller_scope.h"

namespace tavi {
namespace {

constexpr char kFormTitle[] = "30-second check-in";
constexpr QSizeF kFormSize{640, 720};
constexpr QSizeF kReflectionSize{900, 780};

struct BlockCheckInDialog {
  BlockCheckInOptions options;
  Callback onCaptured;
  Callback close;

  static StatePtr createState();
};

class BlockCheckInDialogState final : public State<BlockCheckInDialog> {
  void init() override { tasks().start(readLinked()); }

  Task<> readLinked() {
    const AccountStatus status =
        co_await TaviControllerScope::read(context()).account().sessionStore.readAccountStatus();
    set(linked_, status.isLinked);
  }

  Widget build(Context& context) override {
    const QString id = seed_ ? "reflection-chat" : "check-in-form";
    const Widget body = (seed_ ? widget().options.reflectionChat(*seed_) | padding(24) : form()) | key(id) |
                        CrossFade{.id = id,
                                  .duration = 280ms,
                                  .curveIn = Curve::easeOutCubic,
                                  .curveOut = Curve::easeInCubic,
                                  .alignment = Alignment::top};
    const Widget content = Column{.cross = Cross::stretch}({header(Theme::of(context)), Divider{}, body | flexible()});
    return Animated{.value = seed_ ? 1.0 : 0.0,
                    .duration = 320ms,
                    .curve = Curve::easeOutCubic,
                    .builder = [content](double grown) {
                      const QSizeF limit = kFormSize + (kReflectionSize - kFormSize) * grown;
                      return content | Dialog{.width = limit.width(), .padding = 0, .scrolls = false} |
                             maxHeight(limit.height());
                    }};
  }

  Widget header(const Theme& theme) const {
    const QString title = seed_ ? "Reflection" : kFormTitle;
    return Row{}({
               Heading{title, theme.text.titleLarge.withWeight(600)} | expanded(),
               IconButton{.icon = Icon::close, .tooltip = "Close", .onPressed = widget().close},
           }) |
           padding(24, 16, 18, 14);
  }

  Widget form() {
    const BlockCheckInOptions& options = widget().options;
    BlockCheckInSheet sheet{.linked = linked_,
                            .initialRating = options.initialRating,
                            .initialPoint = options.initialPoint,
                            .onDone = [this] { finish(); },
                            .onCancel = widget().close};
    if (options.reflectionChat) sheet.onReflect = [this](const ReflectionHandoff& seed) { reflectOn(seed); };
    return sheet;
  }

  void finish() {
    widget().onCaptured();
    widget().close();
  }

  void reflectOn(const ReflectionHandoff& seed) {
    widget().onCaptured();
    set(seed_, seed);
  }

  bool linked_ = false;
  std::optional<ReflectionHandoff> seed_;
};

StatePtr BlockCheckInDialog::createState() { return std::make_unique<BlockCheckInDialogState>(); }

}  // namespace

Future<bool> showBlockCheckInSheet(Context& context, BlockCheckInOptions options) {
  const Promise<bool> result;
  const auto captured = std::make_shared<bool>(false);
  const auto page = [&](Callback close) -> Widget {
    return BlockCheckInDialog{std::move(options), [captured] { *captured = true; }, std::move(close)};
  };
  pushRoute(context, page, {.dismissible = false, .label = kFormTitle},
            [result, captured] { result.resolve(*captured); });
  return result.future();
}

}  // namespace tavi
