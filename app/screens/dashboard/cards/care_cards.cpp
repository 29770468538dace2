#include "app/screens/dashboard/cards/care_cards.h"

#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/consent/care_dialogs.h"
#include "app/state/account_readings.h"
#include "base/clock.h"

namespace tavi {
namespace {

constexpr char kDisclosureQuestion[] = "Is this the kind of thing it might help to talk to someone about?";
constexpr char kAnswerNotSent[] =
    "That did not reach your programme, so nothing was shared. The doors are still open when you want them.";

Widget careCard(const Theme& theme, Widget content) {
  return content | padding(20) | SurfaceCard{.radius = theme.radius.card, .border = Border{theme.line}};
}

Widget quotedNotes(const Theme& theme, const CareBridgeOffer& offer, DateTime now) {
  if (offer.quotedLines.empty()) return {};
  return Column{}({
      Text{careBridgeText::kQuotesLead, {.size = theme.type.compactBody, .height = 1.4, .color = theme.inkSecondary}},
      Gap{8},
      each(offer.quotedLines,
           [&](const QuotedLine& line) { return CareQuotedNote{line, now} | padding({.bottom = 8}); }),
  });
}

class CareOfferCardState final : public State<CareOfferCard> {
  Widget build(Context& context) override {
    StateAreas& controller = TaviControllerScope::read(context);
    context.watch(controller.accountReadings());
    const auto& offer = controller.accountReadings().careBridgeOffer();
    if (!offer || !offer->isShowable()) return {};
    const DateTime now = controller.clock().now();
    if (offer->isDisclosureCheck()) {
      return CareDisclosureCard{*offer, now, [this] { answer(CareBridgeAnswer::affirmed); },
                                [this] { answer(CareBridgeAnswer::declined); }};
    }
    return CareBridgeCard{.offer = *offer,
                          .now = now,
                          .onConversation = [this, offer = *offer] { tasks().start(converse(offer)); },
                          .onSupport = [this, offer = *offer] { tasks().start(askForSupport(offer)); },
                          .onNotNow = [this] { answer(CareBridgeAnswer::declined); },
                          .sending = sending_,
                          .notSent = notSent_};
  }

  // The card goes at once.
  void answer(CareBridgeAnswer answer) {
    static_cast<void>(TaviControllerScope::read(context()).accountReadings().respondToCareBridge(answer));
  }

  // The card stays until the programme has the answer, and says so when it did not get there.
  Task<> accept(CareBridgeAnswer answer) {
    co_await awaitAnswer(TaviControllerScope::read(context()).accountReadings().respondToCareBridge(answer));
  }

  Task<> awaitAnswer(Future<ApiResult<void>> told) {
    set(sending_, true);
    set(notSent_, false);
    const auto sent = co_await told;
    set(sending_, false);
    set(notSent_, !sent);
  }

  // What a report would draw on. Close records the decision once the dialog has gone; the talk door records nothing
  // itself and asks first what would go.
  Task<> converse(CareBridgeOffer offer) {
    const auto choice = co_await showProgrammePreview(context(), offer);
    if (choice == ProgrammePreviewChoice::close) co_await accept(CareBridgeAnswer::acceptedConversation);
    if (choice == ProgrammePreviewChoice::talkToSomeone) co_await askForSupport(offer);
  }

  // The programme is told at once, and the services that take calls directly are named meanwhile.
  Task<> askForSupport(CareBridgeOffer offer) {
    if (!co_await showBeforeYouAsk(context(), offer)) co_return;
    const Future<ApiResult<void>> told =
        TaviControllerScope::read(context()).accountReadings().respondToCareBridge(CareBridgeAnswer::acceptedSupport);
    tasks().start(awaitAnswer(told));
    co_await showTalkingToSomeone(context(), told);
  }

  bool sending_ = false;
  bool notSent_ = false;
};

}  // namespace

QString careDayLabel(DateTime at, DateTime now) {
  // A stamp may be UTC; the user's day is the local one.
  const Date day = at.localDate();
  const Date today = now.localDate();
  if (today - day == 0) return "Today";
  if (today - day == 1) return "Yesterday";
  const QString dayMonth = fmt("{} {}", day.day(), monthName(day.month()));
  return day.year() == today.year() ? dayMonth : fmt("{} {}", dayMonth, day.year());
}

Widget CareQuotedNote::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Column{}({
             Text{careDayLabel(quote.saidAt, now), theme.monoLabel()},
             Gap{3},
             Text{quote.text, {.size = theme.type.body, .height = 1.4, .color = theme.ink}},
         }) |
         Box{.border = Border{.color = theme.line, .only = Sides{.left = 2}}, .padding = Sides{.left = 12}};
}

Widget CareDisclosureCard::build(Context& context) const {
  if (!prompt.offerId || !prompt.isDisclosureCheck()) return {};
  const Theme& theme = Theme::of(context);
  return careCard(theme,
                  Column{}({
                      Eyebrow{careBridgeText::kEyebrow},
                      Gap{10},
                      quotedNotes(theme, prompt, now),
                      Gap{4},
                      Text{kDisclosureQuestion, {.size = theme.type.leadIn, .height = 1.4, .color = theme.ink}},
                      Gap{16},
                      Row{.gap = 8, .shrink = true}({TextButton{.label = "Yes", .onPressed = onYes},
                                                     TextButton{.label = "Not really", .onPressed = onNotReally}}),
                  }));
}

Widget CareBridgeCard::build(Context& context) const {
  if (!offer.isShowable()) return {};
  const Theme& theme = Theme::of(context);
  const TextStyle secondary{.size = theme.type.compactBody, .height = 1.4, .color = theme.inkSecondary};
  const auto door = [this](CareBridgeAnswer answer, const Callback& onPressed) {
    return OutlinedButton{.label = kCareBridgeAnswers.label(answer), .onPressed = onPressed, .enabled = !sending};
  };
  return careCard(
      theme, Column{}({
                 Eyebrow{careBridgeText::kEyebrow},
                 Gap{10},
                 Text{careBridgeText::kLead, {.size = theme.type.leadIn, .height = 1.4, .color = theme.ink}},
                 Gap{10},
                 each(offer.evidenceLines,
                      [&](const QString& line) { return Text{line, secondary} | padding({.bottom = 6}); }),
                 when(!offer.quotedLines.empty(), quotedNotes(theme, offer, now) | padding({.top = 4})),
                 Gap{8},
                 Text{careBridgeText::kDoors, secondary.with({.height = 1.3})},
                 Gap{14},
                 Wrap{.gap = 8, .runGap = 8}({door(CareBridgeAnswer::acceptedConversation, onConversation),
                                              door(CareBridgeAnswer::acceptedSupport, onSupport),
                                              TextButton{.label = kCareBridgeAnswers.label(CareBridgeAnswer::declined),
                                                         .onPressed = onNotNow,
                                                         .enabled = !sending}}),
                 when(notSent,
                      [&] {
                        return Text{kAnswerNotSent, secondary.with({.color = theme.status.amber})} |
                               padding({.top = 10}) | key("care-not-sent");
                      }),
             }));
}

StatePtr CareOfferCard::createState() { return std::make_unique<CareOfferCardState>(); }

}  // namespace tavi
