#pragma once

#include "base/date_time.h"
#include "ui/core/widget.h"

namespace tavi {

class OrgStudiesModel;
struct OrgStudy;
struct StudyInstallation;

// "Claude Code" for "claude_code"; a type it does not know stands as it is.
QString studyToolLabel(const QString& toolType);
// Who has reported a collector version to the study, and who has not.
QString studyDevicesLine(const QList<StudyInstallation>& installations);

// The organisation studies the user is enrolled in, what each asks for and how to join or leave, and the purposes an
// organisation counts people in unless they object. Nothing at all while there is nothing of the kind, also before the
// first read. It keeps no state of its own: every control calls one operation of the model, which finishes even when
// the card has gone, and the card rebuilds when the model notifies.
struct OrgStudyCard {
  OrgStudiesModel* model = nullptr;

  static StatePtr createState();
};

}  // namespace tavi
