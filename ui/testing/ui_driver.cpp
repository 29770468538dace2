#include "ui/testing/ui_driver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTextBoundaryFinder>

#include <algorithm>

#include "base/testing/event_loop.h"
#include "base/text.h"
#include "ui/core/tree.h"
#include "ui/input/focus_manager.h"
#include "ui/input/input_target.h"
#include "ui/input/pointer_router.h"
#include "ui/overlay/overlay.h"
#include "ui/paint/surface_painter.h"
#include "ui/semantics/semantics_tree.h"
#include "ui/testing/baseline_probe.h"
#include "ui/text/text_probe.h"

namespace tavi {
namespace {

constexpr Duration kFramePeriod = 16ms;
// Tests see the ends of animations, not every frame between.
constexpr Duration kSettleStep = 100ms;
constexpr Duration kSettleLimit = 5s;

// The text that a node draws.
std::optional<QString> textOf(const Node& node) {
  const std::optional<SemanticsInfo> info = node.as<Semantics>() ? std::nullopt : node.semantics();
  if (info && info->role == Role::text) return info->label;
  if (info && info->role == Role::field && !info->value.isEmpty()) return info->value;
  return std::nullopt;
}

QStringList textsBelow(const Node& root) {
  QStringList texts;
  if (const auto own = textOf(root)) texts << *own;
  forEachReachable(root, [&texts](Node& node) {
    if (const auto text = textOf(node)) texts << *text;
    return true;
  });
  return texts;
}

QStringList cutTextsBelow(const Node& root) {
  QStringList texts;
  const auto add = [&texts](const Node& node) {
    if (!cutsItsText(node)) return;
    if (const auto text = textOf(node)) texts << *text;
  };
  add(root);
  forEachReachable(root, [&add](Node& node) {
    add(node);
    return true;
  });
  return texts;
}

bool matches(const Node& node, const Finder& finder) {
  const QString* key = node.description().key();
  const std::optional<SemanticsInfo> info = node.semantics();
  switch (finder.by) {
    case Finder::By::text: return textOf(node) == finder.value;
    case Finder::By::textPart: return textOf(node).value_or(QString()).contains(finder.value);
    case Finder::By::key: return key && *key == finder.value && !node.amountsToNothing();
    case Finder::By::label:
      return info && (info->role != Role::text || node.as<Semantics>()) && accessibleName(node) == finder.value;
  }
  return false;
}

std::vector<Node*> findAll(const Tree& tree, const Finder& finder) {
  std::vector<Node*> found;
  forEachReachable(tree.root(), [&](Node& node) {
    if (matches(node, finder)) found.push_back(&node);
    return true;
  });
  return found;
}

bool isControl(Node& node) {
  return node.input() && node.semantics() && node.semantics()->role != Role::text &&
         node.semantics()->role != Role::dialog;
}

Node* controlAt(Node* node) {
  if (!node) return nullptr;
  if (Node* inside = node->findFirst(isControl)) return inside;
  while (node && !isControl(*node)) node = node->parent();
  return node;
}

SemanticsInfo controlInfo(Node* node) {
  const Node* control = controlAt(node);
  EXPECT_TRUE(control) << "There is no control there";
  return control ? *control->semantics() : SemanticsInfo{.enabled = false};
}

}  // namespace

Finder Finder::at(int position) const {
  Finder finder = *this;
  finder.index = position;
  return finder;
}

Finder byKey(QString key) { return {std::move(key), Finder::By::key}; }
Finder byTextPart(QString part) { return {std::move(part), Finder::By::textPart}; }
Finder byLabel(QString label) { return {std::move(label), Finder::By::label}; }

class UiDriver::Host final : public TreeHost {
 public:
  explicit Host(const DriverOptions& options)
      : clock(options.clock ? *options.clock : ownClock), failsOnOverflow(!options.allowOverflow) {}

  void renderFrame() {
    if (!tree.wantsFrame()) return;
    lastRepaint = tree.renderFrame();
    if (!failsOnOverflow) return;
    for (const QString& overflow : overflows()) {
      if (!std::exchange(reported[overflow], true)) ADD_FAILURE() << overflow.toStdString();
    }
  }

