#pragma once

#include <QString>
#include <QStringList>

#include "app/model/declared_push.h"

// How each thing that a screen can hand to the coach presents itself.
namespace tavi {

enum class HandOffKind {
  week,
  move,
  changePlan,
  setPlan,
  pattern,
  divergence,
  yesterday,
  worthAThought,
  reading,
  stretch,
  pushOpen,
  pushReview,
  reflection,
  today,
};

struct HandOffTexts {
  QString kindLabel;    // A short heading.
  QString label;        // The button that starts the conversation.
  QString contextLine;  // What it is about; empty for a kind that has no such line.
  QStringList replies;  // Suggested first replies.
};

// `subject` is what the context line shows or is built around:
//
//   week, move, pattern, changePlan   the headline, title or plan
//   reading                           the label of the user's verdict
//   stretch                           its number of days
//   reflection                        the check-in's rating
HandOffTexts handOffTexts(HandOffKind kind, const QString& subject = {});

// Before the push's date while it has days left, and after it otherwise.
HandOffKind pushHandOffKind(const DeclaredPush& push, Date today);
HandOffTexts pushHandOffTexts(const DeclaredPush& push, Date today);

}  // namespace tavi
