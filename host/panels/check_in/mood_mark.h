#pragma once

#include <QPoint>

#include <optional>
#include <vector>

#include "base/clock.h"

// A cell of the mood grid is a point: its column from the left, its row from the top.
namespace tavi::host {

// The dots that captured cells leave: they fade quickly at first, then for hours, down to a trace that stays.
// Notifies only when one of them looks different.
class MoodImprints : public ChangeNotifier {
 public:
  struct Imprint {
    QPoint cell;
    DateTime createdAt;
    double opacity = 1;
  };

  explicit MoodImprints(Clock& clock) : clock_(clock), redrawTimer_(clock) {}

  void add(QPoint cell);
  // The newest imprint of the cell, of a point that was not kept after all.
  void removeLast(QPoint cell);
  const std::vector<Imprint>& all() const { return imprints_; }  // Oldest first.

 private:
  void tick();

  Clock& clock_;
  std::vector<Imprint> imprints_;
  Timer redrawTimer_;
};

// The user's mark on the grid, from the press to its commit. After the release it is held for a few seconds, in which
// it can be moved, cancelled or taken to the full check-in; then it is committed.
class MoodMark : public ChangeNotifier {
 public:
  explicit MoodMark(Clock& clock) : imprints(clock), clock_(clock), pendingCommit_(clock) {}

  // For the first contact and for every movement after it.
  void press(QPoint cell);
  void release();
  // Takes the offer of the full check-in. The mark stays until the App resolves it.
  void escalate();
  void resolvePoint(QPoint cell, bool captured);
  void cancel();
  // The App could not keep a committed point: the mark goes back to its cell, and says so until it is sent again.
  void notSaved(QPoint cell);
  void tryAgain();

  std::optional<QPoint> selected() const { return selected_; }
  bool isDragging() const { return isDragging_; }
  bool offersFullCheckIn() const { return selected_ && pendingCommit_.isActive(); }
  bool showsCancelled() const { return showsCancelled_; }
  // For a moment after a commit, so that the user sees the mark was taken.
  bool showsCheckedIn() const { return showsCheckedIn_; }
  bool showsNotSaved() const { return showsNotSaved_; }

  MoodImprints imprints;
  Signal<QPoint> entered;  // The selection has come to a new cell.
  Signal<QPoint> committed;
  Signal<QPoint> escalated;

 private:
  void commit(QPoint cell);
  Task<> showCancelled();
  Task<> showCheckedIn();

  Clock& clock_;
  std::optional<QPoint> selected_;
  bool isDragging_ = false;
  bool showsCancelled_ = false;
  bool showsCheckedIn_ = false;
  bool showsNotSaved_ = false;
  Timer pendingCommit_;
  TaskScope notices_;
  TaskScope checkedInNotice_;
};

}  // namespace tavi::host
