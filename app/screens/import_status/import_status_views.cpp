#include "app/screens/import_status/import_status_views.h"

#include "app/design/design.h"
#include "app/import/import_status_texts.h"

namespace tavi {
namespace {

Icon iconOf(HistoricalImportStatus status) {
  if (status == HistoricalImportStatus::loaded) return Icon::checkCircle;
  return status == HistoricalImportStatus::unreadable ? Icon::warning : Icon::inbox;
}

class ReimportPromptState final : public State<ReimportPrompt> {
  void init() override {
    afterFrame([this] { widget().onShown(); });
  }

  Widget build(Context&) override { return widget().child; }
};

}  // namespace

Widget ImportInfoCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Widget heading = Row{.gap = 10}({
      Glyph{icon, 18, icon == Icon::warning ? theme.status.amber : theme.accent},
      Text{title, theme.text.titleMedium.withSize(theme.type.cardTitle)} | expanded(),
  });
  return Column{.cross = Cross::stretch}({heading, Gap{10}, children}) | padding(18) | SurfaceCard{};
}

Widget CommandBox::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Callback copy = [&context, text = copied.value_or(command)] {
    copyToClipboard(text);
    showSnackMessage(context, "Copied.");
  };
  return Row{.gap = 8, .cross = Cross::start}({
             SelectableText{command, theme.mono({.color = theme.ink})} | padding(0, 6) | expanded(),
             IconButton{.icon = Icon::copy, .tooltip = copyLabel, .onPressed = copy, .size = 15},
         }) |
         Box{.color = theme.surface,
             .radius = theme.radius.control,
             .border = Border{theme.line},
             .padding = {12, 4, 4, 4}};
}

Widget ImportStatusPanel::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const ImportStatusTexts texts = importStatusTexts(*history, int(storesStillReading.size()));
  const auto detail = [&](const QString& line) {
    return Text{line, theme.mono({.size = theme.type.monoDetail})} | padding({.top = 8});
  };
  return ImportInfoCard{
      iconOf(history->status()),
      texts.title,
      {Text{texts.body}, when(texts.detail, detail), when(takingYouOn, Text{kTakingYouOn} | padding({.top = 10}))}};
}

Widget RetentionWarningPanel::build(Context& context) const {
  if (storesAtRisk.empty()) return {};
  const auto risk = [](const StoreInventory& store) { return Text{retentionRiskLine(store)} | padding({.bottom = 8}); };
  return ImportInfoCard{iconOf(HistoricalImportStatus::unreadable),
                        kRetentionTitle,
                        {
                            each(storesAtRisk, risk),
                            Text{kRetentionAdvice},
                            Gap{10},
                            CommandBox{kRetentionPreviewCommand},
                            Gap{8},
                            CommandBox{kRetentionApplyCommand},
                            Gap{10},
                            Text{kRetentionFootnote, Theme::of(context).mono({.size = Theme::type.monoDetail})},
                        }};
}

Widget ProgressRow::build(Context& context) const {
  const auto bar = [&](double fraction) {
    return ProgressBar{.value = fraction, .height = 2} | key("store-read-progress-bar-" + progress.store);
  };
  return Column{.gap = 4}({
      Text{progressLabel(progress), Theme::of(context).monoLabel()} | key("store-read-progress-" + progress.store),
      when(progressFraction(progress), bar),
  });
}

Widget ResendSection::build(Context&) const {
  const Widgets offer{Gap{14},
                      TextButton{.label = kResendLabel, .icon = Icon::refresh, .onPressed = onResend, .iconSize = 14},
                      Gap{8}, Text{kResendExplanation}};
  return Column{}({
      separated(each(summaryLines, [](const QString& line) { return Text{line}; }), Gap{6}),
      when(onResend, Widget(offer)),
  });
}

StatePtr ReimportPrompt::createState() { return std::make_unique<ReimportPromptState>(); }

}  // namespace tavi
