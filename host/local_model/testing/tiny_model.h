#pragma once

#include <QString>

// A language model file small enough to write in a test, which the real runtime loads and runs.
//
// Its context holds 8192 tokens unless told otherwise. Its two layers barely touch what flows through them, so the next
// token depends on the last one alone, as this table says; any other token is followed by a random one. Its vocabulary
// is a handful of words and every byte.
//
//   " loop" → " round" → " loop" …                      never ends
//   " stop" → " done" → end of text
//   " user" → " reply" → "\n" → "USER" → ":" → " more" → end of turn
//   " coin" → " heads" or " tails", as likely → " coin" …
//   " ponder" → "<think>" → " hmm" → "</think>" → " done" → end of text
//
// So, followed greedily, a prompt that ends in "stop" gets " done", one that ends in "user" " reply\nUSER: more", and
// one that ends in a line break, as a chat template's prompt does, "USER: more".
namespace tavi::host {

enum class ChatTemplate { none, chatMarkup };

// Writes the model to the path; false when it cannot.
bool writeTinyModel(const QString& path, ChatTemplate chatTemplate = ChatTemplate::none, int contextTokens = 8192);

}  // namespace tavi::host
