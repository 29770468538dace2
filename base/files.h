#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

#include "base/date_time.h"
#include "base/json.h"
#include "base/result.h"

// Files, synchronously, from any thread. An error's code is the errno.
namespace tavi {

inline constexpr int kPrivateFileMode = 0600;
inline constexpr int kPrivateFolderMode = 0700;

struct FileStatus {
  enum class Kind { file, folder, other };

  Kind kind;
  std::int64_t size;
  DateTime modified;
  int mode;  // The permission bits.
};

// These follow links. Nothing, or false, when there is no such entry or it cannot be reached.
std::optional<FileStatus> fileStatus(const QString& path);
bool fileExists(const QString& path);  // A regular file.
bool folderExists(const QString& path);

// The names in a folder, hidden ones included, sorted.
Result<QStringList> listFolder(const QString& path);

// An entry of a folder with what it is, read without walking the folder's path again for each entry.
struct FolderEntry {
  QString name;
  bool isLink = false;
  std::optional<FileStatus> status;  // Of what a link leads to; nothing when that cannot be reached.
};

// The same entries, in the same order. With `followLinks` false a link's own status is given.
Result<std::vector<FolderEntry>> listFolderEntries(const QString& path, bool followLinks = true);

Result<QByteArray> readFile(const QString& path);
Result<Json> readJsonFile(const QString& path);  // The code is 0 when the bytes were read but are not JSON.

// Creates the folder and its missing parents with mode 700. One that exists is left as it is.
Result<> createFolder(const QString& path);

// The same for a folder that the app keeps to itself: a link in its place is replaced by a folder, so that nothing is
// written where it leads, and the folder's mode is made 700.
Result<> createPrivateFolder(const QString& path);

// Replaces the file whole or not at all: a temporary file beside it, with mode 600 from the start, is written, synced
// and renamed. Creates the folder when it is missing.
Result<> writeFileAtomically(const QString& path, QByteArrayView bytes);
// The same for a text in pieces, written one after the other.
Result<> writeFileAtomically(const QString& path, std::span<const QByteArrayView> pieces);

// Adds to the end of the file, creating it with mode 600. Not synced.
Result<> appendToFile(const QString& path, QByteArrayView bytes);

Result<> setFileMode(const QString& path, int mode);
Result<> removeFile(const QString& path);  // Succeeds when there is none.

// Whether a rename is durable once made, or once a later `syncFolder` of its folder is: the renames of several files
// then wait for the disk together.
enum class FolderSync : bool { now, later };
Result<> renameFile(const QString& from, const QString& to, FolderSync sync = FolderSync::now);  // Replaces `to`.
// Makes the renames into the folder durable, where the file system can.
void syncFolder(const QString& folder);

// Texts only: neither looks at the disk.
QString parentFolder(const QString& path);
QString baseName(const QString& path);  // The last segment; slashes at the end are ignored.

// The error for `errno` after a call on `path`: "Cannot open /a/b: Permission denied".
Error lastFileError(const char* verb, const QString& path);

// Owns a file descriptor.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  FileDescriptor& operator=(FileDescriptor other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  ~FileDescriptor();

  // open(2) with O_CLOEXEC; a file that it creates has mode 600.
  static Result<FileDescriptor> open(const QString& path, int flags);

  int get() const { return descriptor_; }
  explicit operator bool() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
};

// writeFileAtomically in steps, so that a file can be written and synced before it is known to be wanted: `write`
// writes and syncs the temporary file, and `place` renames it into place. Until then the file there stays as it was,
// and a temporary file dropped unplaced is removed.
class StagedFile {
 public:
  static Result<StagedFile> write(const QString& path, std::span<const QByteArrayView> pieces);
  // `write` in two steps, for a text whose first pieces are made before the rest: `begin` writes them and keeps the
  // file open, `finish` writes the rest and syncs the whole. Meanwhile `syncSoFar` may wait for what is written to
  // reach the disk, so that the sync in `finish` has only the rest to wait for. Once it has failed, the file is not to
  // be placed: the sync after it need not report the same loss again.
  static Result<StagedFile> begin(const QString& path, std::span<const QByteArrayView> pieces);
  Result<> syncSoFar() const;
  Result<> finish(std::span<const QByteArrayView> pieces);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  ~StagedFile();

  // With `replaced`, the file that this one replaces is kept open there, so that the system frees its room once that
  // is closed rather than within the rename.
  Result<> place(FileDescriptor* replaced = nullptr, FolderSync sync = FolderSync::now);

 private:
  StagedFile(QString path, QString temporary) : path_(std::move(path)), temporary_(std::move(temporary)) {}

  QString path_;
  QString temporary_;    // Empty once placed.
  FileDescriptor file_;  // Open between `begin` and `finish`.
};

}  // namespace tavi
