#pragma once

#include "app/screens/timeline/model/timeline_data.h"

namespace tavi {

inline constexpr double kTimelineCardHeight = 78;
inline constexpr double kReadingsLinkHeight = 32;
// Above and below each day, and between the cards of one.
inline constexpr double kTimelineGap = 12;

// One row of the list. In Readings each item of a day is a row, so that a crowded day is built only as far as it shows.
struct TimelineEntry {
  enum class Kind { dayPanel, item, readings, emptyDay, importedNote, marker, separator };

  Kind kind = Kind::dayPanel;
  double extent = 0;
  std::size_t group = 0;
  std::size_t index = 0;  // Of the group's item or marker.
};

// The days laid out as rows for one view mode. Every height is known beforehand, so scrolling to a day is exact.
class TimelineLayout {
 public:
  TimelineLayout(TimelineData data, TimelineViewMode mode);
  // Modes that list the same days share them.
  TimelineLayout(std::shared_ptr<const TimelineData> data, TimelineViewMode mode);

  const TimelineData& data() const { return *data_; }
  TimelineViewMode mode() const { return mode_; }
  const std::vector<TimelineEntry>& entries() const { return entries_; }
  // The imported-only days below the note that tells of them.
  int importedNoteCount() const { return importedNoteCount_; }

  // Where the day begins or, when it is not listed, the nearest earlier one.
  double offsetOf(Date day) const;
  // The day that shows at the top of a list scrolled this far; nothing when there are no days.
  std::optional<Date> dayAt(double offset) const;

 private:
  void add(const TimelineEntry& entry);
  void addReadingsRows(std::size_t group);
  void addDayPanel(std::size_t group);

  std::shared_ptr<const TimelineData> data_;
  TimelineViewMode mode_;
  std::vector<TimelineEntry> entries_;
  std::vector<double> dayOffsets_;
  double extent_ = 0;
  int importedNoteCount_ = 0;
};

}  // namespace tavi
