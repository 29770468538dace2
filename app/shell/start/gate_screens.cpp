#include "app/shell/start/gate_screens.h"

#include "app/design/design.h"
#include "app/desktop/app_lock.h"
#include "app/shell/start/recovery_gate.h"

namespace tavi {
namespace {

constexpr double kPageWidth = 460;

Widget inMiddleOfWindow(Widget content) {
  return std::move(content) | width(kPageWidth) | centered() | ScrollView{.padding = 32, .fillViewport = true};
}

struct GatePage {
  Icon icon;
  QString title;
  QStringList paragraphs;
  bool centred = false;
  Widget child;

  Widget build(Context& context) const {
    const Theme& theme = Theme::of(context);
    const TextAlign align = centred ? TextAlign::center : TextAlign::start;
    const Cross cross = centred ? Cross::center : Cross::start;
    const auto paragraph = [&](const QString& text) {
      return Text{.text = text, .style = {.height = 1.5}, .align = align};
    };
    return inMiddleOfWindow(Column{.cross = cross}({
        Glyph{icon, 34, theme.accent},
        Gap{14},
        Heading{.text = title, .style = theme.text.titleLarge, .align = align},
        Gap{8},
        Column{.gap = 12, .cross = cross, .children = each(paragraphs, paragraph)},
        child,
    }));
  }
};

struct StoreFailureDetails {
  StoreFailurePage page;

  Widget build(Context& context) const {
    const auto button = [&](const StoreFailurePage::Action& action) -> Widget {
      if (&action == &page.actions.back()) return FilledButton{.label = action.label, .onPressed = action.run};
      return OutlinedButton{.label = action.label, .onPressed = action.run};
    };
    return Column{}({
        Gap{12},
        SelectableText{page.path, Theme::of(context).mono()},
        Gap{24},
        Row{.gap = 10, .children = each(page.actions, button)},
    });
  }
};

class RecoveryGateState final : public State<RecoveryGateScreen> {
  Widget build(Context& context) override {
    RecoveryGate& gate = widget().gate;
    context.watch(gate);
    QStringList paragraphs{RecoveryGate::kExplanation};
    if (!gate.asksForKey()) paragraphs << RecoveryGate::kNoRecoveryKey;

    return Column{.gap = 20, .cross = Cross::stretch}({
               when(gate.asksForKey(), [&] { return keyForm(gate); }),
               when(!gate.asksForKey() && gate.error(), [&] { return ErrorLine{*gate.error()}; }),
               Row{.gap = 10}({
                   OutlinedButton{.label = RecoveryGate::kStartFreshLabel,
                                  .onPressed = [this] { tasks().start(startFresh()); },
                                  .enabled = !gate.isBusy()} |
                       expanded(),
                   OutlinedButton{.label = RecoveryGate::kCheckAgainLabel,
                                  .onPressed = [&gate] { gate.checkAgain(); },
                                  .enabled = !gate.isBusy()} |
                       expanded(),
               }),
           }) |
           padding({.top = 24}) |
           GatePage{.icon = Icon::key, .title = RecoveryGate::kHeading, .paragraphs = paragraphs};
  }

  Widget keyForm(RecoveryGate& gate) {
    const Theme& theme = Theme::of(context());
    const Callback open = [&gate] { gate.open(); };
    return Column{.gap = 12, .cross = Cross::stretch}({
        TextField{.label = RecoveryGate::kFieldLabel,
                  .hint = RecoveryGate::kFieldHint,
                  .error = gate.error().value_or(QString()),
                  .autofocus = true,
                  .style = theme.mono({.color = theme.ink, .size = 14}),
                  .onChanged = [&gate](const QString& entry) { gate.setEntry(entry); },
                  .onSubmitted = open},
        FilledButton{.label = gate.openLabel(), .onPressed = open, .enabled = gate.canOpen()},
    });
  }

  Task<> startFresh() {
    const Confirmation question{.title = kStartFreshQuestion.title,
                                .message = kStartFreshQuestion.text,
                                .confirmLabel = kStartFreshQuestion.confirmLabel,
                                .destructive = true,
                                .cancelLabel = kStartFreshQuestion.cancelLabel};
    if (co_await showConfirmDialog(context(), question)) widget().gate.startFresh();
  }
};

class AppLockState final : public State<AppLockScreen> {
  void init() override {
    afterFrame([this] { unlock(); });
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    return inMiddleOfWindow(Column{.gap = 20, .cross = Cross::center}({
               Glyph{Icon::lock, 28, theme.accent} | Box{.width = 56,
                                                         .height = 56,
                                                         .color = theme.accentSoft,
                                                         .radius = 16,
                                                         .alignment = Alignment::center},
               Text{"Korvia Tavi is locked", theme.display(28)},
               FilledButton{.label = "Unlock with Touch ID",
                            .icon = Icon::fingerprint,
                            .onPressed = [this] { unlock(); },
                            .autofocus = true},
               when(unavailable_,
                    Text{.text = "The system can't ask for your password right now.", .align = TextAlign::center}),
           })) |
           background(theme.surface);
  }

  void unlock() {
    if (!tasks().isIdle()) return;
    tasks().start([this]() -> Task<> {
      const platform::Authentication answer = co_await widget().lock.unlockWithBiometrics();
      set(unavailable_, answer == platform::Authentication::unavailable);
      if (answer == platform::Authentication::granted) widget().onUnlocked();
    });
  }

  bool unavailable_ = false;
};

}  // namespace

Widget alreadyRunningScreen() {
  return GatePage{
      .icon = Icon::window,
      .title = "Tavi is already running",
      .paragraphs = {"Another copy of this app has your journal open. Two at once would risk the file — quit "
                     "this window and use the one that's already up."},
      .centred = true};
}

Widget storeFailureScreen(Icon icon, StoreFailurePage page) {
  return GatePage{.icon = icon, .title = page.title, .paragraphs = page.paragraphs, .child = StoreFailureDetails{page}};
}

StatePtr RecoveryGateScreen::createState() { return std::make_unique<RecoveryGateState>(); }

StatePtr AppLockScreen::createState() { return std::make_unique<AppLockState>(); }

}  // namespace tavi
