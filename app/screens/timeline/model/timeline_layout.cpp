#include "app/screens/timeline/model/timeline_layout.h"

#include "app/screens/day/day_detail_panel.h"
#include "app/screens/day/imported_days_note.h"
#include "base/lists.h"

namespace tavi {
namespace {

using Kind = TimelineEntry::Kind;

constexpr double kEmptyDayHeight = 40;
constexpr double kMarkerHeight = 28;
constexpr double kSeparatorHeight = 36;
constexpr double kScrollTolerance = 0.5;

}  // namespace

TimelineLayout::TimelineLayout(TimelineData data, TimelineViewMode mode)
    : TimelineLayout(std::make_shared<const TimelineData>(std::move(data)), mode) {}

TimelineLayout::TimelineLayout(std::shared_ptr<const TimelineData> data, TimelineViewMode mode)
    : data_(std::move(data)), mode_(mode) {
  const std::vector<TimelineDayGroup>& groups = data_->groups;
  const TimelineDayGroup* firstImported = firstWhere(groups, &TimelineDayGroup::isImportedOnly);
  if (mode == TimelineViewMode::summary && firstImported) {
    importedNoteCount_ = countWhere(groups, &TimelineDayGroup::isImportedOnly) - 1;
  }
  for (std::size_t group = 0; group < groups.size(); ++group) {
    if (group > 0) add({Kind::separator, kSeparatorHeight, group});
    dayOffsets_.push_back(extent_);
    if (mode == TimelineViewMode::wellbeing) {
      addReadingsRows(group);
    } else {
      addDayPanel(group);
    }
    if (importedNoteCount_ > 0 && &groups[group] == firstImported)
      add({Kind::importedNote, ImportedDaysNote::kHeight, group});
    for (std::size_t marker = 0; marker < groups[group].markers.size(); ++marker) {
      add({Kind::marker, kMarkerHeight, group, marker});
    }
  }
}

double TimelineLayout::offsetOf(Date day) const {
  const std::size_t group = data_->indexAtOrBefore(day);
  return group < dayOffsets_.size() ? dayOffsets_[group] : extent_;
}

std::optional<Date> TimelineLayout::dayAt(double offset) const {
  if (dayOffsets_.empty()) return std::nullopt;
  const auto next = std::upper_bound(dayOffsets_.begin() + 1, dayOffsets_.end(), offset + kScrollTolerance);
  return data_->groups[next - dayOffsets_.begin() - 1].day;
}

void TimelineLayout::add(const TimelineEntry& entry) {
  entries_.push_back(entry);
  extent_ += entry.extent;
}

// Each row has its gap above it, and the day's last has one below too.
void TimelineLayout::addReadingsRows(std::size_t group) {
  const TimelineDayGroup& day = data_->groups[group];
  for (std::size_t item = 0; item < day.items.size(); ++item) {
    add({Kind::item, kTimelineGap + kTimelineCardHeight, group, item});
  }
  if (!day.readings.isEmpty()) {
    add({Kind::readings, kTimelineGap + kReadingsLinkHeight, group});
  } else if (day.items.empty()) {
    add({Kind::emptyDay, kTimelineGap + kEmptyDayHeight, group});
  }
  entries_.back().extent += kTimelineGap;
  extent_ += kTimelineGap;
}

void TimelineLayout::addDayPanel(std::size_t group) {
  const TimelineAgentItem* work = data_->groups[group].agentWork();
  const bool hasTokens = mode_ == TimelineViewMode::tokens && work && buildModelTokenSummary(work->sessions);
  add({Kind::dayPanel, dayDetailHeight(mode_, work != nullptr, hasTokens) + 2 * kTimelineGap, group});
}

}  // namespace tavi
