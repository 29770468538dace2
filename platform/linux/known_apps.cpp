#include "platform/linux/known_apps.h"

#include <QStringList>

namespace tavi::platform {
namespace {

struct KnownApp {
  const char* id;
  const char* windowClasses;  // Lower case, separated by commas.
};

constexpr KnownApp kKnownApps[] = {
    {"com.apple.terminal",
     "gnome-terminal,gnome-terminal-server,org.gnome.terminal,kgx,org.gnome.console,org.gnome.ptyxis,konsole,yakuake,"
     "xfce4-terminal,mate-terminal,lxterminal,qterminal,terminator,tilix,guake,xterm,uxterm,urxvt,st-256color,foot"},
    {"com.mitchellh.ghostty", "ghostty"},
    {"com.github.wez.wezterm", "org.wezfurlong.wezterm"},
    {"net.kovidgoyal.kitty", "kitty"},
    {"org.alacritty", "alacritty"},
    {"co.zeit.hyper", "hyper"},
    {"org.tabby", "tabby"},
    {"com.microsoft.vscode", "code,code-oss,code - insiders,code-insiders,vscodium,codium"},
    {"com.todesktop.230313mzl4w4u92", "cursor"},
    {"com.exafunction.windsurf", "windsurf"},
    {"dev.zed.zed", "zed"},
    {"com.anthropic.claudefordesktop", "claude"},
    {"com.openai.codex", "codex"},
    {"com.tinyspeck.slackmacgap", "slack"},
    {"com.github.desktop", "github desktop,github-desktop"},
    {"com.figma.desktop", "figma-linux"},
    {"md.obsidian", "obsidian"},
    {"com.microsoft.teams", "teams,teams-for-linux,microsoft teams - preview"},
    {"com.hnc.discord", "discord"},
    {"us.zoom.xos", "zoom"},
    {"com.apple.mail", "thunderbird,thunderbird-esr,evolution,org.gnome.evolution,geary,kmail"},
    {"org.telegram.desktop", "telegramdesktop,telegram-desktop"},
    {"org.whispersystems.signal-desktop", "signal"},
    {"net.whatsapp.whatsapp", "whatsapp,whatsapp-for-linux"},
};

}  // namespace

QString appIdForWindowClass(const QString& windowClass) {
  QString name = windowClass.toLower();
  for (const auto& [id, windowClasses] : kKnownApps) {
    if (QString(windowClasses).split(',').contains(name)) return id;
  }
  if (name.startsWith("jetbrains-")) name.replace("jetbrains-", "com.jetbrains.");
  return name;
}

}  // namespace tavi::platform
