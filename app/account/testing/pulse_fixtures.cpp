#include "app/account/testing/pulse_fixtures.h"

#include <QUrl>

#include "base/testing/testing.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {

void offerWellbeingWave(FakeBackend& backend, const QString& sessionId) {
  backend.answer("GET /api/pulse/due", R"({"due": true, "waveId": 12, "instrument": "who5"})"_json);
  backend.answer("GET /api/pulse/modules", R"({"modules": [{"key": "who5", "name": "Wellbeing",
      "prompt": "Over the last two weeks", "attribution": "Adapted from a public questionnaire.",
      "items": [{"id": 1, "text": "I have felt cheerful and in good spirits."},
                {"id": 2, "text": "I woke up feeling fresh and rested."}],
      "responseOptions": [{"label": "At no time", "value": 0}, {"label": "Some of the time", "value": 2},
                          {"label": "All of the time", "value": 5}]}]})"_json);
  backend.answer("POST /api/pulse/sessions", JsonObject{{"sessionId", sessionId}, {"instrument", "who5"}});
  const QString session = "POST /api/pulse/sessions/" + QString::fromLatin1(QUrl::toPercentEncoding(sessionId));
  backend.answer(session + "/answers", R"({"answered": 1})"_json);
  backend.answer(session + "/complete", {});
  backend.answer(session + "/skip", {});
}

}  // namespace tavi
