#include "app/model/shell_intents.h"

#include "base/text.h"

namespace tavi {

QString ReflectionHandoff::prompt() const {
  QStringList blockers;
  for (const TaviDerailer derailer : checkIn.derailersHit) blockers.append(kDerailers.label(derailer).toLower());
  const QString protection = !checkIn.protectedTarget ? "not recorded" : *checkIn.protectedTarget ? "held" : "broke";
  return fmt(
      "Help me reflect on the work block I just captured. It felt {} out of 5. Blockers: {}. My protection target {}. "
      "Pressure felt {}. {} Ask one useful question at a time and help me understand what contributed to this block "
      "without over-interpreting it.",
      checkIn.rating, blockers.isEmpty() ? QString("none selected") : blockers.join(", "), protection,
      kStressPerceptions.id(checkIn.stressPerception).value_or("not recorded"),
      checkIn.note ? fmt("My note: \"{}\"", *checkIn.note) : QString("No note."));
}

}  // namespace tavi
