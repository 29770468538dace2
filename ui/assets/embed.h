#pragma once

// TAVI_EMBED(symbol, "path") makes a file under the dependencies' folder part of the library, and
// TAVI_EMBEDDED(symbol) gives its bytes without a copy. They cost nothing until they are read.
#define TAVI_EMBED(symbol, path)                                                                        \
  asm(".pushsection .rodata\n.balign 16\n.hidden tavi_" #symbol ", tavi_" #symbol "_end\ntavi_" #symbol \
      ":\n.incbin \"" path "\"\ntavi_" #symbol "_end:\n.popsection");                                   \
  extern "C" [[gnu::visibility("hidden")]] const char tavi_##symbol[], tavi_##symbol##_end[];

#define TAVI_EMBEDDED(symbol)            \
  QByteArray::fromRawData(tavi_##symbol, \
                          reinterpret_cast<qintptr>(tavi_##symbol##_end) - reinterpret_cast<qintptr>(tavi_##symbol))
