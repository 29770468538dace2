#pragma once

#include <QDir>

#include <map>

#include "platform/folder_watcher.h"

namespace tavi::platform {

// Reports only the changes that a test announces. It must outlive its watches.
class FakeFolderWatcher final : public FolderWatcher {
 public:
  std::unique_ptr<FolderWatch> watch(const QString& root, std::optional<int>, OnChange onChange) override {
    if (!QDir(root).exists()) return nullptr;
    listeners_[root] = std::move(onChange);
    return std::make_unique<Watch>(*this, root);
  }

  void announce(const QString& root, const QString& relativePath) const {
    if (listeners_.contains(root)) listeners_.at(root)(relativePath);
  }

 private:
  class Watch final : public FolderWatch {
   public:
    Watch(FakeFolderWatcher& owner, QString root) : owner_(owner), root_(std::move(root)) {}
    ~Watch() override { owner_.listeners_.erase(root_); }
    bool isIntact() const override { return true; }

   private:
    FakeFolderWatcher& owner_;
    QString root_;
  };

  std::map<QString, OnChange> listeners_;
};

}  // namespace tavi::platform
