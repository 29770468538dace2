#pragma once

#include <QString>

namespace tavi {

class FakeBackend;

// The backend offers wave 12 of the two-item wellbeing module, and the session it opens as `sessionId` takes its
// answers, its completion and its skip.
void offerWellbeingWave(FakeBackend& backend, const QString& sessionId);

}  // namespace tavi
