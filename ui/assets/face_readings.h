#pragma once

#include <QByteArray>

#include <vector>

// Qt adds a face from its bytes by having fontconfig read it (its characters, languages and names), about a tenth of a
// millisecond a face on the thread that adds it. The bundled faces can be read so ahead, on another thread, and Qt's
// reading of the very same face (the same bytes, index and name) then takes fontconfig's answer, once.
namespace tavi {

// A face as Qt is given it, and the name that Qt gives it when it is added.
struct FaceToRead {
  QByteArray bytes;
  QByteArray file;
};

namespace face_readings {

// Reads the faces on the calling thread and keeps what fontconfig makes of each, until it is taken or forgotten.
void readAhead(const std::vector<FaceToRead>& faces);

// Forgets the readings not taken.
void end();

// How many of Qt's readings were taken from those made ahead.
int taken();

}  // namespace face_readings
}  // namespace tavi
