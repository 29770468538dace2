#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include "base/lazy_library.h"

// FreeType's own functions, looked up in its library, for the faces that the widget layer opens itself. Qt's font
// engine links the library, so opening it loads nothing new.
namespace tavi::freetype {

inline LazyLibrary freetypeLibrary("libfreetype.so.6");

struct FreeType {
  TAVI_LAZY_MEMBER(freetypeLibrary, FT_, Init_FreeType);
  TAVI_LAZY_MEMBER(freetypeLibrary, FT_, Done_FreeType);
  TAVI_LAZY_MEMBER(freetypeLibrary, FT_, Property_Set);
  TAVI_LAZY_MEMBER(freetypeLibrary, FT_, New_Memory_Face);
  TAVI_LAZY_MEMBER(freetypeLibrary, FT_, New_Face);
  TAVI_LAZY_MEMBER(freetypeLibrary, FT_, Done_Face);
  TAVI_LAZY_MEMBER(freetypeLibrary, FT_, Set_Char_Size);
  TAVI_LAZY_MEMBER(freetypeLibrary, FT_, Set_Transform);
  TAVI_LAZY_MEMBER(freetypeLibrary, FT_, Load_Glyph);
  TAVI_LAZY_MEMBER(freetypeLibrary, FT_, Render_Glyph);
};

inline const FreeType& functions() { return lazyTable<FreeType>(); }

}  // namespace tavi::freetype
