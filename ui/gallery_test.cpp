#include <numbers>

#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

void nothing() {}

Widget section(const QString& title, const ControlStyle& style, Widgets children) {
  const TextStyle eyebrow{.family = FontFamily::mono, .size = 10.5, .letterSpacing = 1.1, .color = style.inkSecondary};
  return Column{.gap = 12, .cross = Cross::stretch}({Text{title, eyebrow}, std::move(children)}) |
         Box{.color = style.surface, .radius = 12, .border = Border{style.line}, .padding = 18};
}

Widget line(Widgets children) { return Wrap{.gap = 10, .runGap = 10, .children = std::move(children)}; }

Widget typeSection(const ControlStyle& style) {
  const QString sample = "A quiet morning, then three long sessions side by side, and a walk before the last review.";
  const RichText rich{{
      {"Mixed "},
      {"bold", {.weight = 700}},
      {", "},
      {"italic", {.italic = true}},
      {", "},
      {"code()", {.family = FontFamily::mono, .size = 12.5, .background = style.surfaceRaised}},
      {", "},
      {"struck", {.strikeThrough = true}},
      {", an icon "},
      {.widget = Glyph{Icon::sparkles, 14, style.accent}},
      {" and "},
      {"a link", {.color = style.accent, .underline = true}, nothing},
      {". <b>Markup</b> & all show as typed."},
  }};
  return section(
      "TYPE", style,
      {
          Text{"The week in review", {.family = FontFamily::display, .size = 30, .weight = 500, .height = 1.1}},
          Text{"Light headline, 26", {.size = 26, .weight = 300, .letterSpacing = -0.5}},
          line(each(std::vector{400, 500, 600, 700},
                    [](int weight) { return Text{fmt("Weight {}", weight), {.weight = weight}}; })),
          Row{.gap = 10,
              .cross = Cross::baseline,
              .children = each(std::vector{10.5, 11.0, 11.5, 12.5, 13.5, 18.0},
                               [](double size) { return Text{QString::number(size), {.size = size}}; })},
          Text{"A serif voice, for quotations.", {.family = FontFamily::serif, .size = 16, .italic = true}},
          rich,
          oneLine(sample, {.color = style.inkSecondary}),
          Text{sample + " " + sample, {.height = 1.5, .color = style.inkSecondary}, 2},
          SelectableText{"Selectable: " + sample, {.height = 1.5}},
      });
}

Widget buttonSection(const ControlStyle& style) {
  return section(
      "BUTTONS", style,
      {
          line({FilledButton{"Capture", Icon::check, nothing}, TonalButton{"Review", {}, nothing},
                OutlinedButton{"Not now", {}, nothing}, TextButton{"Skip", {}, nothing}}),
          line({FilledButton{"Disabled"}, OutlinedButton{"Disabled"},
                OutlinedButton{.label = "Compact", .icon = Icon::copy, .onPressed = nothing, .compact = true}}),
          line({IconButton{Icon::stepBack, "Back"},
                IconButton{.icon = Icon::play, .tooltip = "Play", .onPressed = nothing, .filled = true},
                IconButton{Icon::stepForward, "Forward", nothing}, Glyph{Icon::noticed, 20} | Badge{"3"} | padding(8)}),
      });
}

Widget choiceSection(const ControlStyle& style) {
  const auto ignore = [](auto) {};
  return section("CHOICES", style,
                 {
                     line({Switch{true, ignore}, Switch{false, ignore}, Switch{true}, Checkbox{true, ignore},
                           Checkbox{false, ignore}, Spinner{}}),
                     line({Chip{"Meetings", {}, true, nothing}, Chip{"Fatigue", {}, false, nothing},
                           Chip{"Unpack my week", Icon::sparkles, {}, nothing}}),
                     line({SegmentedControl{{"Today", "7 days", "30 days", "12 months"}, 1, ignore}}),
                     Slider{.value = 0.6, .onChanged = ignore},
                     Divider{},
                     ProgressBar{0.4},
                 });
}

