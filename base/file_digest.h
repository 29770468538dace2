#pragma once

#include <QString>

#include "base/result.h"
#include "base/task.h"

namespace tavi {

// The SHA-256 of a file of any size, as 64 lower-case digits. It is read as a stream, on a thread of its own.
Task<Result<QString>> fileSha256Hex(QString path);

}  // namespace tavi
