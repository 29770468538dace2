#include "ui/text/text_editor.h"

#include <private/qwidgettextcontrol_p.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "ui/assets/fonts.h"
#include "ui/paint/canvas.h"
#include "ui/text/text_painter.h"

namespace tavi {
namespace {

constexpr double kScale = kTextOversampling;

}  // namespace

TextEditor::TextEditor() : document_(std::make_unique<QTextDocument>()) {
  // Laid out in the editor's own font rather than the application's, whose engine and fallbacks nothing else would ask
  // for.
  document_->setDefaultFont(oversampledFont({}));
  document_->setDocumentMargin(0);
}

TextEditor::~TextEditor() = default;

QWidgetTextControl& TextEditor::control() const {
  if (control_) return *control_;
  control_ = std::make_unique<QWidgetTextControl>(document_.get());
  // As the control gives a document that it makes itself.
  control_->setPalette(QApplication::palette("QWidgetTextControl"));
  control_->setAcceptRichText(false);
  control_->setDragEnabled(false);
  control_->setTextInteractionFlags(interaction_);
  control_->moveCursor(QTextCursor::End);
  return *control_;
}

void TextEditor::configure(const TextStyle& style, TextAlign align, bool wraps, bool editable) {
  interaction_ = editable ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse;
  if (control_) control_->setTextInteractionFlags(interaction_);
  QTextDocument& document = *document_;
  QTextOption option(align == TextAlign::start    ? Qt::AlignLeft
                     : align == TextAlign::center ? Qt::AlignHCenter
                                                  : Qt::AlignRight);
  option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setUseDesignMetrics(true);
  const QFont font = oversampledFont(style);
  const double lineHeight = TextPainter(" ", style).height();
  const QTextOption before = document.defaultTextOption();
  if (font == document.defaultFont() && lineHeight == lineHeight_ && before.wrapMode() == option.wrapMode() &&
      before.alignment() == option.alignment()) {
    return;
  }
  document.setDefaultTextOption(option);
  document.setDefaultFont(font);
  const QFontMetricsF metrics(font);
  lineHeight_ = lineHeight;
  leading_ = lineHeight - std::ceil(metrics.ascent() + metrics.descent() + std::max(0.0, metrics.leading())) / kScale;
  baseline_ = leading_ / 2 + metrics.ascent() / kScale;
  applyBlockFormat();
}

void TextEditor::applyBlockFormat() {
  QTextBlockFormat format;
  format.setLineHeight(leading_ * kScale, QTextBlockFormat::LineDistanceHeight);
  QTextCursor all(document_.get());
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(format);
  document_->clearUndoRedoStacks();
}

void TextEditor::setWidth(double width) {
  const double scaled = width < kUnbounded ? width * kScale : -1;
  if (document_->textWidth() != scaled) document_->setTextWidth(scaled);
}

QString TextEditor::text() const {
  return document_->toRawText().replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
}

void TextEditor::setText(const QString& text) {
  if (control_) {
    control_->setPlainText(text);
  } else {
    document_->setPlainText(text);
  }
  applyBlockFormat();
  if (control_) control_->moveCursor(QTextCursor::End);
}

void TextEditor::amendText(const QString& text) {
  QTextCursor cursor = control().textCursor();
  const qsizetype fromEnd = this->text().size() - cursor.position();
  cursor.joinPreviousEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
  cursor.setPosition(static_cast<int>(std::max<qsizetype>(0, text.size() - fromEnd)));
  control_->setTextCursor(cursor);
}

void TextEditor::replace(int start, int end, const QString& text) {
  QTextCursor cursor = control().textCursor();
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.insertText(text);
  control_->setTextCursor(cursor);
}

void TextEditor::clearSelection() {
  if (!control_) return;
  QTextCursor cursor = control_->textCursor();
  cursor.clearSelection();
  control_->setTextCursor(cursor);
}

bool TextEditor::isComposing() const { return control_ && control_->isPreediting(); }

bool TextEditor::process(QEvent& event) {
  event.accept();
  control().processEvent(&event);
  return event.isAccepted();
}

void TextEditor::processMouse(int type, QPointF position, Qt::KeyboardModifiers modifiers) {
  const QPointF at = (position - QPointF(0, leading_ / 2)) * kScale;
  QMouseEvent event(static_cast<QEvent::Type>(type), at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
  process(event);
}

QVariant TextEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  return control().inputMethodQuery(query, {});
}

int TextEditor::lineCount() const {
  const QTextDocument& document = *document_;
  document.size();  // Finishes the layout.
  int lines = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    lines += std::max(1, block.layout()->lineCount());
  }
  return lines;
}

double TextEditor::contentWidth() const { return document_->idealWidth() / kScale; }

QRectF TextEditor::caretRect() const {
  QWidgetTextControl& control = this->control();
  const QRectF caret = control.cursorRect(control.textCursor());
  return {caret.left() / kScale, caret.top() / kScale + leading_ / 2, 0, caret.height() / kScale};
}

double TextEditor::xOfPosition(int position) const {
  return document_->begin().layout()->lineAt(0).cursorToX(position) / kScale;
}

void TextEditor::paint(Canvas& canvas, const QRectF& visible, Color ink, Color selection) const {
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, ink.toQColor());
  context.clip = QTransform::fromScale(kScale, kScale).mapRect(inflated(visible, lineHeight_));
  if (control_ && control_->textCursor().hasSelection()) {
    QTextCharFormat format;
    format.setBackground(selection.toQColor());
    context.selections.push_back({control_->textCursor(), format});
  }
  canvas.save();
  canvas.translate(0, leading_ / 2);
  canvas.scale(1 / kScale);
  document_->documentLayout()->draw(&canvas.painter(), context);
  canvas.restore();
}

}  // namespace tavi
