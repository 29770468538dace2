#include "app/model/hand_off_texts.h"

#include "base/enum_table.h"
#include "base/text.h"

namespace tavi {
namespace {

struct HandOffRow {
  HandOffKind value;
  const char* kindLabel;
  const char* label = "";
  const char* contextLine = "";
  std::array<const char*, 3> replies{};
};

constexpr auto kHandOffs = enumTable<HandOffKind, HandOffRow>({
    {HandOffKind::week,
     "Weekly synthesis",
     "Unpack my week",
     "{}",
     {"That matches how it felt", "That's not right, let me explain", "What should I protect next week?"}},
    {HandOffKind::move,
     "Next move",
     "Why this move?",
     "{}",
     {"I'll take it on", "I can't do that this week", "What's this based on?"}},
    {HandOffKind::changePlan,
     "Plan",
     "Change plan",
     "{}",
     {"The old plan doesn't fit anymore", "I never really started it", "Same goal, different thing to do"}},
    {HandOffKind::setPlan,
     "Plan",
     "Set a plan",
     "No plan",
     {"Start with what matters", "Honestly, things feel scattered", "Give me something small"}},
    {HandOffKind::pattern,
     "Pattern",
     "Ask about this pattern",
     "{}",
     {"Tell me more", "I don't think that's real", "What should I try?"}},
    {HandOffKind::divergence,
     "What changed",
     "Think this through",
     "",
     {"That tracks", "The rating was the odd one", "What would you watch next week?"}},
    {HandOffKind::yesterday,
     "Yesterday",
     "Unpack yesterday",
     "Yesterday went unreflected",
     {"It was better than I expected", "It got away from me", "One thing derailed everything"}},
    {HandOffKind::worthAThought,
     "Worth a thought",
     "Talk it through",
     "",
     {"That sounds familiar", "Not really mine", "Only when I'm under pressure"}},
    {HandOffKind::reading,
     "This week",
     "Talk this week through",
     "You said our guess was {}",
     {"Heavier than the number says", "The number had it about right", "One thing threw the whole week"}},
    {HandOffKind::stretch,
     "Your record",
     "Talk this stretch through",
     "{} days unlike anything on record",
     {"I was shipping something", "It got away from me", "This month is just like that"}},
    {HandOffKind::pushOpen,
     "Before the date",
     "Think the run through",
     "{}",
     {"The scope always grows", "I stop sleeping near the end", "Testing always runs over"}},
    {HandOffKind::pushReview,
     "After the date",
     "Talk the push through",
     "",
     {"It shipped, but it cost me", "It slipped, and that was the right call", "I'd do it in stages next time"}},
    {HandOffKind::reflection,
     "Check-in",
     "Reflect on this check-in",
     "The last block felt {} out of 5",
     {"That block was typical", "Something unusual happened", "Help me set up tomorrow"}},
    {HandOffKind::today, "Today"},
});

}  // namespace

HandOffTexts handOffTexts(HandOffKind kind, const QString& subject) {
  const HandOffRow& row = kHandOffs[kind];
  HandOffTexts texts{row.kindLabel, row.label, QString(row.contextLine).replace("{}", subject)};
  for (const char* reply : row.replies) {
    if (reply) texts.replies.append(reply);
  }
  return texts;
}

HandOffKind pushHandOffKind(const DeclaredPush& push, Date today) {
  return push.daysLeft(today) > 0 ? HandOffKind::pushOpen : HandOffKind::pushReview;
}

HandOffTexts pushHandOffTexts(const DeclaredPush& push, Date today) {
  return handOffTexts(pushHandOffKind(push, today), fmt("{}, {} days out", push.what, push.daysLeft(today)));
}

}  // namespace tavi
