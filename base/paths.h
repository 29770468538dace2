#pragma once

#include <QString>

// Where things lie. Each reads the environment afresh and creates nothing. TAVI_HOME moves all of them.
namespace tavi {

inline constexpr char kApplicationId[] = "one.korvia.korviaharbordeck";

// TAVI_HOME, else HOME. The agents' folders and `.korvia` lie under it.
QString userHomeDirectory();

// Whether TAVI_HOME is set.
bool isHomeOverridden();

// Where editors keep their data: XDG_CONFIG_HOME, or "Library/Application Support" under TAVI_HOME.
QString librarySupportDirectory();

// The app's home: its id under XDG_DATA_HOME, or under TAVI_HOME's "Library/Application Support".
QString homeDirectory();

// `korvia_tavi` in the app's home: the journal, the settings file, the launch log and the instance lock.
QString storeDirectory();

// `.korvia` in the user's home: what is shared with hooks and agents.
QString korviaDirectory();

// XDG_CONFIG_HOME and XDG_DATA_HOME with their defaults, for the desktop's own files. TAVI_HOME does not move these.
QString xdgConfigDirectory();
QString xdgDataDirectory();

}  // namespace tavi
