#include "app/screens/common/shell_intent.h"

#include <cmath>

#include "base/text.h"

namespace tavi {
namespace {

QString quoted(const QString& text) { return "\"" + text + "\""; }

QString whole(double value) { return QString::number(std::lround(value)); }

QString lowerJoined(const QStringList& items) {
  QStringList lowered;
  for (const QString& item : items) lowered.append(item.toLower());
  return lowered.join(", ");
}

struct Prompt {
  QString operator()(const WeekIntent& week) const {
    const WeeklySynthesis& s = week.synthesis;
    return "Tavi looked back at my week and said: " + quoted(s.headline) +
           ". It noticed: " + s.observations.mid(0, 3).join(" ") + " It suggested: " + s.recommendation +
           " Does that sound right to you? Ask me one question at a time, and tell me if it's guessing more than it "
           "lets on.";
  }
  QString operator()(const MoveIntent& move) const {
    return "Tavi suggested a move for this week: " + quoted(move.title) + ". Its reason: " + quoted(move.reason) +
           " Before I say yes, help me poke at it. What is it based on, and why might it be a bad idea this week?";
  }
  QString operator()(const DayIntent& day) const {
    const QString watch = day.watched.isEmpty() ? QString()
                                                : " Tavi's been keeping an eye on " + lowerJoined(day.watched) +
                                                      " for me, so start from there.";
    if (day.currentPlan && !trim(*day.currentPlan).isEmpty()) {
      return "My plan right now is " + quoted(*day.currentPlan) +
             " and I want to change it. Ask me one thing at a time. First, what matters to me now. Then, what's "
             "really been going on, including the bits I'd rather skip. Then help me pick one small thing I could "
             "keep doing for the next few days." +
             watch + " If my new plan is just the old one reworded, tell me. End with the plan in one line.";
    }
    return "I don't have a plan right now and I'd like to set one. Ask me one thing at a time. First, what matters to "
           "me at the moment. Then, what's been going on lately. Then help me pick one small thing I could keep "
           "doing for the next few days." +
           watch + " Keep it small enough that I'll actually do it, and end with the plan in one line.";
  }
  QString operator()(const PatternIntent& pattern) const {
    return "Tavi spotted a pattern: " + quoted(pattern.headline) + ". It said: " + quoted(pattern.said) +
           " Is this real, or just noise? And if it is real, what could I do about it?";
  }
  QString operator()(const DivergenceIntent& d) const {
    return "Tavi saw two things go different ways: " + d.first + " " + d.second +
           " Help me work out which one to believe, and whether I should change anything. Don't assume one caused "
           "the other. I haven't said that.";
  }
  QString operator()(const YesterdayIntent&) const {
    return "I checked in yesterday but never looked back at how the day went. Now that it's over, ask me what stands "
           "out. One question at a time, and keep it short.";
  }
  QString operator()(const NoticeIntent& notice) const {
    return notice.body +
           " Ask me one thing at a time and keep it short. If I say 'that's not me', believe me. I'd rather get to "
           "what's true than what sounds neat.";
  }
  QString operator()(const ReadingIntent& r) const {
    const QString actual = r.actual ? "The week actually read " + whole(*r.actual) + ". " : QString();
    return "Before this week started, Tavi guessed it would ask " + whole(r.low) + u'\u2013' + whole(r.high) +
           " of me. I just told it that guess was " + quoted(kTlxAuditVerdicts.label(r.verdict)) + ". " + actual +
           "That was about the guess. I haven't thought about the week itself yet. Help me find the one thing in it "
           "worth naming. Ask me what it was really like before you say anything about the number, one question at "
           "a time. A number isn't how a week felt. And if the guess was wrong, that's how Tavi learns, so there's "
           "no need to apologise.";
  }
  QString operator()(const CardIntent& card) const {
    return fmt("Tavi noticed something in my work: the last {} days were busier than any other {} in the {} days it "
               "holds. ",
               card.days, card.days, card.daysHeld) +
           "That's all it knows. It has counts, not context, and it hasn't said whether that's good or bad. Ask me "
           "what those days were really like before you guess, one question at a time. A record high can be a good "
           "stretch or a bad one, and the numbers can't tell which.";
  }
  QString operator()(const PushOpenIntent& push) const {
    return "I told Tavi I'm working toward " + quoted(push.title) + fmt(", {} days from now. ", push.daysLeft) +
           "Nothing's gone wrong yet, so this is a good time to think it through. Ask me what usually goes wrong near "
           "the end before I ship, and what I'd want to have decided by then. One question at a time. You don't know "
           "how my releases go, and I do, so ask instead of giving advice.";
  }
  QString operator()(const PushReviewIntent& push) const {
    const QString overrun =
        push.daysPast > 0 ? fmt("Tavi's log shows the work went on {} days past that. ", push.daysPast) : QString();
    return "I told Tavi I was working toward " + quoted(push.title) +
           fmt(", done by {}/{}. ", push.due.day(), push.due.month()) + overrun +
           "That's all Tavi knows: a date I gave it and what my work log shows. It can't tell whether it went well. "
           "Ask me how it really went, and what I'd do differently next time. One question at a time, and don't "
           "assume a date that moved means it failed. Dates move for good reasons too.";
  }
  QString operator()(const ReplayIntent& replay) const {
    // Calendar days, both ends counted: a change of the clocks inside the period does not cost it a day.
    const int days = calendarDaysBetween(replay.start, replay.end) + 1;
    return fmt("I just replayed my last {} days in Tavi. Its read: the period mostly read as ", days) +
           quoted(replay.stateLabel) +
           fmt(" across {} check-ins (confidence: {}). ", replay.checkIns, replay.confidence) +
           "Walk me through what changed across this period and what looks worth carrying forward \u2014 and say so "
           "if the window is too thin to conclude much.";
  }
  QString operator()(const TodayIntent& today) const {
    QStringList lines;
    for (const TodayIntent::Entry& entry : today.recorded)
      lines.append(
          fmt("{}:{} {}", entry.hour, QString::number(entry.minute).rightJustified(2, u'0'), entry.description));
    const QString record = lines.isEmpty() ? QString("Nothing was recorded on this Mac.") : lines.join("\n");
    return "This morning I wanted to get this done: " + today.intention + "\n\nHere's what this Mac recorded today:\n" +
           record + "\n\nAsk me what stands out about the day. One question at a time, and keep it short.";
  }
  QString operator()(const ReflectionHandoff& reflection) const { return reflection.prompt(); }
  QString operator()(const PanelIntent& panel) const {
    return "My Dashboard has a panel, " + quoted(panel.label) +
           ", and I don't follow it. It says it shows this: " + panel.about +
           " Tell me in plain words what it shows of my own record, then ask me what I'd want to know from it. One "
           "question at a time.";
  }
};

struct Texts {
  HandOffTexts operator()(const WeekIntent& week) const {
    return handOffTexts(HandOffKind::week, week.synthesis.headline);
  }
  HandOffTexts operator()(const MoveIntent& move) const { return handOffTexts(HandOffKind::move, move.title); }
  HandOffTexts operator()(const DayIntent& day) const {
    const bool hasPlan = day.currentPlan && !trim(*day.currentPlan).isEmpty();
    return hasPlan ? handOffTexts(HandOffKind::changePlan, *day.currentPlan) : handOffTexts(HandOffKind::setPlan);
  }
  HandOffTexts operator()(const PatternIntent& p) const { return handOffTexts(HandOffKind::pattern, p.headline); }
  HandOffTexts operator()(const DivergenceIntent&) const { return handOffTexts(HandOffKind::divergence); }
  HandOffTexts operator()(const YesterdayIntent&) const { return handOffTexts(HandOffKind::yesterday); }
  HandOffTexts operator()(const NoticeIntent&) const { return handOffTexts(HandOffKind::worthAThought); }
  HandOffTexts operator()(const ReadingIntent& r) const {
    return handOffTexts(HandOffKind::reading, kTlxAuditVerdicts.label(r.verdict));
  }
  HandOffTexts operator()(const CardIntent& c) const {
    return handOffTexts(HandOffKind::stretch, QString::number(c.days));
  }
  HandOffTexts operator()(const PushOpenIntent& p) const {
    return handOffTexts(HandOffKind::pushOpen, fmt("{}, {} days out", p.title, p.daysLeft));
  }
  HandOffTexts operator()(const PushReviewIntent&) const { return handOffTexts(HandOffKind::pushReview); }
  HandOffTexts operator()(const ReplayIntent&) const { return {"Replay", "Talk it through", {}, {}}; }
  HandOffTexts operator()(const TodayIntent&) const { return handOffTexts(HandOffKind::today); }
  HandOffTexts operator()(const ReflectionHandoff& r) const {
    return handOffTexts(HandOffKind::reflection, QString::number(r.checkIn.rating));
  }
  HandOffTexts operator()(const PanelIntent& panel) const {
    return {"Dashboard panel", "Talk it through", panel.label, {}};
  }
};

}  // namespace

TodayIntent TodayIntent::of(const DayWalkThrough& day) {
  TodayIntent intent{.intention = day.goal};
  for (const DayActivityLine& line : day.facts) {
    const DateTime at = line.at.toLocal();
    intent.recorded.push_back({at.hour(), at.minute(), line.text});
  }
  return intent;
}

QString promptText(const ShellIntent& intent) { return std::visit(Prompt{}, intent); }

HandOffTexts handOffTextsOf(const ShellIntent& intent) { return std::visit(Texts{}, intent); }

}  // namespace tavi
