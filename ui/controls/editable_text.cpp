#include "ui/controls/editable_text.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "ui/assets/fonts.h"
#include "ui/core/tree.h"
#include "ui/input/focus_manager.h"
#include "ui/input/input_target.h"
#include "ui/paint/canvas.h"
#include "ui/style/control_style.h"
#include "ui/text/text.h"
#include "ui/text/text_editor.h"
#include "ui/text/text_painter.h"

namespace tavi {
namespace {

constexpr double kCaretWidth = 1.5;
constexpr Duration kBlinkPhase = 530ms;
// The caret then stays on, so that an idle window with a focused field runs no timer.
constexpr int kBlinkPhases = 20;

// Cuts what an edit has added so that the text keeps to `maxLength`, never inside a surrogate pair.
QString limited(const QString& before, QString after, int maxLength) {
  const qsizetype excess = after.size() - std::max<qsizetype>(maxLength, before.size());
  if (maxLength <= 0 || excess <= 0) return after;
  const qsizetype keptTail = std::mismatch(before.rbegin(), before.rend(), after.rbegin()).first - before.rbegin();
  const qsizetype end = after.size() - keptTail;
  const qsizetype start = end - excess - (end > excess && after[end - excess - 1].isHighSurrogate() ? 1 : 0);
  return after.remove(start, end - start);
}

// Obscured text is laid out so, in lines as high as before, so that its dots give away nothing of it.
TextStyle inEvenCells(const TextStyle& style) {
  const double height = TextPainter(" ", style).height() / style.size.value_or(kDefaultTextSize);
  return style.with({.family = FontFamily::mono, .height = height});
}

class EditableNode final : public NodeOf<EditableText>, InputTarget {
  const TextField& field() const { return widget().field; }
  bool isEditable() const { return !widget().readOnlyText && field().enabled; }
  bool isSingleLine() const { return field().maxLines == 1 || field().obscured; }
  bool hasFocus() const { return FocusManager::of(tree()).hasFocus(*this); }

  void update(const EditableText* previous) override {
    const TextStyle style = inheritedTextStyle(*this).with(field().style);
    ink_ = style.color.value_or(Color::black);

    editor_.configure(field().obscured ? inEvenCells(style) : style, widget().align, !isSingleLine(), isEditable());
    if (field().controller) watch(*field().controller);
    const QString given = widget().readOnlyText.value_or(field().controller ? field().controller->text() : text_);
    if (given != text_) {
      editor_.setText(text_ = given);
      followCaret_ = isEditable();
    }
    if (!previous && field().autofocus) FocusManager::of(tree()).autofocus(*this);
    FocusManager::of(tree()).attach(field().focus, *this);
    const bool showsHint = text_.isEmpty() && !field().hint.isEmpty() && !editor_.isComposing();
    setChild(
        when(showsHint, Text{field().hint, style.withColor(ControlStyle::of(*this).inkTertiary), field().maxLines}));
    markNeedsPaint();
  }

  QSizeF performLayout(const Constraints& constraints) override {
    constexpr double kUnboundedFieldWidth = 240;
    const bool isField = !widget().readOnlyText;
    double width = isField && !constraints.hasBoundedWidth() ? kUnboundedFieldWidth : constraints.maxWidth;
    editor_.setWidth(width);
    if (!isField && widget().align == TextAlign::start) width = std::ceil(editor_.contentWidth());
    int lines = std::max(editor_.lineCount(), field().minLines);
    if (field().maxLines > 0) lines = std::min(lines, std::max(field().minLines, field().maxLines));
    const double hintHeight = child() ? child()->layout({.maxWidth = width}).height() : 0;
    const QSizeF size = constraints.constrain(
        {width < kUnbounded ? width : editor_.contentWidth(), std::max(lines * editor_.lineHeight(), hintHeight)});

    if (std::exchange(followCaret_, false)) {
      const QRectF caret = editor_.caretRect();
      const double top = caret.center().y() - editor_.lineHeight() / 2;
      scroll_ = {std::min(std::max(scroll_.x(), caret.left() + kCaretWidth - size.width()), caret.left()),
                 std::min(std::max(scroll_.y(), top + editor_.lineHeight() - size.height()), top)};
    }
    scroll_ = clampedScroll(scroll_, size);
    return size;
  }

