#include "app/screens/coach/plan_flow.h"

#include <QRegularExpression>

#include "base/text.h"

namespace tavi {
namespace {

bool hasPlanLine(const PlanFlowState& state) { return state.currentPlan && !trim(*state.currentPlan).isEmpty(); }

QString mattersQuestion(const PlanFlowState& state) {
  return hasPlanLine(state) ? "What matters most to you now?" : "What matters most to you at the moment?";
}

QString latelyQuestion(const PlanFlowState& state) {
  return hasPlanLine(state) ? "What's really been going on, including the bits you'd rather skip?"
                            : "What's been going on lately?";
}

QString smallThingQuestion(const PlanFlowState& state) {
  QString question =
      "What's one small thing you could keep doing for the next few days? Small enough that you'll really do it.";
  if (!state.watched.isEmpty()) {
    QStringList lowered;
    for (const QString& label : state.watched) lowered.append(label.toLower());
    question += " Tavi's been keeping an eye on " + lowered.join(", ") + " for you, if that helps you choose.";
  }
  return question;
}

PlanFlowReply planLineReply(PlanFlowState& state, const QString& text) {
  if (text.size() > kPlanLineLimit)
    return {"That is a lot for one plan. Can you say the one small thing in a single line?"};
  const QString line = stripTrailing(text);
  if (hasPlanLine(state) && sameLine(*state.currentPlan, line))
    return {"That is the plan you already have. Do you want to keep it, or pick something different?"};
  state.candidate = line;
  state.step = PlanFlowStep::done;
  return {"Your plan in one line: \"" + line +
          "\". If that is right, press Commit plan. If not, tell me what it should be."};
}

}  // namespace

QString planFlowOpening(const PlanFlowState& state) {
  return "Let's take it one thing at a time. " + mattersQuestion(state);
}

QString currentQuestion(const PlanFlowState& state) {
  switch (state.step) {
    case PlanFlowStep::matters: return mattersQuestion(state);
    case PlanFlowStep::lately: return latelyQuestion(state);
    case PlanFlowStep::smallThing: return smallThingQuestion(state);
    case PlanFlowStep::done: return "Is that the plan, or should it change?";
  }
  return {};
}

PlanFlowReply planFlowReply(PlanFlowState& state, const QString& text) {
  const QString answer = collapseSpaces(text);
  if (answer.isEmpty()) return {currentQuestion(state)};
  if (isQuestion(answer))
    return {"I can't answer that one from here. Back to the plan: " + currentQuestion(state), true};
  switch (state.step) {
    case PlanFlowStep::matters: state.step = PlanFlowStep::lately; return {"Got it. " + latelyQuestion(state)};
    case PlanFlowStep::lately: state.step = PlanFlowStep::smallThing; return {"Thanks. " + smallThingQuestion(state)};
    case PlanFlowStep::smallThing:
    case PlanFlowStep::done: return planLineReply(state, answer);
  }
  return {};
}

QString collapseSpaces(const QString& text) {
  static const QRegularExpression spaces(R"(\s+)");
  return trim(QString(text).replace(spaces, " "));
}

QString stripTrailing(const QString& text) {
  static const QRegularExpression trailing(R"([.!\s]+\z)");
  return QString(text).remove(trailing);
}

QString normaliseKey(const QString& text) {
  static const QRegularExpression other("[^a-z0-9 ]");
  static const QRegularExpression spaces(R"(\s+)");
  return trim(text.toLower().remove(other).replace(spaces, " "));
}

bool sameLine(const QString& a, const QString& b) { return normaliseKey(a) == normaliseKey(b); }

bool isQuestion(const QString& text) { return text.endsWith(u'?'); }

}  // namespace tavi
