#pragma once

#include "base/json.h"

namespace tavi {

class JsonScanner;

// The session object in a chat file, cut down to the members that are counted, so without any of its texts. A ".jsonl"
// file is a log of changes, and is replayed. Null when the file cannot be read.
Json readChatSessionOutline(const QString& path, JsonScanner& scanner);

}  // namespace tavi