  QPointF clampedScroll(QPointF scroll, QSizeF size) const {
    const auto within = [](double value, double excess) {
      return std::round(std::clamp(value, 0.0, std::max(0.0, excess)));
    };
    return {within(scroll.x(), isSingleLine() ? editor_.contentWidth() + kCaretWidth - size.width() : 0),
            within(scroll.y(), editor_.lineCount() * editor_.lineHeight() - size.height())};
  }

  void paint(const PaintPass& pass, QPointF origin) override {
    paintChildren(pass, origin);
    Canvas& canvas = pass.canvas;
    const Color accent = ControlStyle::of(*this).accent;
    canvas.save();
    canvas.clipRect(ownInk().translated(origin));
    canvas.translate(origin - scroll_);
    editor_.paint(canvas, canvas.clipBounds(), field().obscured ? Color::transparent : ink_, accent.withAlpha(0.3));
    for (int i = 0; field().obscured && i < text_.size(); ++i) {
      const double left = editor_.xOfPosition(i);
      const double cell = editor_.xOfPosition(i + 1) - left;
      canvas.drawCircle({left + cell / 2, editor_.lineHeight() / 2}, cell * 0.3, filled(ink_));
    }
    if (showsCaret() && blinkPhase_ % 2 == 0) {
      canvas.drawRect(canvas.snapped(editor_.caretRect().adjusted(0, 0, kCaretWidth, 0)), filled(accent));
    }
    canvas.restore();
  }

  QRectF ownInk() const override { return bounds().adjusted(-1, 0, kCaretWidth, 0); }
  std::optional<double> baseline() const override { return editor_.baseline(); }
  bool hitsSelf() const override { return true; }
  InputTarget* input() override { return this; }

  std::optional<SemanticsInfo> semantics() const override {
    if (widget().readOnlyText) return SemanticsInfo{.role = Role::text, .label = text_};
    return SemanticsInfo{.role = Role::field,
                         .label = !field().label.isEmpty()  ? field().label
                                  : !field().name.isEmpty() ? field().name
                                                            : field().hint,
                         .value = field().obscured ? QString(text_.size(), u'•') : text_,
                         .enabled = field().enabled,
                         .replacesChildren = true};
  }

  // Selectable text leaves a click to a control around it, and takes only the drag.
  bool takesTap(QPointF) const override { return field().enabled && (isEditable() || !isInsideControl()); }
  bool takesDrag(QPointF) const override { return field().enabled; }

  bool isInsideControl() const {
    const Node* outer = parent();
    while (outer && !outer->as<Pressable>()) outer = outer->parent();
    return outer != nullptr;
  }

  void tapDown(const PointerEvent& event) override {
    activate();
    sendMouse(event.clickCount == 2 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, event);
  }
  void tapUp(const PointerEvent& event) override { sendMouse(QEvent::MouseButtonRelease, event); }
  void dragStart(const PointerEvent& event) override {
    if (!takesTap(event.position)) tapDown(event);
  }
  void dragUpdate(const PointerEvent& event) override { sendMouse(QEvent::MouseMove, event); }
  void dragEnd(const PointerEvent& event) override { tapUp(event); }

  void sendMouse(QEvent::Type type, const PointerEvent& event) {
    // Releasing would put an obscured selection on the selection clipboard.
    if (type == QEvent::MouseButtonRelease && field().obscured) return;
    editor_.processMouse(type, event.position + scroll_, event.modifiers);
    afterInput();
  }

  std::optional<Cursor> cursorAt(QPointF) const override { return field().enabled ? Qt::IBeamCursor : Qt::ArrowCursor; }

  bool scrollBy(QPointF distance) override {
    // Lines go by whole, so that none is left cut at the field's top or bottom edge; small steps gather into one.
    if (!isSingleLine() && distance.y() != 0) {
      const double line = editor_.lineHeight();
      wheelRest_ += distance.y();
      const double lines = std::trunc(wheelRest_ / line);
      if (lines == 0) return clampedScroll(scroll_ + QPointF(0, wheelRest_ > 0 ? line : -line), size()) != scroll_;
      wheelRest_ -= lines * line;
      distance.setY((std::round(scroll_.y() / line) + lines) * line - scroll_.y());
    }
    const QPointF before = std::exchange(scroll_, clampedScroll(scroll_ + distance, size()));
    if (scroll_ != before) markNeedsPaint();
    return scroll_ != before;
  }

