#include "platform/picture_sharing.h"

#include <QClipboard>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>

#include "base/channels/clipboard_image.h"
#include "base/files.h"
#include "platform/launcher.h"
#include "platform/linux/bus.h"

namespace tavi::platform {
namespace {

// A picture to share is for others to open: not private, unlike the app's own files.
constexpr int kSharedFileMode = 0644;

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kFileChooser[] = "org.freedesktop.portal.FileChooser";
constexpr char kRequest[] = "org.freedesktop.portal.Request";
constexpr unsigned kPortalChosen = 0;
constexpr unsigned kPortalCancelled = 1;

// What the portal's file chooser said: the paths for the files, in their order, or why there are none.
struct PortalAnswer {
  enum class Kind { chosen, cancelled, unanswered } kind = Kind::unanswered;
  QStringList paths;
};

// A file name as the portal takes it: bytes that end in a zero.
QByteArray portalBytes(const QString& text) { return text.toUtf8() + '\0'; }

QVariant portalNames(const std::vector<SharedFile>& files) {
  QDBusArgument names;
  names.beginArray(QMetaType::fromType<QByteArray>());
  for (const SharedFile& file : files) names << portalBytes(file.name);
  names.endArray();
  return QVariant::fromValue(names);
}

// The chooser answers on a request object whose path follows from our name on the bus and a token of ours; listening
// there before asking means that even an answer sent at once is heard. An older portal names another path in its
// reply, and is heard there.
Task<PortalAnswer> askPortal(const std::vector<SharedFile>& files, QString title) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) co_return PortalAnswer{};
  const QString token = QString("tavi%1").arg(QRandomGenerator::system()->generate());
  const QString sender = bus.baseService().mid(1).replace('.', '_');
  const QString expected = QString(kPortalPath) + "/request/" + sender + "/" + token;
  const Promise<QVariantList> response;
  const auto listen = [&](const QString& path) {
    return BusObject{bus, kPortal, path, kRequest}.onSignal(
        "Response", [response](const QVariantList& values) { response.resolve(values); });
  };
  const Subscription atExpected = listen(expected);

  QVariantMap options{{"handle_token", token}, {"files", portalNames(files)}};
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && folderExists(pictures)) options.insert("current_folder", portalBytes(pictures));
  const BusObject chooser{bus, kPortal, kPortalPath, kFileChooser};
  const Result<QVariantList> reply = co_await chooser.call("SaveFiles", {QString(), title, options});
  if (!reply) co_return PortalAnswer{};
  const QString handle = qdbus_cast<QDBusObjectPath>(reply->value(0)).path();
  Subscription atHandle;
  if (!handle.isEmpty() && handle != expected) atHandle = listen(handle);

  const QVariantList answer = co_await response.future();
  const unsigned code = answer.value(0).toUInt();
  if (code == kPortalCancelled) co_return PortalAnswer{.kind = PortalAnswer::Kind::cancelled};
  if (code != kPortalChosen) co_return PortalAnswer{};
  const QStringList uris = unwrapped(qdbus_cast<QVariantMap>(answer.value(1)).value("uris")).toStringList();
  PortalAnswer chosen{.kind = PortalAnswer::Kind::chosen};
  for (const QString& uri : uris) chosen.paths << QUrl(uri).toLocalFile();
  co_return chosen;
}

// A name in the folder that no file holds yet: "name.png", then "name-2.png" and on.
QString freePath(const QString& folder, const QString& name) {
  const qsizetype dot = name.lastIndexOf('.');
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString suffix = dot > 0 ? name.mid(dot) : QString();
  QString path = folder + "/" + name;
  for (int n = 2; fileExists(path) || folderExists(path); ++n)
    path = folder + "/" + stem + "-" + QString::number(n) + suffix;
  return path;
}

Result<> writeShared(const QString& path, const QByteArray& bytes) {
  if (const Result<> written = writeFileAtomically(path, bytes); !written) return written.error();
  return setFileMode(path, kSharedFileMode);
}

class DesktopPictureSharing final : public PictureSharing {
 public:
  DesktopPictureSharing(Messenger host, Launcher& launcher)
      : clipboardImage_(std::move(host), channels::clipboard_image::kName), launcher_(launcher) {}

  Task<bool> copyImage(QByteArray png) override {
    const ChannelReply reply =
        co_await clipboardImage_.invoke(channels::clipboard_image::writePng, QString::fromLatin1(png.toBase64()));
    co_return reply && reply->isTrue();
  }

  void copyText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }

  Task<Result<std::optional<QString>>> saveImage(QByteArray png, QString suggestedName) override {
    const auto path = co_await launcher_.chooseFileToSave("Save image", suggestedName);
    if (!path) co_return std::optional<QString>();
    if (const Result<> written = writeShared(*path, png); !written) co_return written.error();
    co_return path;
  }

  Task<Result<FilesShared>> shareFiles(std::vector<SharedFile> files, QString text) override {
    const QString title = files.size() == 1 ? "Save the card" : "Save the cards";
    QStringList paths;
    const PortalAnswer answer = co_await askPortal(files, title);
    if (answer.kind == PortalAnswer::Kind::cancelled) co_return FilesShared{};
    if (answer.kind == PortalAnswer::Kind::chosen) {
      paths = answer.paths;
      if (paths.size() != qsizetype(files.size()) || paths.contains(QString())) {
        co_return Error{"The file chooser gave no place on this computer for every file"};
      }
    } else {
      // No portal: the user picks a folder, and a file already there keeps its name.
      const std::optional<QString> folder = co_await launcher_.chooseFolder(title);
      if (!folder) co_return FilesShared{};
      for (const SharedFile& file : files) paths << freePath(*folder, file.name);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (const Result<> written = writeShared(paths[qsizetype(i)], files[i].bytes); !written) {
        co_return written.error();
      }
    }
    if (!text.isEmpty()) copyText(text);
    co_return FilesShared{
        .status = ShareStatus::success, .folder = parentFolder(paths.value(0)), .linkCopied = !text.isEmpty()};
  }

 private:
  MethodChannel clipboardImage_;
  Launcher& launcher_;
};

}  // namespace

std::unique_ptr<PictureSharing> systemPictureSharing(Messenger host, Launcher& launcher) {
  return std::make_unique<DesktopPictureSharing>(std::move(host), launcher);
}

}  // namespace tavi::platform
