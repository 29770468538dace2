#include "app/readings/patterns/asks/dashboard_ask.h"

#include "app/model/week_word.h"
#include "app/readings/patterns/notices/delivery.h"
#include "base/text.h"

namespace tavi {
namespace {

using enum DashboardAskKind;

constexpr int kImportSnoozeDays = 28;

Date snoozeEnd(const AskEvent& dismissal) {
  const Date day = dismissal.at.localDate();
  switch (dismissal.kind) {
    case intention:
    case experimentDebrief: return day.plusDays(1);
    case importRefresh: return day.plusDays(kImportSnoozeDays);
    default: return nextMondayAfter(day);
  }
}

// A debrief or a clinician's proposal is put off only by its own dismissal; any other ask by any of its kind.
bool isSnoozed(const DashboardAsk& ask, std::span<const AskEvent> dismissals, Date today) {
  if (!kDashboardAskKinds[ask.kind].isLabour) return false;
  const bool byTarget = ask.kind == experimentDebrief || (ask.experiment && ask.experiment->clinicianName());
  return std::ranges::any_of(dismissals, [&](const AskEvent& event) {
    return event.kind == ask.kind && (!byTarget || event.targetId == ask.targetId) && today < snoozeEnd(event);
  });
}

bool isHeldBack(DashboardAskKind kind, const DashboardAskInputs& inputs, DateTime now) {
  const TaviDelivery delivery = kind == intention ? TaviDelivery::sessionIntention : TaviDelivery::labourAsk;
  return kDashboardAskKinds[kind].isLabour && !inputs.shownKinds.contains(kind) &&
         !deliverableNow(inputs.protectedHours, now, delivery);
}

bool appearsOn(DashboardAskKind kind, DashboardRange range) {
  const DashboardAskKindRow& row = kDashboardAskKinds[kind];
  return (range == DashboardRange::today && row.onToday) || (range == DashboardRange::week && row.onWeek);
}

DashboardAsk askAbout(const ExperimentCardModel& card) {
  const auto ask = [&](DashboardAskKind kind, QString title, std::optional<QString> subtitle) {
    return DashboardAsk{kind, std::move(title), std::move(subtitle), card.id, card};
  };
  if (card.stage == ExperimentStage::debrief) {
    const QString title = "Debrief: " + card.title;
    if (card.source == ExperimentSource::workLoop)
      return ask(experimentDebrief, title, "What the log shows, then your call.");
    return ask(experimentDebrief, title, card.moveReadout ? std::optional(card.moveReadout->sentence) : std::nullopt);
  }
  if (card.stage == ExperimentStage::running) {
    const auto& progress = card.progress;
    return ask(
        experimentProgress, "Running: " + card.title,
        progress ? fmt("{} of {} {} so far", progress->count, progress->target, progress->unit) : "Running this week.");
  }
  if (const auto suggester = card.clinicianName()) {
    return ask(experimentProposal, fmt("Suggested by {}: {}", *suggester, card.title), "Take it on, or not this week.");
  }
  return ask(experimentProposal, "Proposed: " + card.title, "Try it this week, or not this week.");
}

std::vector<DashboardAsk> possibleAsks(const DashboardAskInputs& inputs) {
  std::vector<DashboardAsk> asks;
  if (inputs.experiment) asks.push_back(askAbout(*inputs.experiment));
  if (inputs.intentionDue) asks.push_back({intention, "What do you want to get done today?", "Start with one thing."});
  if (inputs.declaredAndRecorded) {
    asks.push_back({declaredAndRecorded, "What you said, and what the log says", inputs.declaredAndRecorded});
  }
  if (inputs.importBehind) {
    asks.push_back({importRefresh, "Your imported history is behind the importer",
                    fmt("Read it again to bring in {}.", inputs.importGap.value_or("what is now collected"))});
  }
  if (inputs.synthesisHeadline) asks.push_back({synthesis, *inputs.synthesisHeadline, "Unpack my week"});
  return asks;
}

}  // namespace

Json AskEvent::toJson() const {
  return JsonObject{{"kind", kDashboardAskKinds.id(kind)},
                    {"at", at},
                    {"targetId", omitIfNull(targetId)},
                    {"title", omitIfNull(title)},
                    {"checkInCount", checkInCount}};
}

std::optional<AskEvent> AskEvent::fromJson(const Json& json) {
  const auto at = DateTime::parse(json.nullable<QString>("at").value_or(QString()));
  const auto kind = kDashboardAskKinds.fromId(json.nullable<QString>("kind"));
  if (!at || !kind) return std::nullopt;
  return AskEvent{.kind = *kind,
                  .at = *at,
                  .targetId = json.nullable<QString>("targetId"),
                  .title = json.nullable<QString>("title"),
                  .checkInCount = json.nullable<int>("checkInCount").value_or(0)};
}

std::vector<DashboardAsk> buildDashboardAsk(const DashboardAskInputs& inputs, DateTime now, DashboardRange range) {
  std::vector<DashboardAsk> asks = possibleAsks(inputs);
  std::erase_if(asks, [&](const DashboardAsk& ask) {
    return !appearsOn(ask.kind, range) || isSnoozed(ask, inputs.askEvents, now.localDate()) ||
           isHeldBack(ask.kind, inputs, now);
  });
  std::ranges::sort(asks, {}, &DashboardAsk::kind);
  return asks;
}

std::set<DashboardRange> rangesWithLabourAsks(const DashboardAskInputs& inputs, DateTime now) {
  std::set<DashboardRange> ranges;
  for (const DashboardRange range : kDashboardRanges.values()) {
    for (const DashboardAsk& ask : buildDashboardAsk(inputs, now, range)) {
      if (kDashboardAskKinds[ask.kind].isLabour) ranges.insert(range);
    }
  }
  return ranges;
}

}  // namespace tavi