  bool isTabStop() const override { return isEditable(); }
  void activate() override { FocusManager::of(tree()).focus(this); }

  void focusChanged() override {
    if (!hasFocus()) editor_.clearSelection();
    blinkFrom(0);
    if (field().focus) field().focus->notifyListeners();
  }

  bool keyPressed(QKeyEvent& event) override {
    if (!field().enabled) return false;
    if (field().onKey && field().onKey(KeyEvent::from(event))) return true;
    const int key = event.key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) return false;
    if (isSingleLine() && (key == Qt::Key_Up || key == Qt::Key_Down)) return false;
    if (field().obscured && (event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Cut))) return true;
    const bool breaksLine = !isSingleLine() && (!field().onSubmitted || event.modifiers() & Qt::ShiftModifier);
    // While an input method composes, Enter belongs to the composition: it neither submits nor breaks the line.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && editor_.isComposing()) return true;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !breaksLine) {
      if (field().onSubmitted) field().onSubmitted();
      return static_cast<bool>(field().onSubmitted);
    }
    if (!editor_.process(event)) return false;
    afterInput();
    if (isEditable()) ensureVisible();
    return true;
  }

  bool editsText() const override { return isEditable(); }

  bool replaceText(int start, int end, const QString& text) override {
    if (!isEditable()) return false;
    const int length = static_cast<int>(text_.size());
    start = std::clamp(start, 0, length);
    end = end < 0 ? length : std::clamp(end, start, length);
    editor_.replace(start, end, text);
    afterInput();
    return true;
  }

  void inputMethodEvent(QInputMethodEvent& event) override {
    editor_.process(event);
    afterInput();
  }

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
      return transformTo().mapRect(editor_.caretRect().translated(-scroll_).adjusted(0, 0, 1, 0));
    }
    if (query != Qt::ImHints) return editor_.inputMethodQuery(query);
    const Qt::InputMethodHints secret = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    return (field().obscured ? secret : Qt::InputMethodHints(isSingleLine() ? Qt::ImhNone : Qt::ImhMultiLine)).toInt();
  }

  void afterInput() {
    followCaret_ = true;
    blinkFrom(0);
    markNeedsBuild();
    if (isEditable()) acceptEdit();
    tree().host().editingChanged();
  }

  void acceptEdit() {
    const QString typed = editor_.text();
    if (typed == text_) return;
    QString kept = limited(text_, isSingleLine() ? QString(typed).replace(u'\n', u' ') : typed, field().maxLength);
    if (field().filter) kept = field().filter(text_, kept);
    if (kept != typed) editor_.amendText(kept);
    if (std::exchange(text_, kept) == kept) return;
    if (field().controller) field().controller->setText(kept);
    if (field().onChanged) field().onChanged(kept);
  }

  bool showsCaret() const { return isEditable() && hasFocus() && FocusManager::of(tree()).isWindowActive(); }

  void blinkFrom(int phase) {
    blinkPhase_ = phase;
    markNeedsPaint();
    const bool goesOn = showsCaret() && phase < kBlinkPhases;
    blink_ = goesOn ? clock().after(kBlinkPhase, [this, phase] { blinkFrom(phase + 1); }) : Subscription();
  }

  TextEditor editor_;
  // The text as last accepted or given.
  QString text_;
  Color ink_;
  QPointF scroll_;
  double wheelRest_ = 0;
  bool followCaret_ = false;
  int blinkPhase_ = 0;
  Subscription blink_;
};

}  // namespace

Widget SelectableText::build(Context&) const {
  return EditableText{.field = {.maxLines = 0, .style = style}, .readOnlyText = text, .align = align};
}

NodePtr EditableText::createNode() { return std::make_unique<EditableNode>(); }

}  // namespace tavi
