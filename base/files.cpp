#include "base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <system_error>

#include "base/folder_listing.h"
#include "base/text.h"

namespace tavi {
namespace {

Result<> writeAll(const FileDescriptor& file, QByteArrayView bytes, const QString& path) {
  while (!bytes.isEmpty()) {
    const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) return lastFileError("write", path);
    if (written > 0) bytes = bytes.sliced(written);
  }
  return {};
}

// As many pieces at a time as the system takes.
Result<> writeAll(const FileDescriptor& file, std::span<const QByteArrayView> pieces, const QString& path) {
  std::vector<iovec> chunks;
  for (const QByteArrayView piece : pieces) {
    if (!piece.isEmpty()) chunks.push_back({const_cast<char*>(piece.data()), std::size_t(piece.size())});
  }
  for (std::span<iovec> left = chunks; !left.empty();) {
    ssize_t written = ::writev(file.get(), left.data(), int(std::min<std::size_t>(left.size(), IOV_MAX)));
    if (written < 0 && errno != EINTR) return lastFileError("write", path);
    for (; written > 0 && std::size_t(written) >= left.front().iov_len; left = left.subspan(1)) {
      written -= ssize_t(left.front().iov_len);
    }
    if (written > 0)
      left.front() = {static_cast<char*>(left.front().iov_base) + written, left.front().iov_len - written};
  }
  return {};
}

Result<FileDescriptor> createAndWrite(const QString& path, std::span<const QByteArrayView> pieces) {
  TAVI_TRY(removeFile(path));  // One left by a crash may have another mode.
  auto file = FileDescriptor::open(path, O_WRONLY | O_CREAT | O_EXCL);
  TAVI_TRY(file);
  TAVI_TRY(pieces.size() == 1 ? writeAll(*file, pieces.front(), path) : writeAll(*file, pieces, path));
  return file;
}

Result<> sync(const FileDescriptor& file, const QString& path) {
  if (::fsync(file.get()) != 0) return lastFileError("sync", path);
  return {};
}

}  // namespace

Error lastFileError(const char* verb, const QString& path) {
  const int code = errno;
  return {fmt("Cannot {} {}: {}", verb, path, std::generic_category().message(code)), code};
}

FileDescriptor::~FileDescriptor() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

Result<FileDescriptor> FileDescriptor::open(const QString& path, int flags) {
  FileDescriptor file(::open(qUtf8Printable(path), flags | O_CLOEXEC, kPrivateFileMode));
  if (!file) return lastFileError("open", path);
  return file;
}

namespace {

FileStatus statusOf(const struct stat& status) {
  using enum FileStatus::Kind;
  return FileStatus{
      .kind = S_ISREG(status.st_mode) ? file : (S_ISDIR(status.st_mode) ? folder : other),
      .size = status.st_size,
      .modified = DateTime::fromMicroseconds(status.st_mtim.tv_sec * 1'000'000 + status.st_mtim.tv_nsec / 1000),
      .mode = int(status.st_mode & 07777),
  };
}

}  // namespace

std::optional<FileStatus> fileStatus(const QString& path) {
  struct stat status{};
  if (::stat(qUtf8Printable(path), &status) != 0) return std::nullopt;
  return statusOf(status);
}

bool fileExists(const QString& path) {
  const auto status = fileStatus(path);
  return status && status->kind == FileStatus::Kind::file;
}

bool folderExists(const QString& path) {
  const auto status = fileStatus(path);
  return status && status->kind == FileStatus::Kind::folder;
}

Result<QStringList> listFolder(const QString& path) {
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(qUtf8Printable(path)), ::closedir);
  if (!folder) return lastFileError("list", path);
  QStringList names;
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.append(fromUtf8(name));
  }
  names.sort();
  return names;
}

Result<std::vector<FolderEntry>> listFolderEntries(const QString& path, bool followLinks) {
  auto listing = FolderListing::read(path);
  TAVI_TRY(listing);
  listing->readStatuses(0, listing->size(), followLinks);
  return (*std::move(listing)).take();
}

Result<FolderListing> FolderListing::read(const QString& path) {
  DIR* opened = ::opendir(qUtf8Printable(path));
  if (!opened) return lastFileError("list", path);
  FolderListing listing(std::shared_ptr<void>(opened, [](void* folder) { ::closedir(static_cast<DIR*>(folder)); }),
                        ::dirfd(opened));
  std::vector<std::pair<QString, std::string>> names;
  while (const dirent* entry = ::readdir(opened)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(fromUtf8(name), name);
  }
  std::ranges::sort(names, [](const auto& one, const auto& other) { return one.first < other.first; });
  listing.names_.reserve(names.size());
  listing.entries_.reserve(names.size());
  for (auto& [name, bytes] : names) {
    listing.entries_.emplace_back(std::move(name));
    listing.names_.push_back(std::move(bytes));
  }
  return listing;
}

