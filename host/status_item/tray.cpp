#include "host/status_item/tray.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>

#include "base/text.h"
#include "host/panels/panel_style.h"
#include "host/status_item/status_glyph.h"

namespace tavi::host {
namespace {

QIcon glyphIcon(bool marked) {
  QIcon icon;
  for (const int pixels : {16, 22, 24, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(statusGlyph(marked, pixels)));
  return icon;
}

// To a menu an ampersand is a mnemonic and a tab starts the shortcut.
QString menuText(const MenuEntry& entry) {
  return (entry.indented ? "    " : "") + collapseWhitespace(*entry.title).replace('&', "&&");
}

// The menu takes the panels' look, light or dark. Where the desktop keeps its own copy of the menu, it draws it.
QPalette menuPalette(bool dark) {
  QPalette palette = QGuiApplication::palette();
  if (!dark) return palette;
  const PanelStyle style{.dark = true};
  const QColor ground = style.background().toQColor();
  const QColor ink = style.primary().over(style.background()).toQColor();
  const QColor faint = style.secondary().faded(0.7).over(style.background()).toQColor();
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
    palette.setColor(role, ground);
  }
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Active, role, ink);
    palette.setColor(QPalette::Inactive, role, ink);
    palette.setColor(QPalette::Disabled, role, faint);
  }
  palette.setColor(QPalette::Light, style.separator().over(style.background()).toQColor());
  palette.setColor(QPalette::Shadow, Color::black.toQColor());
  return palette;
}

class QtTray final : public Tray {
 public:
  bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

  std::optional<QPoint> itemPlace() const override { return clickedAt_; }

  void setItem(const std::optional<TrayItem>& item) override {
    if (item) {
      if (!icon_) createIcon();
      if (!shown_ || shown_->marked != item->marked) icon_->setIcon(glyphIcon(item->marked));
      if (!shown_ || shown_->menu != item->menu) fillMenu(item->menu);
      if (!shown_ || shown_->dark != item->dark) menu_->setPalette(menuPalette(item->dark));
    }
    if (icon_) icon_->setVisible(item.has_value());
    shown_ = item;
  }

 private:
  // As late as can be, since Qt settles on a tray protocol here and at login the desktop may still be starting.
  void createIcon() {
    menu_.emplace();
    icon_.emplace();
    icon_->setToolTip("Korvia Tavi");
    icon_->setContextMenu(&*menu_);
    QObject::connect(&*icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
      clickedAt_ = QCursor::pos();
      if (reason != QSystemTrayIcon::Trigger) return;
      if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) return menu_->popup(QCursor::pos());
      clicks.notifyListeners();
    });
  }

  // The desktop keeps its own copy of the menu, so it cannot be built only when it opens.
  void fillMenu(const std::vector<MenuEntry>& entries) {
    menu_->clear();
    for (const MenuEntry& entry : entries) {
      auto* const action = new QAction(entry.title ? menuText(entry) : QString(), &*menu_);
      action->setSeparator(!entry.title);
      action->setEnabled(entry.action.has_value());
      action->setCheckable(entry.checked.has_value());
      action->setChecked(entry.checked.value_or(false));
      if (entry.action == MenuAction::quit) action->setShortcut(QKeyCombination(Qt::ControlModifier, Qt::Key_Q));
      QObject::connect(action, &QAction::triggered, [this, action, entry] {
        action->setChecked(entry.checked.value_or(false));  // The mark is the App's to change.
        if (entry.action) choices.emit(*entry.action);
      });
      menu_->addAction(action);
    }
  }

  std::optional<QMenu> menu_;
  std::optional<QSystemTrayIcon> icon_;
  std::optional<TrayItem> shown_;
  std::optional<QPoint> clickedAt_;
};

}  // namespace

std::unique_ptr<Tray> systemTray() { return std::make_unique<QtTray>(); }

}  // namespace tavi::host
