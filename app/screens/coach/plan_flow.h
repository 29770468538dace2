#pragma once

#include <QStringList>

#include <optional>

#include "base/enum_table.h"

// The scripted conversation that sets or changes the plan on this machine: three questions one at a time, then the
// plan read back in one line, which the user commits. No model is asked.
namespace tavi {

enum class PlanFlowStep { matters, lately, smallThing, done };

inline constexpr auto kPlanFlowSteps = enumTable<PlanFlowStep>({
    {PlanFlowStep::matters, "PlanFlowStep.matters"},
    {PlanFlowStep::lately, "PlanFlowStep.lately"},
    {PlanFlowStep::smallThing, "PlanFlowStep.smallThing"},
    {PlanFlowStep::done, "PlanFlowStep.done"},
});

struct PlanFlowState {
  std::optional<QString> currentPlan;
  QStringList watched;
  PlanFlowStep step = PlanFlowStep::matters;
  std::optional<QString> candidate;  // The plan line proposed so far.
};

struct PlanFlowReply {
  QString text;
  bool offerCoach = false;  // The user asked something that only the Coach can take.
};

inline constexpr qsizetype kPlanLineLimit = 140;

// The first reply of the flow.
QString planFlowOpening(const PlanFlowState& state);
QString currentQuestion(const PlanFlowState& state);
// Moves the flow on by one answer; an empty answer, a question or an unusable line leave it where it is.
PlanFlowReply planFlowReply(PlanFlowState& state, const QString& text);

QString collapseSpaces(const QString& text);
QString stripTrailing(const QString& text);
QString normaliseKey(const QString& text);
bool sameLine(const QString& a, const QString& b);
bool isQuestion(const QString& text);

}  // namespace tavi
