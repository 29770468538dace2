#include <sys/inotify.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "platform/folder_watcher.h"

namespace tavi::platform {
namespace {

constexpr std::uint32_t kEvents =
    IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_DELETE | IN_MOVE | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

class InotifyWatch final : public FolderWatch {
 public:
  InotifyWatch(int descriptor, QString root, std::optional<int> maxDepth, FolderWatcher::OnChange onChange)
      : descriptor_(descriptor),
        notifier_(descriptor, QSocketNotifier::Read),
        root_(std::move(root)),
        maxDepth_(maxDepth),
        onChange_(std::move(onChange)) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { readEvents(); });
    follow(Folder{}, Files::known);
  }

  ~InotifyWatch() override {
    notifier_.setEnabled(false);
    ::close(descriptor_);
  }

  bool isIntact() const override { return intact_; }
  bool isEmpty() const { return folders_.empty(); }

 private:
  struct Folder {
    QString prefix;  // Relative to the root: empty, or ending in "/".
    int depth = 0;
  };

  // Files may land in a new folder before its watch does, so they are reported from its listing.
  enum class Files { known, report };

  void follow(const Folder& folder, Files files) {
    const QString path = root_ + u'/' + folder.prefix;
    const int watch = ::inotify_add_watch(descriptor_, QFile::encodeName(path).constData(), kEvents);
    if (watch < 0) {
      if (errno == ENOSPC || errno == ENOMEM) intact_ = false;
      return;
    }
    folders_[watch] = folder;
    if (files == Files::known && !hasRoomBelow(folder)) return;

    const QDir::Filters kinds = files == Files::report ? QDir::Dirs | QDir::Files : QDir::Dirs;
    QDirIterator entries(path, kinds | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    while (entries.hasNext()) {
      const QFileInfo entry = entries.nextFileInfo();
      if (entry.isDir())
        followChild(folder, entry.fileName(), files);
      else
        onChange_(folder.prefix + entry.fileName());
    }
  }

  void followChild(const Folder& parent, const QString& name, Files files) {
    if (hasRoomBelow(parent)) follow({parent.prefix + name + u'/', parent.depth + 1}, files);
  }

  bool hasRoomBelow(const Folder& folder) const { return !maxDepth_ || folder.depth < *maxDepth_; }

  void readEvents() {
    std::array<char, 16 * 1024> buffer;
    const ssize_t size = ::read(descriptor_, buffer.data(), buffer.size());
    for (ssize_t at = 0; at < size;) {
      inotify_event event;
      std::memcpy(&event, buffer.data() + at, sizeof event);
      const char* name = buffer.data() + at + sizeof event;
      handle(event.wd, event.mask, event.len > 0 ? QFile::decodeName(name) : QString());
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }

  void handle(int watch, std::uint32_t mask, const QString& name) {
    if (mask & IN_Q_OVERFLOW) intact_ = false;
    const auto found = folders_.find(watch);
    if (found == folders_.end()) return;
    const Folder folder = found->second;

    if (folder.depth == 0 && (mask & (IN_IGNORED | IN_MOVE_SELF))) intact_ = false;
    if (mask & IN_IGNORED) folders_.erase(found);
    if (name.isEmpty()) return;

    if (!(mask & IN_ISDIR))
      onChange_(folder.prefix + name);
    else if (mask & (IN_CREATE | IN_MOVED_TO))
      followChild(folder, name, Files::report);
  }

  int descriptor_;
  QSocketNotifier notifier_;
  QString root_;
  std::optional<int> maxDepth_;
  FolderWatcher::OnChange onChange_;
  std::unordered_map<int, Folder> folders_;
  bool intact_ = true;
};

class InotifyFolderWatcher final : public FolderWatcher {
 public:
  std::unique_ptr<FolderWatch> watch(const QString& root, std::optional<int> maxDepth, OnChange onChange) override {
    const int descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) return nullptr;
    auto watch = std::make_unique<InotifyWatch>(descriptor, root, maxDepth, std::move(onChange));
    if (watch->isEmpty()) return nullptr;
    return watch;
  }
};

}  // namespace

std::unique_ptr<FolderWatcher> systemFolderWatcher() { return std::make_unique<InotifyFolderWatcher>(); }

}  // namespace tavi::platform
