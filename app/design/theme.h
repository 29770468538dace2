#pragma once

#include "app/design/palette.h"
#include "ui/style/control_style.h"

namespace tavi {

// The type scale, in IBM Plex Sans. Body medium and small are in the secondary ink, the others in ink.
struct TextTheme {
  TextStyle displaySmall;    // 36
  TextStyle headlineLarge;   // 32
  TextStyle headlineMedium;  // 28, light
  TextStyle headlineSmall;   // 24
  TextStyle titleLarge;      // 22
  TextStyle titleMedium;     // 16, semibold
  TextStyle titleSmall;      // 14, medium
  TextStyle bodyLarge;       // 16
  TextStyle bodyMedium;      // 14: what all text inherits
  TextStyle bodySmall;       // 12
  TextStyle labelLarge;      // 14, medium
  TextStyle labelMedium;     // 12, medium
  TextStyle labelSmall;      // 11, medium
};

// Sizes of type off the scale, named by what they set: `Text{note, {.size = theme.type.caption}}`. A size alone
// leaves the rest of the style to the text around it.
struct TypeSizes {
  double compactBody = 13;   // running text in a card, a row or a sheet
  double caption = 12.5;     // a hint, a detail or a quote under a line, and a sheet's prose
  double small = 12;         // a chip's label, a log's outcome, a warning under a control
  double cardTitle = 15;     // the title of a card or a question
  double lead = 16;          // the line a panel or a choice leads with
  double reading = 18;       // a passage to read, in the serif face
  double cardBody = 13.5;    // a card's sentence, the title of a row in a card
  double footnote = 11.5;    // a footnote, a basis or a disclaimer under a card, a mono summary line
  double note = 11;          // an attribution, a note beside a row
  double body = 14;          // a line at the body's size whose style is set apart from the body's
  double leadIn = 14.5;      // the paragraph that opens a walk or a care card
  double question = 17;      // a question asked in full, a week's line in the serif face
  double code = 18;          // a code to type in, spaced out
  double plate = 19;         // a plate's text, in the serif face
  double headline = 22;      // a card's headline in the serif or display face, a large figure
  double quote = 24;         // the user's own words, quoted large in the serif face
  double figure = 26;        // a card's one large number or word
  double paneTitle = 28;     // the display face over a pane or over a card's window
  double monoBadge = 9.5;    // a mono badge, a row's small mono label
  double shareLine = 20;     // a line on a card made to be shared
  double shareMark = 16;     // the name of the program on a card made to be shared
  double shareWords = 44;    // the words of a card made to be shared, in the display face
  double shareTitle = 58;    // the display face at its largest, on a card made to be shared
  double moodWord = 10;      // the words on the mood map
  double monoHeader = 11;    // a day's or a plan's mono label
  double monoTag = 10;       // a card's or a marker's mono heading
  double monoDetail = 10.5;  // a mono detail line
  double monoTick = 9.5;     // the hours of a strip, a presence line
  double beatTick = 9;       // the months along the beat track
  double display = 34;       // the display face at its largest: a walk's heading, a beat's date
  double sheetTitle = 28;    // the display face over a sheet
  double sheetLead = 21;     // the display face opening a short sheet
};

// Corner radii: `Box{.radius = theme.radius.card}`.
struct CornerRadii {
  double card = 12;     // a card, a panel, a day's header
  double banner = 10;   // a banner, the mood map
  double control = 8;   // a field, a small framed row, a choice, a chart's panel
  double chip = 6;      // a chip, a bar's ends
  double pill = 14;     // a pill-shaped choice
  double picture = 16;  // a scene's frame
  double tab = 4;       // a tab's press area
  double mark = 3;      // a day's square, a stacked bar
  double badge = 4;     // a small framed badge beside a title
  double thinBar = 2;   // a thin bar's or a rail's ends, a small swatch
  double tile = 10;     // a rating's tile
};

// For running text and charts that are handed their styles as one bundle.
struct ProseStyles {
  Color ink;
  Color mutedInk;
  Color panel;
  Color rule;
  TextStyle labelStyle;
  TextStyle figureStyle;
  TextStyle bodyStyle;
  double blockSpacing = 12;
};

// Every colour and text style that a screen draws with: `theme.ink`, `theme.status.amber`, `theme.text.titleSmall`,
// `theme.monoLabel()`. Themes live as long as the process, so a painter or handler may capture one by reference.
struct Theme : SurfacePalette {
  Brightness brightness = Brightness::dark;
  StatusPalette status;
  TextTheme text;
  ProseStyles prose;
  ControlStyle controls;
  // The same in every theme, so a style made where no theme is at hand takes them as `Theme::type.caption`.
  static constexpr TypeSizes type{};
  static constexpr CornerRadii radius{};

  // The dark theme where none was given.
  static const Theme& of(const Context& context);

  bool isDark() const { return brightness == Brightness::dark; }

  // The display face, for a screen's one large heading.
  TextStyle display(double size) const;
};

const Theme& buildAppTheme(Brightness brightness, bool reduceTransparency = false);

// Gives the theme to everything below, the controls included.
struct Themed {
  const Theme& theme;
  Widget child;

  Widget build(Context& context) const;
};

// Gives that brightness's theme to everything below, and fades to the other when it changes.
struct FadingTheme {
  Brightness brightness;
  bool reduceTransparency = false;
  Widget child;

  Widget build(Context& context) const;
};

// The window's canvas with its soft glow, behind the child.
struct CanvasBackdrop {
  Widget child;

  Widget build(Context& context) const;
};

}  // namespace tavi
