#include "app/shell/start/store_failure_page.h"

namespace tavi {
namespace {

Callback onlyOnce(Callback callback) {
  return [pending = std::make_shared<Callback>(std::move(callback))] {
    if (const Callback run = std::exchange(*pending, nullptr)) run();
  };
}

}  // namespace

StoreFailurePage storeReadFailurePage(const QString& quarantinedTo, Callback onContinue) {
  return {
      .title = "Your local data couldn't be read",
      .paragraphs = {"The file holding your journal wouldn't open — usually the aftermath of the app being force-quit "
                     "mid-write. It was set aside, not deleted, and Tavi is starting with a fresh journal."},
      .path = quarantinedTo,
      .actions = {{"Continue", onlyOnce(std::move(onContinue))}},
  };
}

StoreFailurePage journalLockedPage(const QString& path, std::function<void(const QString&)> revealFile, Callback quit) {
  return {
      .title = "Your journal is locked, not lost",
      .paragraphs = {"The key that unlocks your journal could not be read from the Keychain, so Tavi stopped rather "
                     "than start a new one. Your words have not been touched or moved.",
                     "This often clears on its own: log in fully, then open Tavi again. If you are running a build you "
                     "compiled yourself, try the copy in Applications instead."},
      .path = path,
      .actions = {{"Show the file", [path, reveal = std::move(revealFile)] { reveal(path); }},
                  {"Quit", std::move(quit)}},
  };
}

}  // namespace tavi
