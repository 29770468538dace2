#include "app/screens/dashboard/cards/assistance_request_card.h"

#include "app/account/care/care_api.h"
#include "app/design/design.h"
#include "app/model/care.h"

namespace tavi {
namespace {

constexpr char kUnreachable[] =
    "The request service can’t be reached right now. The lines below answer around the clock, without it.";
constexpr char kNotNominated[] =
    "Your programme hasn’t named a practice yet, so there is no one to send a request to. The lines below answer "
    "around the clock in the meantime.";
constexpr char kRequestFailed[] = "The request didn’t go through. Try again in a moment.";
constexpr char kWithdrawFailed[] = "The request wasn’t withdrawn. Try again in a moment.";

QString practiceOf(const CarePathway& pathway) {
  return nonBlank(pathway.handlingLabName).value_or("your programme’s practice");
}

Widget crisisSupport(const Theme& theme) {
  const auto line = [&](const CrisisLine& crisisLine) {
    return Row{.gap = 12}({Text{crisisLine.name} | expanded(),
                           Text{fmt("{} · {}", crisisLine.number, crisisLine.hours), {.color = theme.ink}}}) |
           padding({.top = 3, .bottom = 3});
  };
  Widgets lines;
  for (const CrisisLine& crisisLine : kCrisisLines) lines.push_back(line(crisisLine));
  return Column{.cross = Cross::stretch}({
      Gap{16},
      Heading{"Crisis support, always available", theme.text.titleSmall},
      Gap{8},
      Text{"If you’re in immediate danger, call 000 now.", {.color = theme.ink}},
      Gap{8},
      Column{.cross = Cross::stretch, .children = std::move(lines)},
      Gap{4},
      Text{"These lines are staffed around the clock and are not part of this app. Nothing you say to "
           "them reaches it.",
           theme.text.bodySmall.withColor(theme.inkSecondary)},
  });
}

class AssistanceRequestCardState final : public State<AssistanceRequestCard> {
  void init() override { tasks().start(load()); }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    return SettingsSection{
        .icon = Icon::care,
        .title = "Care",
        .subtitle = "Confidential. Your organisation is never told who",
        .children = {
            loading_ ? Spinner{.label = "Reading your programme"} | centered() | padding({.top = 16, .bottom = 16})
                     : requestSection(),
            crisisSupport(theme),
        }};
  }

  Widget requestSection() {
    const auto section = [&](const QString& text, Widget action) {
      return Column{.gap = 12}({Text{text, {.height = 1.4}}, action, when(!failure_.isEmpty(), ErrorLine{failure_})});
    };
    if (!pathway_) return Text{kUnreachable, {.height = 1.4}};
    if (!pathway_->available) return Text{kNotNominated, {.height = 1.4}};
    if (open_) {
      return section(
          fmt("Your request is with {}. Someone there will get in touch with you; until then you can "
              "withdraw it.",
              practiceOf(*pathway_)),
          OutlinedButton{
              .label = "Withdraw the request", .onPressed = [this] { tasks().start(withdraw()); }, .enabled = !busy_});
    }
    return section(
        fmt("You can ask a person at {} to get in touch with you. They hear from you, not from your "
            "organisation, and your organisation is never told who asked.",
            practiceOf(*pathway_)),
        FilledButton{
            .label = "Request assistance", .onPressed = [this] { tasks().start(request()); }, .enabled = !busy_});
  }

  Task<> load() {
    const auto pathway = co_await widget().care.pathway();
    pathway_ = pathway ? std::optional(*pathway) : std::nullopt;
    open_ = co_await widget().care.openRequest();
    set(loading_, false);
  }

  Task<> request() {
    set(busy_, true);
    const auto made = co_await widget().care.requestAssistance();
    if (made) open_ = made->isOpen() ? std::optional(*made) : co_await widget().care.openRequest();
    failure_ = made ? "" : kRequestFailed;
    set(busy_, false);
  }

  Task<> withdraw() {
    set(busy_, true);
    const auto withdrawn = open_ && open_->id ? co_await widget().care.cancelRequest(*open_->id)
                                              : ApiResult<std::optional<CareAssistanceRequest>>(std::nullopt);
    if (withdrawn) open_ = co_await widget().care.openRequest();
    failure_ = withdrawn ? "" : kWithdrawFailed;
    set(busy_, false);
  }

  bool loading_ = true;
  bool busy_ = false;
  std::optional<CarePathway> pathway_;
  std::optional<CareAssistanceRequest> open_;
  QString failure_;
};

}  // namespace

StatePtr AssistanceRequestCard::createState() { return std::make_unique<AssistanceRequestCardState>(); }

}  // namespace tavi