  QStringList overflows() const {
    QStringList found;
    tree.root().findFirst([&found](Node& node) {
      if (node.overflow() > 0) {
        found << fmt("A {} overflows by {} px; it holds: {}", node.as<Row>() ? "row" : "column",
                     std::lround(node.overflow()), textsBelow(node).join(" | ").left(200));
      }
      return false;
    });
    return found;
  }

  FakeClock ownClock;
  FakeClock& clock;
  Tree tree{clock, *this, Overlay::around, SurfacePainter::make};
  QRegion lastRepaint;
  bool failsOnOverflow;
  QHash<QString, bool> reported;
};

UiDriver::UiDriver(Widget root, const DriverOptions& options) : host_(std::make_unique<Host>(options)) {
  tree().resize(options.size, options.pixelRatio);
  show(std::move(root));
}

UiDriver::~UiDriver() = default;

FakeClock& UiDriver::clock() const { return host_->clock; }

Tree& UiDriver::tree() const { return host_->tree; }

void UiDriver::show(Widget root) {
  tree().setRoot(std::move(root));
  pump();
}

void UiDriver::resize(QSizeF size) {
  tree().resize(size, tree().pixelRatio());
  pump();
}

void UiDriver::pump(Duration duration) {
  // A long wait is taken in strides, so that it costs a bounded number of frames.
  constexpr int kMaxFrames = 30;
  const Duration stride = std::max(kFramePeriod, duration / kMaxFrames);
  clock().advance({});
  host_->renderFrame();
  for (; duration > Duration{}; duration -= stride) {
    clock().advance(std::min(stride, duration));
    host_->renderFrame();
  }
  // What the frame has set going without any wait, such as a task that was ready, shows too.
  clock().advance({});
  if (tree().hasChanges()) host_->renderFrame();
}

void UiDriver::settle() {
  pump();
  for (Duration spent{}; !isIdle() && spent < kSettleLimit; spent += kSettleStep) {
    clock().advance(kSettleStep);
    pump();
  }
}

bool UiDriver::waitFor(const Finder& finder) {
  return waitUntil([&] { return pump(), has(finder); }, 10s);
}

bool UiDriver::isIdle() const { return !tree().wantsFrame(); }

int UiDriver::framesWantedOver(Duration duration) {
  int wanted = 0;
  for (Duration passed{}; passed < duration; passed += 100ms) {
    pump(100ms);
    wanted += isIdle() ? 0 : 1;
  }
  return wanted;
}

Node* UiDriver::require(const Finder& finder) const {
  const std::vector<Node*> found = findAll(tree(), finder);
  if (finder.index < std::ssize(found)) return found[finder.index];
  ADD_FAILURE() << fmt("Cannot find \"{}\". The texts are: {}", finder.value, texts().join(" | ")).toStdString();
  return nullptr;
}

int UiDriver::count(const Finder& finder) const { return static_cast<int>(findAll(tree(), finder).size()); }

QRectF UiDriver::rectOf(const Finder& finder) const {
  const Node* node = require(finder);
  return node ? node->rect() : QRectF();
}

QStringList UiDriver::texts() const { return textsBelow(tree().root()); }

QStringList UiDriver::textsIn(const Finder& finder) const {
  const Node* node = require(finder);
  return node ? textsBelow(*node) : QStringList();
}

std::optional<double> baselineOf(const UiDriver& ui, const QString& text) {
  std::optional<double> found;
  forEachReachable(ui.tree().root(), [&](Node& node) {
    if (found) return false;
    if (textOf(node) == text) {
      if (const auto baseline = node.baseline()) found = node.rect().top() + *baseline;
    }
    return !found;
  });
  return found;
}

QStringList UiDriver::cutTexts() const { return cutTextsBelow(tree().root()); }

QStringList UiDriver::cutTextsIn(const Finder& finder) const {
  const Node* node = require(finder);
  return node ? cutTextsBelow(*node) : QStringList();
}

bool UiDriver::isEnabled(const Finder& finder) const { return controlInfo(require(finder)).enabled; }

bool UiDriver::isChecked(const Finder& finder) const { return controlInfo(require(finder)).checked.value_or(false); }

QString UiDriver::focusedLabel() const {
  const Node* focused = FocusManager::of(tree()).focused();
  return focused ? accessibleName(*focused) : QString();
}

Context& UiDriver::contextOf(const Finder& finder) const {
  Node* node = require(finder);
  return node ? *node : *tree().root().child();
}

void UiDriver::tap(const Finder& finder) {
  const NodeRef found = require(finder);
  if (!found) return;
  found->ensureVisible();
  pump();
  Node* node = found ? found.get() : require(finder);
  if (!node) return;
  // A key may be on a wide box that holds its control at one side.
  const Node* inside = finder.by == Finder::By::key ? node->findFirst(isControl) : nullptr;
  const bool missesCenter =
      inside && !inside->rect().contains(node->rect().center()) && inside->rect().height() * 2 > node->rect().height();
  const QPointF point = (missesCenter ? inside : node)->visibleRect().center();
  const std::vector<Node*> hit = PointerRouter::of(tree()).nodesAt(point);
  const auto isTarget = [node](Node* other) { return other == node || (isControl(*other) && node->isWithin(*other)); };
  if (std::ranges::none_of(hit, isTarget)) {
    ADD_FAILURE() << fmt("\"{}\" is covered or out of sight", finder.value).toStdString();
    return;
  }
  tapAt(point);
}

void UiDriver::tapAt(QPointF position) {
  PointerRouter::of(tree()).press(position);
  PointerRouter::of(tree()).release(position);
  PointerRouter::of(tree()).leave();
  pump();
}

void UiDriver::hover(const Finder& finder) { hoverAt(rectOf(finder).center()); }

void UiDriver::hoverAt(QPointF position) {
  PointerRouter::of(tree()).move(position);
  pump();
}

void UiDriver::drag(QPointF from, QPointF to) {
  constexpr int kSteps = 4;
  PointerRouter::of(tree()).press(from);
  pump();
  for (int step = 1; step <= kSteps; ++step) hoverAt(from + (to - from) * step / kSteps);
  PointerRouter::of(tree()).release(to);
  pump();
}

void UiDriver::scroll(const Finder& finder, double distance, Axis axis) {
  if (const Node* node = require(finder)) scrollAt(node->visibleRect().center(), distance, axis);
}

void UiDriver::scrollAt(QPointF position, double distance, Axis axis) {
  PointerRouter::of(tree()).scroll(position, axis == Axis::vertical ? QPointF(0, distance) : QPointF(distance, 0));
  pump();
}

void UiDriver::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_Space ? " " : "");
  FocusManager::of(tree()).keyPressed(event);
  pump();
}

