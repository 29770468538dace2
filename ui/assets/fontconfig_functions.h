#pragma once

#include <fontconfig/fontconfig.h>

#include "base/lazy_library.h"

// Fontconfig's own functions, looked up in its library: past the two that ui/assets/font_matches.cpp stands in for.
// Qt's font database links the library, so opening it loads nothing new.
namespace tavi::font_matches {

inline LazyLibrary fontconfigLibrary("libfontconfig.so.1");

struct Fontconfig {
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, ConfigSubstitute);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, DefaultSubstitute);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, FontMatch);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, ConfigGetCurrent);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, ConfigGetFonts);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternCreate);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternDuplicate);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternDestroy);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternAdd);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternAddWeak);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternAddString);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternAddInteger);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternAddDouble);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternDel);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternObjectCount);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternHash);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternIterStart);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternIterNext);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternIterGetObject);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternIterValueCount);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternIterGetValue);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, ValueEqual);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternEqual);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, PatternGetString);
  TAVI_LAZY_MEMBER(fontconfigLibrary, Fc, NameUnparse);
};

inline const Fontconfig& fc() { return lazyTable<Fontconfig>(); }

}  // namespace tavi::font_matches
