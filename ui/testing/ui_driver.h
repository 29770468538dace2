#pragma once

#include <QImage>
#include <QRegion>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "base/testing/fake_clock.h"
#include "ui/ui.h"

namespace tavi {

class Tree;

// What a driver looks for: a text as it stands (`"Save"`), or one of the `by…` below.
struct Finder {
  enum class By { text, textPart, key, label };

  Finder(const char* text) : value(text) {}
  Finder(QString text, By by = By::text) : value(std::move(text)), by(by) {}
  // Of several matches, in reading order; by default the first.
  Finder at(int position) const;

  QString value;
  By by = By::text;
  int index = 0;
};

Finder byKey(QString key);
Finder byTextPart(QString part);
// By the name that a screen reader hears: a label, a tooltip, a field's label or hint.
Finder byLabel(QString label);

struct DriverOptions {
  QSizeF size{1280, 800};
  double pixelRatio = 1;
  bool allowOverflow = false;
  // The clock that the code under test uses, if it has one; it outlives the driver.
  FakeClock* clock = nullptr;
};

// Runs a widget tree without a window, on a fake clock. Each action is followed by a frame. It sees only the top route,
// as the user does. Acting on something that is not there or is covered fails the test, and so does any frame in which
// a row or column overflows.
class UiDriver {
 public:
  explicit UiDriver(Widget root = {}, const DriverOptions& options = {});
  ~UiDriver();

  void show(Widget root);
  void resize(QSizeF size);
  // Lets time pass, frame by frame, with timers and Qt's pending events.
  void pump(Duration duration = {});
  // Pumps until nothing moves any more, or for five seconds where something loops.
  void settle();
  // Runs the event loop, in real time, until the match shows. False when it has not within ten seconds.
  [[nodiscard]] bool waitFor(const Finder& finder);
  // Whether no frame is wanted.
  bool isIdle() const;
  // Lets the time pass in tenths of a second and counts the tenths after which a frame was still wanted.
  int framesWantedOver(Duration duration);

  bool has(const Finder& finder) const { return count(finder) > 0; }
  int count(const Finder& finder) const;
  QRectF rectOf(const Finder& finder) const;
  // All texts, or those inside a match, in reading order.
  QStringList texts() const;
  QStringList textsIn(const Finder& finder) const;
  // Of the control that is, holds or surrounds the match.
  bool isEnabled(const Finder& finder) const;
  bool isChecked(const Finder& finder) const;
  // The name of the control that has the focus.
  QString focusedLabel() const;
  // The context of a match, to open a dialog with.
  Context& contextOf(const Finder& finder) const;

  // Scrolls the match into view first.
  void tap(const Finder& finder);
  void tapAt(QPointF position);
  void hover(const Finder& finder);
  void hoverAt(QPointF position);
  void drag(QPointF from, QPointF to);
  // Turns the wheel over the match; a positive distance reveals what lies below or to the right.
  void scroll(const Finder& finder, double distance, Axis axis = Axis::vertical);
  void scrollAt(QPointF position, double distance, Axis axis = Axis::vertical);
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
  // Types into whatever has the focus.
  void type(const QString& text);
  // Gives whatever has the focus an input method's composition in progress; an empty one ends it.
  void compose(const QString& preedit);
  // Replaces the text of a field.
  void enterText(const Finder& field, const QString& text);

  // Describes the rows and columns that overflow now.
  QStringList overflows() const;
  QImage image() const;
  Color pixelAt(QPointF position) const;
  // What was painted again in the last frame, in device pixels.
  QRegion lastRepaint() const;
  // How many nodes have been built so far: a frame that leaves it alone only laid out or painted.
  std::uint64_t builds() const;
  // Writes `<build folder>/screens/<name>.png`.
  void saveScreenshot(const QString& name) const;

  FakeClock& clock() const;
  Tree& tree() const;

 private:
  class Host;

  Node* require(const Finder& finder) const;

  std::unique_ptr<Host> host_;
};

}  // namespace tavi
