#include "app/screens/settings/tuning_panel.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kSideBySideWidth = 640;
constexpr double kStackedSideHeight = 260;

struct SectionSwitcher {
  std::vector<TuningSection> sections;
  int selected = 0;
  std::function<void(int)> onSelected;

  Widget build(Context& context) const {
    constexpr double kSegmentRadius = Theme::radius.control;
    const Theme& theme = Theme::of(context);
    const auto segment = [&](const TuningSection& section, int index) {
      const bool chosen = index == selected;
      const TextStyle style{.weight = chosen ? 500 : 400, .color = chosen ? theme.ink : theme.inkSecondary};
      return oneLine(section.title, style, TextAlign::center) |
             Box{.color = chosen ? theme.accentSoft : Color::transparent,
                 .radius = kSegmentRadius,
                 .padding = {12, 6}} |
             Pressable{.onPressed = std::bind_front(onSelected, index),
                       .radius = kSegmentRadius,
                       .role = Role::tab,
                       .checked = chosen} |
             expanded();
    };
    return Row{.gap = 4, .children = each(sections, segment)} |
           Box{.color = theme.surfaceRaised, .radius = theme.radius.card, .padding = 4};
  }
};

Widget sectionView(const TuningSection& section) {
  if (!section.side) return section.body;
  return LayoutBuilder{[section](Context&, const Constraints& room) -> Widget {
    if (room.maxWidth < kSideBySideWidth) {
      return Column{.gap = 16, .cross = Cross::stretch}({
          section.side | ScrollView{} | maxHeight(kStackedSideHeight),
          section.body,
      });
    }
    return Row{.gap = 28, .cross = Cross::start}({
        section.side | expanded(),
        section.body | width(std::clamp(0.42 * room.maxWidth, 280.0, 360.0)),
    });
  }};
}

class TuningPanelState final : public State<TuningPanel> {
  Widget build(Context&) override {
    const std::vector<TuningSection>& sections = widget().sections;
    if (sections.size() == 1) return sectionView(sections.front());
    const int shown = std::min(selected_, int(sections.size()) - 1);
    return Column{.gap = 16, .cross = Cross::stretch}({
        SectionSwitcher{sections, shown, [this](int index) { set(selected_, index); }},
        sectionView(sections.at(shown)) | key(fmt("tuning-section-{}", shown)),
    });
  }

  int selected_ = 0;
};

}  // namespace

StatePtr TuningPanel::createState() { return std::make_unique<TuningPanelState>(); }

}  // namespace tavi