Widget pictureSection(const ControlStyle& style) {
  using std::numbers::pi;
  const auto painter = [style](Canvas& canvas, QSizeF) {
    canvas.drawCircle({28, 28}, 24, stroked(style.line, 5));
    canvas.drawArc({4, 4, 48, 48}, -pi / 2, 1.4 * pi, stroked(style.accent, 5, Cap::round));
    drawText(canvas, "70", {.size = 15, .weight = 600, .color = style.ink}, {28, 28}, Alignment::center);
    const Path curve = Path().moveTo(72, 46).cubicTo({110, -10}, {130, 70}, {180, 14});
    canvas.drawPath(curve, {.color = style.inkTertiary, .strokeWidth = 0.8, .dash = {3, 3}});
    canvas.drawPath(curve.extract(0, curve.length() / 2), stroked(style.accent, 2, Cap::round));
    canvas.drawCircle(curve.pointAt(curve.length() / 2), 7, {.color = style.accent, .blur = 4});
  };
  const Gradient glow{.from = Alignment::topLeft, .to = Alignment::bottomRight, .colors = {style.accent, style.error}};
  const Shadow shadow{.color = Color::black.withAlpha(0.35), .offset = {0, 3}, .blur = 8};
  return section(
      "PICTURES", style,
      {
          line({CustomPaint{.width = 190, .height = 56, .painter = painter},
                Box{.width = 48, .height = 48, .gradient = glow} | clipped(14),
                Box{.width = 48, .height = 48, .color = style.surfaceRaised, .radius = 12, .shadows = {shadow}},
                Box{.width = 48, .height = 48, .radius = 8, .shadows = {{shadow.color, {0, 1}, 3, 0, true}}}}),
          Text{"Masked by a gradient", {.size = 18, .weight = 600}} | GradientMask{glow} | aligned(Alignment::left),
          line(eachIndex(24, [](int index) { return Glyph{static_cast<Icon>(index * 7), 18}; })),
      });
}

struct Gallery {
  TextController* name;
  TextController* secret;

  Widget build(Context& context) const {
    const ControlStyle& style = ControlStyle::of(context);
    const Widget fields = section(
        "FIELDS", style,
        {
            TextField{.controller = name, .label = "Project name", .autofocus = true},
            TextField{.controller = secret,
                      .label = "Token",
                      .error = "This token has expired.",
                      .obscured = true,
                      .trailing = IconButton{Icon::show, "Show", nothing}},
            TextField{.label = "Note", .hint = "What helped, or what pulled you off?", .minLines = 2, .maxLines = 6},
            TextField{.hint = "Give it a name", .look = FieldLook::underlined},
        });
    const auto column = [](Widgets children) {
      return Column{.gap = 16, .cross = Cross::stretch, .children = std::move(children)} | expanded();
    };
    return Row{.gap = 16, .cross = Cross::start}({
               column({typeSection(style)}),
               column({buttonSection(style), choiceSection(style)}),
               column({fields, pictureSection(style)}),
           }) |
           Box{.color = style.canvas, .padding = 20};
  }
};

TEST(Gallery, ShowsEveryControlInBothLooks) {
  struct Sheet {
    QString name;
    ControlStyle style;
    double pixelRatio;
  };
  for (const auto& [name, style, pixelRatio] :
       {Sheet{"light", {}, 1}, Sheet{"dark", ControlStyle::neutralDark(), 1.5}}) {
    TextController project("Harbour lights");
    TextController secret("open sesame");
    UiDriver ui(Gallery{&project, &secret} | Overlay{} | ControlTheme{style},
                {.size = {1280, 680}, .pixelRatio = pixelRatio});
    ui.press(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    ui.hover(byLabel("Forward"));
    ui.pump(700ms);
    EXPECT_TRUE(ui.has("Forward"));
    ui.saveScreenshot("ui-controls-" + name);

    Context& context = ui.contextOf("Skip");
    showSnackBar(context, {.message = "The plan is saved.", .actionLabel = "Undo"});
    showDialog(context,
               Dialog{.title = "Remove this project?",
                      .child = Text{"Its sessions stay in your record, without a name.", {.color = style.inkSecondary}},
                      .actions = {TextButton{"Cancel", {}, nothing}, FilledButton{"Remove", {}, nothing}}},
               {.blur = 6});
    ui.pump(200ms);
    ui.press(Qt::Key_Backtab);
    EXPECT_EQ(ui.focusedLabel(), "Remove");
    ui.saveScreenshot("ui-dialog-" + name);
  }
}

}  // namespace
}  // namespace tavi