void FolderListing::readStatuses(std::size_t begin, std::size_t end, bool followLinks) {
  for (std::size_t index = begin; index < end; ++index) {
    FolderEntry& entry = entries_[index];
    const char* name = names_[index].c_str();
    struct stat status{};
    if (::fstatat(descriptor_, name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entry.isLink = S_ISLNK(status.st_mode);
    if (!entry.isLink || !followLinks || ::fstatat(descriptor_, name, &status, 0) == 0) entry.status = statusOf(status);
  }
}

Result<QByteArray> readFile(const QString& path) {
  // Without O_NONBLOCK a named pipe in the file's place would wait for a writer for ever.
  const auto file = FileDescriptor::open(path, O_RDONLY | O_NONBLOCK);
  TAVI_TRY(file);
  QByteArray bytes;
  if (struct stat status{}; ::fstat(file->get(), &status) == 0) bytes.reserve(status.st_size);
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(file->get(), chunk, sizeof chunk);
    if (count == 0) return bytes;
    if (count < 0 && errno != EINTR) return lastFileError("read", path);
    if (count > 0) bytes.append(chunk, count);
  }
}

Result<Json> readJsonFile(const QString& path) {
  const auto bytes = readFile(path);
  TAVI_TRY(bytes);
  return Json::parse(*bytes);
}

Result<> createFolder(const QString& path) {
  if (folderExists(path)) return {};
  if (const QString parent = parentFolder(path); parent != path) TAVI_TRY(createFolder(parent));
  if (::mkdir(qUtf8Printable(path), kPrivateFolderMode) == 0) return {};
  const Error error = lastFileError("create", path);
  return folderExists(path) ? Result<>() : error;
}

Result<> createPrivateFolder(const QString& path) {
  struct stat status{};
  if (::lstat(qUtf8Printable(path), &status) == 0 && S_ISLNK(status.st_mode)) TAVI_TRY(removeFile(path));
  TAVI_TRY(createFolder(path));
  return setFileMode(path, kPrivateFolderMode);
}

Result<> writeFileAtomically(const QString& path, QByteArrayView bytes) {
  return writeFileAtomically(path, std::span(&bytes, 1));
}

Result<> writeFileAtomically(const QString& path, std::span<const QByteArrayView> pieces) {
  auto staged = StagedFile::write(path, pieces);
  TAVI_TRY(staged);
  return staged->place();
}

Result<StagedFile> StagedFile::write(const QString& path, std::span<const QByteArrayView> pieces) {
  auto staged = begin(path, pieces);
  TAVI_TRY(staged);
  TAVI_TRY(staged->finish({}));
  return staged;
}

Result<StagedFile> StagedFile::begin(const QString& path, std::span<const QByteArrayView> pieces) {
  static std::atomic<std::uint64_t> counter;
  TAVI_TRY(createFolder(parentFolder(path)));
  StagedFile staged(path, fmt("{}.tmp-{}", path, counter++));
  auto file = createAndWrite(staged.temporary_, pieces);
  TAVI_TRY(file);
  staged.file_ = *std::move(file);
  return staged;
}

Result<> StagedFile::syncSoFar() const {
  if (::fdatasync(file_.get()) != 0) return lastFileError("sync", temporary_);
  return {};
}

Result<> StagedFile::finish(std::span<const QByteArrayView> pieces) {
  TAVI_TRY(writeAll(file_, pieces, temporary_));
  TAVI_TRY(sync(file_, temporary_));
  file_ = FileDescriptor();
  return {};
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : path_(std::move(other.path_)), temporary_(std::exchange(other.temporary_, {})), file_(std::move(other.file_)) {}

StagedFile::~StagedFile() {
  if (!temporary_.isEmpty()) std::ignore = removeFile(temporary_);
}

Result<> StagedFile::place(FileDescriptor* replaced, FolderSync sync) {
  if (replaced) {
    if (auto file = FileDescriptor::open(path_, O_RDONLY | O_NONBLOCK | O_NOFOLLOW)) *replaced = *std::move(file);
  }
  TAVI_TRY(renameFile(temporary_, path_, sync));
  temporary_.clear();
  return {};
}

Result<> appendToFile(const QString& path, QByteArrayView bytes) {
  TAVI_TRY(createFolder(parentFolder(path)));
  const auto file = FileDescriptor::open(path, O_WRONLY | O_CREAT | O_APPEND);
  TAVI_TRY(file);
  return writeAll(*file, bytes, path);
}

Result<> setFileMode(const QString& path, int mode) {
  if (::chmod(qUtf8Printable(path), mode) != 0) return lastFileError("set the mode of", path);
  return {};
}

Result<> renameFile(const QString& from, const QString& to, FolderSync sync) {
  if (::rename(qUtf8Printable(from), qUtf8Printable(to)) != 0) return lastFileError("replace", to);
  // The rename has happened either way.
  if (sync == FolderSync::now) syncFolder(parentFolder(to));
  return {};
}

void syncFolder(const QString& folder) {
  // Some file systems cannot sync a folder.
  if (const auto opened = FileDescriptor::open(folder, O_RDONLY | O_DIRECTORY)) ::fsync(opened->get());
}

Result<> removeFile(const QString& path) {
  if (::unlink(qUtf8Printable(path)) != 0 && errno != ENOENT) return lastFileError("remove", path);
  return {};
}

QString parentFolder(const QString& path) {
  qsizetype end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const qsizetype slash = QStringView(path).first(end).lastIndexOf('/');
  return slash < 0 ? "." : path.first(std::max<qsizetype>(slash, 1));
}

QString baseName(const QString& path) {
  qsizetype end = path.size();
  while (end > 0 && path[end - 1] == '/') --end;
  const qsizetype slash = QStringView(path).first(end).lastIndexOf('/');
  return path.sliced(slash + 1, end - slash - 1);
}

}  // namespace tavi
