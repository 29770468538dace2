#include "ui/text/text.h"

#include <cmath>

#include "ui/core/node.h"
#include "ui/input/input_target.h"
#include "ui/paint/canvas.h"
#include "ui/text/text_painter.h"
#include "ui/text/text_probe.h"

namespace tavi {
namespace {

// Italics, accents and tight line heights reach a little beyond a text's box.
constexpr double kGlyphOverhang = 0.25;

class ParagraphNode : public Node {
 public:
  bool cutsText() const { return painter_ && painter_->isTruncated(); }

 protected:
  QSizeF layOutText(const std::vector<TextRun>& runs, const Constraints& constraints, int maxLines, TextAlign align) {
    painter_.emplace(runs, TextLayoutOptions{constraints.maxWidth, maxLines, align});
    const QSizeF size = constraints.constrain({std::ceil(painter_->width()), painter_->height()});
    textOrigin_ = alignmentOf(align).place(painter_->size(), size);
    return size;
  }

  void paint(const PaintPass& pass, QPointF origin) override {
    painter_->paint(pass.canvas, origin + textOrigin_);
    paintChildren(pass, origin);
  }

  std::optional<double> baseline() const override { return painter_->baseline(); }
  bool hitsSelf() const override { return true; }

  QRectF ownInk() const override {
    return inflated(bounds() | QRectF(textOrigin_, painter_->size()), painter_->baseline() * kGlyphOverhang);
  }

  std::optional<TextPainter> painter_;
  QPointF textOrigin_;
};

class TextNode final : public NodeOf<Text, ParagraphNode> {
  void update(const Text* previous) override {
    const Text& now = widget();
    const TextStyle before = std::exchange(style_, inheritedTextStyle(*this).with(now.style));
    if (!previous || before != style_ || previous->text != now.text || previous->maxLines != now.maxLines ||
        previous->align != now.align) {
      markNeedsPaint();
    }
  }

  QSizeF performLayout(const Constraints& constraints) override {
    const QSizeF before = painter_ ? painter_->size() : QSizeF();
    const QSizeF size = layOutText({{widget().text, style_}}, constraints, widget().maxLines, widget().align);
    if (painter_->size() != before) markNeedsPaint();
    return size;
  }

  std::optional<SemanticsInfo> semantics() const override {
    return SemanticsInfo{.role = Role::text, .label = widget().text};
  }

  TextStyle style_;
};

// Its children are the spans' widgets and, over each link, a `Pressable` for the keyboard and screen readers.
class RichTextNode final : public NodeOf<RichText, ParagraphNode>, InputTarget {
  void update(const RichText*) override {
    Widgets children;
    childSpans_.clear();
    for (size_t i = 0; i < widget().spans.size(); ++i) {
      const Span& span = widget().spans[i];
      if (!span.widget && !span.onTap) continue;
      const Pressable link{
          .onPressed = span.onTap, .radius = 3, .wash = Color::transparent, .label = span.text, .role = Role::link};
      children.push_back(span.widget ? span.widget : link);
      childSpans_.push_back(static_cast<int>(i));
    }
    std::vector<Slot> slots;
    for (const Widget& child : children) slots.push_back({&child, slots.size()});
    setChildren(slots);
    markNeedsPaint();
  }

  QSizeF performLayout(const Constraints& constraints) override {
    const TextStyle base = inheritedTextStyle(*this).with(widget().style);
    std::vector<TextRun> runs;
    for (const Span& span : widget().spans) runs.push_back({span.text, base.with(span.style)});
    for (size_t i = 0; i < children().size(); ++i) {
      if (!widget().spans[childSpans_[i]].widget) continue;
      runs[childSpans_[i]].placeholder = children()[i]->layout({.maxWidth = constraints.maxWidth});
    }
    const QSizeF size = layOutText(runs, constraints, widget().maxLines, widget().align);
    for (size_t i = 0; i < children().size(); ++i) {
      const std::vector<QRectF> boxes = painter_->boxesOf(childSpans_[i]);
      const QRectF box = boxes.empty() ? QRectF(0, 0, 0, 0) : boxes.front();
      if (boxes.empty() || !runs[childSpans_[i]].placeholder) children()[i]->layout(Constraints::tight(box.size()));
      children()[i]->setOffset(textOrigin_ + box.topLeft());
    }
    return size;
  }

  std::optional<SemanticsInfo> semantics() const override {
    SemanticsInfo info{.role = Role::text};
    for (const Span& span : widget().spans) info.label += span.text;
    return info;
  }

  // A link's child covers its first line only; the rest of it is found here.
  const Span* linkAt(QPointF position) const {
    for (const int index : childSpans_) {
      for (const QRectF& box : painter_->boxesOf(index)) {
        if (widget().spans[index].onTap && box.contains(position - textOrigin_)) return &widget().spans[index];
      }
    }
    return nullptr;
  }

  InputTarget* input() override { return this; }
  bool takesTap(QPointF position) const override { return linkAt(position) != nullptr; }

  void tapUp(const PointerEvent& event) override {
    if (const Span* link = linkAt(event.position)) link->onTap();
  }

  std::optional<Cursor> cursorAt(QPointF position) const override {
    return linkAt(position) ? std::optional(Qt::PointingHandCursor) : std::nullopt;
  }

  std::vector<int> childSpans_;
};

}  // namespace

NodePtr Text::createNode() { return std::make_unique<TextNode>(); }

NodePtr RichText::createNode() { return std::make_unique<RichTextNode>(); }

Text oneLine(QString text, TextStyle style, TextAlign align) { return {std::move(text), style, 1, align}; }

Widget DefaultTextStyle::build(Context& context) const {
  return child | provide(inheritedTextStyle(context).with(style));
}

DefaultTextStyle textStyle(TextStyle style) { return {.style = style}; }

const TextStyle& inheritedTextStyle(const Context& context) {
  static const TextStyle kUnstyled;
  const auto* style = context.find<TextStyle>();
  return style ? *style : kUnstyled;
}

bool cutsItsText(const Node& node) {
  const auto* paragraph = dynamic_cast<const ParagraphNode*>(&node);
  return paragraph && paragraph->cutsText();
}

}  // namespace tavi
