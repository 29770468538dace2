#include "app/screens/consent/care_dialogs.h"

#include "app/design/design.h"
#include "app/screens/consent/boundary_marks.h"

namespace tavi {
namespace {

constexpr double kDialogWidth = 480;

struct ProgrammePreviewDialog {
  CareBridgeOffer offer;
  std::function<void(ProgrammePreviewChoice)> close;

  static StatePtr createState();
};

class ProgrammePreviewDialogState final : public State<ProgrammePreviewDialog> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const CareBridgeOffer& offer = widget().offer;
    const auto close = widget().close;
    Widgets toggles;
    for (int line = 0; line < offer.evidenceLines.size(); ++line) {
      const bool on = !excludedLines_.contains(line);
      toggles.push_back(Row{.gap = 12}({
                            Text{offer.evidenceLines[line], {.size = theme.type.compactBody}} | expanded(),
                            Switch{on,
                                   [this, line](bool value) {
                                     if (value)
                                       excludedLines_.erase(line);
                                     else
                                       excludedLines_.insert(line);
                                     setState();
                                   },
                                   offer.evidenceLines[line]},
                        }) |
                        key(fmt("care-evidence-{}", line)));
    }
    return Dialog{.title = "What this would use",
                  .width = kDialogWidth,
                  .child = Column{.gap = 12, .cross = Cross::stretch}({
                      Text{"If this were built, it would draw only on your own record — toggle a line off to see it "
                           "leave the payload below.",
                           {.size = theme.type.compactBody}},
                      Column{.gap = 6, .cross = Cross::stretch, .children = std::move(toggles)},
                      CoachPayloadView{programmePayload(offer, excludedLines_)} | key("care-programme-payload"),
                      Text{"That part isn’t live for this pilot yet. In the meantime, someone through your programme "
                           "can help you think it through.",
                           {.size = theme.type.compactBody, .color = theme.inkSecondary}},
                  }),
                  .actions = {Row{.gap = 8, .shrink = true}({
                      TextButton{.label = "Close", .onPressed = [close] { close(ProgrammePreviewChoice::close); }},
                      FilledButton{.label = "Talk to someone through my programme",
                                   .onPressed = [close] { close(ProgrammePreviewChoice::talkToSomeone); }},
                  })}} |
           key("care-programme-preview");
  }

  std::set<int> excludedLines_;
};

StatePtr ProgrammePreviewDialog::createState() { return std::make_unique<ProgrammePreviewDialogState>(); }

struct TalkingToSomeoneDialog {
  Future<ApiResult<void>> told;
  std::function<void(bool)> close;

  static StatePtr createState();
};

// Its first line follows the answer on its way to the programme, so that it never denies a programme it has just
// told, nor claims one that was not reached.
class TalkingToSomeoneDialogState final : public State<TalkingToSomeoneDialog> {
  void init() override { tasks().start(follow(widget().told)); }

  Task<> follow(Future<ApiResult<void>> told) {
    const bool reached = (co_await told).ok();
    set(reached_, std::optional(reached));
  }

  QString opening() const {
    if (!reached_)
      return "Telling your programme that you asked for support. These services take calls directly, "
             "around the clock.";
    if (*reached_)
      return "Your programme has been told that you asked for support. These services also take calls "
             "directly, around the clock.";
    return "That did not reach your programme, so nothing was shared. These services take calls directly, around "
           "the clock.";
  }

  Widget build(Context&) override {
    Widgets lines;
    for (const CrisisLine& line : kCrisisLines)
      lines.push_back(Text{fmt("{} · {} · {}", line.name, line.number, line.hours)});
    const auto close = widget().close;
    return Dialog{.title = "Talking to someone",
                  .width = kDialogWidth,
                  .child = Column{.gap = 10, .cross = Cross::stretch}({
                      Text{opening()} | key("care-talking-opening"),
                      Column{.gap = 6, .children = std::move(lines)},
                  }),
                  .actions = {TextButton{.label = "Done", .onPressed = [close] { close(true); }}}} |
           key("care-talking-to-someone");
  }

  std::optional<bool> reached_;
};

StatePtr TalkingToSomeoneDialog::createState() { return std::make_unique<TalkingToSomeoneDialogState>(); }

}  // namespace

JsonObject programmePayload(const CareBridgeOffer& offer, const std::set<int>& excludedLines) {
  JsonArray lines;
  for (int line = 0; line < offer.evidenceLines.size(); ++line) {
    if (!excludedLines.contains(line)) lines.push_back(offer.evidenceLines[line]);
  }
  return JsonObject{{"wouldUse", JsonObject{{"evidenceLines", std::move(lines)}}},
                    {"wouldNeverInclude", JsonObject{{"recipients", JsonArray()}, {"sentAutomatically", false}}}};
}

Task<std::optional<ProgrammePreviewChoice>> showProgrammePreview(Context& context, CareBridgeOffer offer) {
  co_return co_await showDialog<ProgrammePreviewChoice>(
      context, [offer](std::function<void(ProgrammePreviewChoice)> close) -> Widget {
        return ProgrammePreviewDialog{offer, std::move(close)};
      });
}

Task<bool> showBeforeYouAsk(Context& context, CareBridgeOffer offer) {
  const auto answer = co_await showDialog<bool>(context, [offer](std::function<void(bool)> close) -> Widget {
    return Dialog{.title = "Before you ask",
                  .width = kDialogWidth,
                  .child = Column{.gap = 14, .cross = Cross::stretch}({
                      TitledBulletList{"What goes", offer.shared},
                      TitledBulletList{"What never goes", offer.neverShared},
                  }),
                  .actions = {Row{.gap = 8, .shrink = true}({
                      TextButton{.label = "Back", .onPressed = [close] { close(false); }},
                      FilledButton{.label = "Continue", .onPressed = [close] { close(true); }},
                  })}} |
           key("care-before-you-ask");
  });
  co_return answer.value_or(false);
}

Task<> showTalkingToSomeone(Context& context, Future<ApiResult<void>> told) {
  co_await showDialog<bool>(context, [told](std::function<void(bool)> close) -> Widget {
    return TalkingToSomeoneDialog{told, std::move(close)};
  });
}

}  // namespace tavi
