#include "app/screens/dashboard/cards/heard_from_card.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr std::pair<AttributionSource, const char*> kAnswers[] = {
    {AttributionSource::someoneRecommended, "Someone recommended it"},
    {AttributionSource::xTwitter, "X / Twitter"},
    {AttributionSource::hackerNews, "Hacker News"},
    {AttributionSource::reddit, "Reddit"},
    {AttributionSource::aiAssistant, "ChatGPT / Claude / Perplexity"},
    {AttributionSource::googleSearch, "Google search"},
    {AttributionSource::productHunt, "Product Hunt"},
    {AttributionSource::newsletterOrBlog, "A newsletter / blog"},
    {AttributionSource::other, "Other"},
};

}  // namespace

Widget HeardFromQuestionCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets answers;
  for (const auto& [source, label] : kAnswers) {
    answers.push_back(FilledButton{.label = label, .onPressed = [onAnswer = onAnswer, source] { onAnswer(source); }});
  }
  return Column{}({
             Row{}({Heading{"One question of ours", theme.text.titleSmall} | expanded(),
                    TextButton{.label = "Skip", .onPressed = onSkip, .color = theme.inkSecondary}}),
             Gap{2},
             Text{"How did you hear about Tavi? Nothing identifying — just which of these it was.",
                  theme.text.bodySmall},
             Gap{10},
             Wrap{.gap = 6, .runGap = 6, .children = std::move(answers)},
         }) |
         padding(16) | SurfaceCard{};
}

}  // namespace tavi
