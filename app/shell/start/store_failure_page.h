#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "base/notifier.h"

namespace tavi {

// What is shown in place of the app when the journal did not open as usual, and what its buttons do.
struct StoreFailurePage {
  struct Action {
    QString label;
    Callback run;
  };

  QString title;
  QStringList paragraphs;
  QString path;
  std::vector<Action> actions;
};

// A database was set aside and a fresh one begun. `onContinue` runs once, however often the button is pressed.
StoreFailurePage storeReadFailurePage(const QString& quarantinedTo, Callback onContinue);

// The database could not be opened. No way leads from here into the app, and nothing here changes a file.
StoreFailurePage journalLockedPage(const QString& path, std::function<void(const QString&)> revealFile, Callback quit);

}  // namespace tavi
