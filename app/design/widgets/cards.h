#pragma once

#include "app/design/theme.h"
#include "ui/assets/icon.h"
#include "ui/decoration/box.h"

namespace tavi {

// The hairline of a glass surface, lighter at the top.
Border glassBorder(const SurfacePalette& palette);

// The frosted-glass panel. It adds no padding: `content | padding(18) | SurfaceCard{}`.
struct SurfaceCard {
  double radius = 12;
  std::optional<Border> border;  // In place of the glass border.
  std::optional<Color> fill;     // In place of the glass.
  bool highlight = false;
  // For a card that floats over content. Over the plain canvas a blur would not show, so none is spent on it.
  bool overContent = false;
  Widget child;

  Widget build(Context& context) const;
};

// Blurs what lies behind the child, unless transparency is reduced.
struct BackdropBlur {
  double sigma = 18;
  Widget child;

  Widget build(Context& context) const;
};

// A titled card of settings.
struct SettingsSection {
  Icon icon = Icon::settings;
  QString title;
  QString subtitle;
  Widget trailing;
  Widgets children;

  Widget build(Context& context) const;
};

// Stands in for a card whose data needs cloud sync.
struct SyncUnavailableCard {
  QString name;
  std::optional<QString> reason;
  Callback onShowWhatSyncAdds;

  Widget build(Context& context) const;
};

}  // namespace tavi
