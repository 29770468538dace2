#pragma once

#include <optional>

#include "base/notifier.h"
#include "ui/core/widget.h"
#include "ui/input/focus.h"
#include "ui/paint/text_style.h"

namespace tavi {

// The text of a field, owned by a state. Notifies on every change, typed or set.
class TextController : public ChangeNotifier {
 public:
  explicit TextController(QString text = {}) : text_(std::move(text)) {}

  const QString& text() const { return text_; }
  // Puts the cursor at the end.
  void setText(QString text);
  void clear() { setText({}); }

 private:
  QString text_;
};

enum class FieldLook { outlined, underlined, bare };

// A field for plain text, as wide as allowed. The editing is Qt's own.
struct TextField {
  // Without one the field keeps its text to itself and tells only `onChanged`.
  TextController* controller = nullptr;
  // Above the field; also its name for screen readers.
  QString label;
  // The name of a field whose question stands elsewhere.
  QString name;
  QString hint;
  // Below the field; an error takes the helper's place.
  QString helper;
  QString error;
  // It grows from `minLines` to `maxLines` (0 is no limit), then scrolls.
  int minLines = 1;
  int maxLines = 1;
  // In UTF-16 units; 0 is no limit.
  int maxLength = 0;
  // Shows dots, and refuses to copy.
  bool obscured = false;
  bool enabled = true;
  bool autofocus = false;
  FocusHandle* focus = nullptr;
  FieldLook look = FieldLook::outlined;
  TextStyle style;
  // Inside the frame, after the text.
  Widget trailing;
  // Answers an edit with the text to keep.
  std::function<QString(const QString& before, const QString& after)> filter;
  // Sees keys before the editing does.
  KeyHandler onKey;
  std::function<void(const QString&)> onChanged;
  // On Enter. In a field of several lines Shift+Enter then breaks the line.
  Callback onSubmitted;
  static StatePtr createState();
};

// Text that can be selected and copied.
struct SelectableText {
  QString text;
  TextStyle style;
  TextAlign align = TextAlign::start;
  Widget build(Context& context) const;
};

}  // namespace tavi
