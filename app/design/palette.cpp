#include "app/design/palette.h"

#include <cmath>

namespace tavi {
namespace {

constexpr SurfacePalette kDarkSurfaces{
    .canvas = Color(0xFF161719),
    .canvasGlow = Color(0xFF212327),
    .surface = Color(0xFF212328),
    .surfaceRaised = Color(0xFF2B2D33),
    .line = Color(0x1AFFFFFF),
    .lineFaint = Color(0x0DFFFFFF),
    .glass = Color(0xA6212328),
    .glassSheen = Color(0x12FFFFFF),
    .glassEdge = Color(0x3DFFFFFF),
    .glassEdgeLow = Color(0x0AFFFFFF),
    .canvasOpacity = 0.52,
    .canvasGlowOpacity = 0.3,
    .ink = Color(0xFFECECEF),
    .inkSecondary = Color(0xFFA6A6AE),
    .inkTertiary = Color(0xFF6C6C75),
    .accent = Color(0xFF4C7DFF),
    .accentSoft = Color(0x244C7DFF),
    .accentStrong = Color(0xFF2E5BFF),
    .onAccent = Color(0xFFFFFFFF),
    .hover = Color(0x14FFFFFF),
};

constexpr SurfacePalette kLightSurfaces{
    .canvas = Color(0xFFF3F2ED),
    .canvasGlow = Color(0xFFFBFAF6),
    .surface = Color(0xFFFFFFFF),
    .surfaceRaised = Color(0xFFECEAF4),
    .line = Color(0x24211D36),
    .lineFaint = Color(0x14211D36),
    .glass = Color(0xCCFFFFFF),
    .glassSheen = Color(0x40FFFFFF),
    .glassEdge = Color(0x66FFFFFF),
    .glassEdgeLow = Color(0x14211D36),
    .canvasOpacity = 0.97,
    .canvasGlowOpacity = 0.9,
    .ink = Color(0xFF211D36),
    .inkSecondary = Color(0xFF56516E),
    .inkTertiary = Color(0xFF8B87A3),
    .accent = Color(0xFF001D7F),
    .accentSoft = Color(0x1F001D7F),
    .accentStrong = Color(0xFF001D7F),
    .onAccent = Color(0xFFFFFFFF),
    .hover = Color(0x0F211D36),
};

constexpr StatusPalette kDarkStatus{
    .lime = Color(0xFFA9E66B),
    .green = Color(0xFF76D289),
    .moss = Color(0xFF5F7D52),
    .amber = Color(0xFFFFAE00),
    .orange = Color(0xFFF05407),
    .track = Color(0xFF2A2C31),
};

constexpr StatusPalette kLightStatus{
    .lime = Color(0xFF55831E),
    .green = Color(0xFF1E8248),
    .moss = Color(0xFF5C7150),
    .amber = Color(0xFF8F6400),
    .orange = Color(0xFFBC4304),
    .track = Color(0xFFE7E5EF),
};

}  // namespace

const SurfacePalette& surfacePalette(Brightness brightness) {
  return brightness == Brightness::dark ? kDarkSurfaces : kLightSurfaces;
}

const StatusPalette& statusPalette(Brightness brightness) {
  return brightness == Brightness::dark ? kDarkStatus : kLightStatus;
}

SurfacePalette deriveSurfacePalette(SurfacePalette palette) {
  palette.glass = palette.glass.over(palette.canvas);
  palette.canvasOpacity = palette.canvasGlowOpacity = 1;
  palette.reducedTransparency = true;
  return palette;
}

TextStyle SurfacePalette::mono(const MonoOptions& options) const {
  return {
      .family = FontFamily::mono, .size = options.size.value_or(11.5), .color = options.color.value_or(inkSecondary)};
}

TextStyle SurfacePalette::monoLabel(const MonoOptions& options) const {
  return mono(options).with({.size = options.size.value_or(10.5), .weight = 500, .letterSpacing = 1.1});
}

SurfacePalette SurfacePalette::lerp(const SurfacePalette& other, double t) const {
  using P = SurfacePalette;
  P mixed{.canvasOpacity = std::lerp(canvasOpacity, other.canvasOpacity, t),
          .canvasGlowOpacity = std::lerp(canvasGlowOpacity, other.canvasGlowOpacity, t),
          .reducedTransparency = t < 0.5 ? reducedTransparency : other.reducedTransparency};
  for (const auto token : {&P::canvas, &P::canvasGlow, &P::surface, &P::surfaceRaised, &P::line, &P::lineFaint,
                           &P::glass, &P::glassSheen, &P::glassEdge, &P::glassEdgeLow, &P::ink, &P::inkSecondary,
                           &P::inkTertiary, &P::accent, &P::accentSoft, &P::accentStrong, &P::onAccent, &P::hover}) {
    mixed.*token = Color::lerp(this->*token, other.*token, t);
  }
  return mixed;
}

StatusPalette StatusPalette::lerp(const StatusPalette& other, double t) const {
  using P = StatusPalette;
  P mixed;
  for (const auto token : {&P::lime, &P::green, &P::moss, &P::amber, &P::orange, &P::track})
    mixed.*token = Color::lerp(this->*token, other.*token, t);
  return mixed;
}

TextStyle monoCaption(const MonoOptions& options) { return kDarkSurfaces.mono(options).with({.height = 1.6}); }

Color StatusPalette::of(TaviStateTint tint) const {
  switch (tint) {
    case TaviStateTint::clear: return lime;
    case TaviStateTint::restored: return green;
    case TaviStateTint::steady: return moss;
    case TaviStateTint::strained: return amber;
    case TaviStateTint::fragmented: return orange;
    case TaviStateTint::neutral: break;
  }
  return track;
}

}  // namespace tavi
