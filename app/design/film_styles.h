#pragma once

#include "ui/paint/text_style.h"

namespace tavi {

// The reveal film's own type and corners, beside the theme's `TypeSizes` and `CornerRadii`: `filmStyles().heading`.
// The film keeps its night ground whichever the brightness, so there is one set for both themes.
struct FilmStyles {
  // Headings, in the display face.
  TextStyle heading;       // 34: a scene's heading
  TextStyle chartHeading;  // 26: a fact's heading over its own chart
  TextStyle skyHeading;    // 22: the line under the sky
  TextStyle panelHeading;  // 30: the crossing's and the receipt's heading
  // Running text, in the sans face unless said.
  TextStyle body;         // 14.5, in mist: what a heading leads into
  TextStyle panelBody;    // 14, in mist: the crossing's caption
  TextStyle receiptLine;  // 14, in ink: a receipt's text
  TextStyle choice;       // 15, semibold, in ink: an option to pick, the day Tavi comes back
  TextStyle note;         // 13, in mist: a line under a heading, a switch's label
  TextStyle action;       // 13, semibold, in ink: an outlined way out
  TextStyle label;        // 12: a switch's or a segment's label, coloured where it is used
  TextStyle declaration;  // the serif face at 20, in ink: what the user chose
  TextStyle sheetTitle;   // the serif face at 15, in ink: the share sheet's title
  // Mono lines, in mist.
  TextStyle caption;       // 11.5, spaced: a fact's sub-line, the sky's caption
  TextStyle question;      // 13, spaced: the question a past day is asked
  TextStyle dayLabel;      // 11, spaced: a past day's date line
  TextStyle aside;         // 10.5, spaced: the lines under a caption
  TextStyle title;         // 10.5, spaced less: the film's title in its header
  TextStyle method;        // 10, spaced less: how a fact was read, where the import stands
  TextStyle evidence;      // 11, unspaced: where the user stands on an option
  TextStyle evidenceLead;  // 12, unspaced: the same under the declaration
  TextStyle detail;        // 11.5, unspaced and tall: the crossing's detail line
  TextStyle tag;           // 10, tall and lightly spaced: a receipt's label, "A PAIRING, NOT A CAUSE"
  TextStyle chip;          // 10: an arrival chip, a switch's state
  TextStyle sheetNote;     // 10, tall: a switch's state in the share sheet
  TextStyle cardFooter;    // 10.5: a share card's footer line
  // Corners beside the theme's own radii.
  double checkRadius = 4;       // the film's check box
  double sheetCheckRadius = 3;  // the share sheet's check box
  double choiceRadius = 10;     // an option to pick
};

const FilmStyles& filmStyles();

}  // namespace tavi