void UiDriver::type(const QString& text) {
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype start = 0; start < text.size();) {
    const qsizetype end = characters.toNextBoundary();
    const QString character = text.mid(start, end - start);
    start = end;
    QKeyEvent event(QEvent::KeyPress, character == "\n" ? Qt::Key_Return : Qt::Key_unknown, {}, character);
    FocusManager::of(tree()).keyPressed(event);
  }
  pump();
}

void UiDriver::compose(const QString& preedit) {
  QInputMethodEvent event(preedit, {});
  if (Node* focused = FocusManager::of(tree()).focused(); focused && focused->input())
    focused->input()->inputMethodEvent(event);
  pump();
}

void UiDriver::enterText(const Finder& field, const QString& text) {
  Node* control = controlAt(require(field));
  if (!control || !control->input()->editsText()) {
    ADD_FAILURE() << fmt("\"{}\" is not a field that can be edited", field.value).toStdString();
    return;
  }
  FocusManager::of(tree()).focus(control);
  QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  control->input()->keyPressed(selectAll);
  if (text.isEmpty()) return press(Qt::Key_Delete);
  QInputMethodEvent commit;
  commit.setCommitString(text);
  control->input()->inputMethodEvent(commit);
  pump();
}

QStringList UiDriver::overflows() const { return host_->overflows(); }

QImage UiDriver::image() const { return tree().surface().copy(); }

Color UiDriver::pixelAt(QPointF position) const {
  const QPointF device = position * tree().pixelRatio();
  return Color(tree().surface().pixelColor(static_cast<int>(device.x()), static_cast<int>(device.y())).rgba());
}

QRegion UiDriver::lastRepaint() const { return host_->lastRepaint; }

std::uint64_t UiDriver::builds() const { return tree().builds(); }

void UiDriver::saveScreenshot(const QString& name) const {
  const QString path = fmt("{}/../screens/{}.png", QCoreApplication::applicationDirPath(), name);
  EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()) && tree().surface().save(path)) << path.toStdString();
}

}  // namespace tavi
