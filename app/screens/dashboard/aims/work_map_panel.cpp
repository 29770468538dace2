#include "app/screens/dashboard/aims/work_map_panel.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr int kIntentionsShown = 3;

bool isReady(const auto& section) { return section.availability == WorkMapAvailability::ready; }

Widget heading(const QString& text) {
  return Builder{[text](Context& context) {
    const Theme& theme = Theme::of(context);
    return Heading{text, {.size = theme.type.small, .weight = 600, .color = theme.inkSecondary}} |
           padding({.bottom = 6});
  }};
}

Widget line(const QString& text, int maxLines = 0) {
  return Builder{[text, maxLines](Context& context) {
    const Theme& theme = Theme::of(context);
    return Text{text, {.size = theme.type.compactBody, .height = 1.4, .color = theme.inkSecondary}, maxLines} |
           padding({.bottom = 4});
  }};
}

Widgets section(const QString& title, const QStringList& lines, bool last = false) {
  Widgets widgets{heading(title)};
  for (const QString& text : lines) widgets.push_back(line(text));
  if (!last) widgets.push_back(Gap{12});
  return widgets;
}

}  // namespace

Widgets workMapIntentionsSection(const WorkMap& map) {
  if (!isReady(map.intentions)) return {};
  const auto& intentions = *map.intentions.value;
  Widgets widgets{heading("What you set out to do")};
  for (std::size_t i = 0; i < intentions.size() && i < kIntentionsShown; ++i)
    widgets.push_back(line("“" + intentions[i].declaredGoal + "”", 2));
  if (intentions.size() > kIntentionsShown) {
    widgets.push_back(Builder{[more = intentions.size() - kIntentionsShown](Context& context) {
      return Text{fmt("and {} more this window", more),
                  {.size = Theme::type.small, .color = Theme::of(context).inkSecondary}} |
             padding({.bottom = 4});
    }});
  }
  widgets.push_back(Gap{12});
  return widgets;
}

Widgets workMapReadingsSection(const WorkMap& map) {
  if (!isReady(map.readings)) return {};
  return section("Your own readings", {map.readings.value->line()});
}

Widgets workMapProjectsSection(const WorkMap& map, bool showPlaceholder) {
  if (isReady(map.projects)) {
    QStringList lines;
    for (const RecurringLiveProject& project : *map.projects.value) lines << workMapProjectLine(project);
    return section("Where the work was", lines);
  }
  if (!showPlaceholder) return {};
  return {
      heading("Where the work was"),
      Builder{[](Context& context) {
        return Row{.gap = 4, .cross = Cross::start}({
            Text{"No project is recorded for this window.",
                 {.size = Theme::type.compactBody, .color = Theme::of(context).inkSecondary}} |
                flexible(),
            EmptyStateExplainer{"The work record carries which project each day was in only where a collector was "
                                "watching at the time. These days carry none."},
        });
      }},
      Gap{12},
  };
}

Widgets workMapRecurringSection(const WorkMap& map) {
  if (!isReady(map.keptComingUp)) return {};
  QStringList lines;
  for (const RecurringTrigger& trigger : *map.keptComingUp.value) lines << trigger.line();
  return section("What kept coming up", lines);
}

Widgets workMapTriedSection(const WorkMap& map) {
  if (!isReady(map.tried)) return {};
  QStringList lines;
  for (const RemedyTally& tally : *map.tried.value) lines << tally.line();
  return section("What you tried", lines, true);
}

Widget workMapPanelContent(const WorkMap& map) {
  const bool showPlaceholder = isReady(map.intentions) || isReady(map.readings) || isReady(map.projects);
  Widgets sections;
  for (Widgets part :
       {workMapIntentionsSection(map), workMapReadingsSection(map), workMapProjectsSection(map, showPlaceholder),
        workMapRecurringSection(map), workMapTriedSection(map)})
    sections.insert(sections.end(), part.begin(), part.end());
  if (sections.empty()) return {};
  return Builder{[sections](Context& context) {
    return Column{.cross = Cross::stretch}({
        Eyebrow{fmt("YOUR WORK MAP · LAST {} DAYS", WorkMap::kDays), Theme::of(context).inkSecondary},
        Gap{12},
        Column{.cross = Cross::stretch}(sections),
    });
  }};
}

}  // namespace tavi
