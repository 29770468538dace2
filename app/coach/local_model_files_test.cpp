#include "app/coach/local_model_files.h"

#include <QFileInfo>
#include <QStorageInfo>

#include "app/coach/routing.h"
#include "app/store/testing/scratch_store.h"
#include "base/crypto.h"
#include "base/files.h"
#include "base/testing/testing.h"
#include "tests/fakes/scripted_server.h"

namespace tavi {
namespace {

using Phase = OfflineModelDownloadPhase;

QByteArray modelBytes(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (int i = 0; i < size; ++i) bytes[i] = char(i * 7 % 251);
  return bytes;
}

// A file server that honours "Range: bytes=N-" unless told otherwise.
struct ModelServer {
  enum class Ranges { honour, ignore, refuse };

  ModelServer() {
    server.answerWith("GET /model.gguf", [this](const SeenRequest& request) {
      const QString range = request.headers.value("Range").value_or("");
      if (range.isEmpty() || ranges == Ranges::ignore) return HttpResponse{.status = 200, .body = content};
      if (ranges == Ranges::refuse) return HttpResponse{.status = 416};
      const qsizetype from = range.mid(6).chopped(1).toLongLong();
      return HttpResponse{.status = 206, .body = content.mid(from)};
    });
  }

  QString url() const { return server.url() + "/model.gguf"; }
  QStringList rangesAsked() const {
    QStringList seen;
    for (const SeenRequest& request : server.requests("GET /model.gguf"))
      seen.append(request.headers.value("Range").value_or("none"));
    return seen;
  }

  ScriptedServer server;
  QByteArray content = modelBytes(4096);
  Ranges ranges = Ranges::honour;  // What the next requests get.
};

class Downloads : public testing::Test {
 protected:
  OfflineModelCatalogue catalogue(QString digest = {}) const {
    OfflineModelCatalogue specs = OfflineModelCatalogue::standard();
    specs.qwenDefault.downloadUrl = server.url();
    specs.qwenDefault.sha256 = digest.isEmpty() ? sha256Hex(server.content) : digest;
    specs.qwenDefault.minimumBytes = 4096;
    specs.qwenDefault.typicalBytes = 4096;
    return specs;
  }
  LocalModelFiles& files(QString digest = {}) {
    files_.emplace(store.settings(), folder.path("offline_models"), catalogue(digest));
    return *files_;
  }
  Result<> download(LocalModelFiles& model, bool resume = false) { return waitFor(model.downloadOfflineModel(resume)); }
  QString finalPath() const { return folder.path("offline_models/qwen3_5_2b_q4.gguf"); }
  QString partPath() const { return finalPath() + ".part"; }
  QByteArray onDisk(const QString& path) const { return readFile(path).valueOr("missing"); }

  ScratchStore store;
  ScratchFolder folder;
  ModelServer server;
  std::optional<LocalModelFiles> files_;
};

TEST_F(Downloads, NeedAnAddressAndADigest) {
  LocalModelFiles unset(store.settings(), folder.path("offline_models"));
  const auto missing = download(unset);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "Offline model URL missing for QWEN 2B (default).");
  EXPECT_EQ(unset.downloadState().value(), OfflineModelDownloadState{});  // Nothing was published.

  OfflineModelCatalogue undigested = catalogue();
  undigested.qwenDefault.sha256.clear();
  LocalModelFiles unchecked(store.settings(), folder.path("offline_models"), undigested);
  EXPECT_FALSE(download(unchecked));
  EXPECT_EQ(server.server.count("GET /model.gguf"), 0);
  // Only a file with both is offered for download.
  EXPECT_FALSE(unset.activeSpec().downloadable());
  EXPECT_FALSE(unchecked.activeSpec().downloadable());
  EXPECT_TRUE(files().activeSpec().downloadable());
}

TEST_F(Downloads, FinishWithTheModelInPlaceAndItsEntriesStored) {
  LocalModelFiles& model = files();
  std::vector<OfflineModelDownloadState> seen;
  const Subscription watch = model.downloadState().listen([&] { seen.push_back(model.downloadState().value()); });
  ASSERT_TRUE(download(model));
  EXPECT_EQ(onDisk(finalPath()), server.content);
  EXPECT_FALSE(fileExists(partPath()));
  EXPECT_EQ(seen.front().label, "Starting download...");
  EXPECT_EQ(seen.back(), (OfflineModelDownloadState{.phase = Phase::completed,
                                                    .progress = 1.0,
                                                    .receivedBytes = 4096,
                                                    .totalBytes = 4096,
                                                    .label = "Download complete"}));
  EXPECT_TRUE(model.readModelStatus().downloaded);
  EXPECT_EQ(store.settings().valueOf(coach_settings::kModelVersion), Json("qwen-3.5-2b-instruct-q4"));
}

TEST_F(Downloads, ResumeAPartialFileByRange) {
  ASSERT_TRUE(createFolder(folder.path("offline_models")));
  ASSERT_TRUE(writeFileAtomically(partPath(), server.content.left(1000)));
  ASSERT_TRUE(download(files(), true));
  EXPECT_EQ(server.rangesAsked(), QStringList{"bytes=1000-"});
  EXPECT_EQ(onDisk(finalPath()), server.content);
}

TEST_F(Downloads, StartAgainWhenTheServerRefusesOrIgnoresTheRange) {
  for (const auto ranges : {ModelServer::Ranges::refuse, ModelServer::Ranges::ignore}) {
    server.server.forgetRequests();
    server.ranges = ranges;
    ASSERT_TRUE(writeFileAtomically(partPath(), "stale bytes of another file"));
    ASSERT_TRUE(download(files()));
    EXPECT_EQ(onDisk(finalPath()), server.content);
    EXPECT_EQ(server.rangesAsked().size(), ranges == ModelServer::Ranges::refuse ? 2 : 1);
    EXPECT_EQ(server.rangesAsked().last(), ranges == ModelServer::Ranges::refuse ? "none" : "bytes=27-");
  }
}

TEST_F(Downloads, RefuseAShortOrAlteredFileAndKeepTheGoodModel) {
  ASSERT_TRUE(download(files()));
  const QByteArray good = server.content;

  server.content = good.left(4095);  // Its digest is right, yet it is one byte short.
  auto shortFile = download(files(sha256Hex(server.content)));
  ASSERT_FALSE(shortFile);
  EXPECT_EQ(shortFile.error().message,
            "Downloaded file is too small to be a valid on-device model (QWEN 2B (default)).");

  server.content = modelBytes(4096).replace(0, 1, "!");
  auto altered = download(files(sha256Hex(good)));
  ASSERT_FALSE(altered);
  EXPECT_EQ(altered.error().message, "Model checksum mismatch; download aborted.");
  EXPECT_EQ(files_->downloadState().value().phase, Phase::failed);
  EXPECT_EQ(files_->downloadState().value().error, "Model checksum mismatch; download aborted.");

  EXPECT_EQ(onDisk(finalPath()), good);
  EXPECT_FALSE(fileExists(partPath()));
  EXPECT_TRUE(files_->readModelStatus().downloaded);

  server.server.answerOnce("GET /model.gguf", {}, 503);
  EXPECT_EQ(download(files()).error().message, "Model download failed: HTTP 503");
  EXPECT_EQ(onDisk(finalPath()), good);
}

TEST_F(Downloads, TakeAFileCopiedByHandOnceItPassesTheSameChecks) {
  using namespace coach_settings;
  ASSERT_TRUE(createFolder(folder.path("offline_models")));
  const QByteArray good = server.content;
  const QString digest = sha256Hex(good);
  const QString expected = folder.path("offline_models/qwen3_5_2b_q4.gguf");
  for (const auto& [copied, name, profileDigest, why] : {
           std::tuple{good, "qwen3_5_2b_q4.gguf", digest, QString()},
           {good.left(4095), "qwen3_5_2b_q4.gguf", QString(),
            "The file there is too small to be a valid on-device model (QWEN 2B (default))."},
           {modelBytes(5000), "qwen3_5_2b_q4.gguf", QString(), QString()},
           {modelBytes(5000), "qwen3_5_2b_q4.gguf", digest,
            "Model checksum mismatch: the file there is not QWEN 2B (default)."},
           {good, "another.gguf", digest, "No model file is at " + expected + " yet."},
       }) {
    const bool taken = why.isEmpty();
    ASSERT_TRUE(store.settings().setValues(
        {{kModelPath, Json::absent()}, {kModelDownloaded, Json::absent()}, {kModelVersion, Json::absent()}}));
    const QString path = folder.path("offline_models/") + name;
    ASSERT_TRUE(writeFileAtomically(path, copied));
    OfflineModelCatalogue specs = catalogue();
    specs.qwenDefault.sha256 = profileDigest;
    files_.emplace(store.settings(), folder.path("offline_models"), specs);
    EXPECT_EQ(files_->copiedModelPath(), expected);
    const Result<> adopted = waitFor(files_->adoptCopiedModel());
    EXPECT_EQ(adopted ? QString() : adopted.error().message, why);
    const OfflineModelStatus status = files_->readModelStatus();
    EXPECT_EQ(status.downloaded, taken) << name << " of " << copied.size() << " bytes";
    if (taken) {
      EXPECT_EQ(status.modelPath, path);
      EXPECT_EQ(store.settings().valueOf(kModelVersion), Json("qwen-3.5-2b-instruct-q4"));
    }
    ASSERT_TRUE(removeFile(path));
  }
}

TEST_F(Downloads, RefuseAFileFarLargerThanTheModelOrOneTheDiskCannotHoldBeforeWritingIt) {
  server.content = modelBytes(2 * 4096 + 1);
  auto tooLarge = download(files(sha256Hex(server.content)));
  ASSERT_FALSE(tooLarge);
  EXPECT_EQ(tooLarge.error().message, "The model file on offer is far larger than the model; download refused.");
  EXPECT_FALSE(QFileInfo::exists(partPath()));

  server.content = modelBytes(4096);
  OfflineModelCatalogue specs = catalogue();
  specs.roomToSpare = QStorageInfo(folder.path()).bytesTotal();
  files_.emplace(store.settings(), folder.path("offline_models"), specs);
  auto noRoom = download(*files_);
  ASSERT_FALSE(noRoom);
  EXPECT_TRUE(noRoom.error().message.startsWith("Not enough free space for the model")) << noRoom.error().message;
  EXPECT_FALSE(QFileInfo::exists(partPath()));
  EXPECT_EQ(files_->downloadState().value().phase, Phase::failed);
}

// The standard profile's own file, a little over a gigabyte, is well within the bound.
TEST(OfflineModelCatalogue, BoundsAnOfferByTheModelsOwnSizeNotItsLeast) {
  const OfflineModelSpec& spec = OfflineModelCatalogue::standard().qwenDefault;
  EXPECT_GE(spec.typicalBytes, std::int64_t(1200) << 20);
  EXPECT_GT(spec.typicalBytes, spec.minimumBytes);
}

TEST_F(Downloads, DropThePartWhenTheDiskIsFull) {
  ASSERT_TRUE(createFolder(folder.path("offline_models")));
  ASSERT_TRUE(QFile::link("/dev/full", partPath()));
  auto full = download(files());
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().message, "Cannot write " + partPath() + ": No space left on device");
  EXPECT_FALSE(QFileInfo(partPath()).isSymLink());
  EXPECT_FALSE(fileExists(finalPath()));
}

TEST_F(Downloads, StartOnceForTwoQuickPresses) {
  LocalModelFiles& model = files();
  TaskScope scope;
  const Future<Result<>> first = scope.share(model.downloadOfflineModel());
  const Future<Result<>> second = scope.share(model.downloadOfflineModel());
  EXPECT_TRUE(waitFor(second));
  EXPECT_TRUE(waitFor(first));
  EXPECT_EQ(server.server.count("GET /model.gguf"), 1);
  EXPECT_EQ(onDisk(finalPath()), server.content);
}

TEST_F(Downloads, PauseKeepingThePartAndCancelDroppingIt) {
  LocalModelFiles& model = files();
  const Promise<> held = server.server.hold("GET /model.gguf");
  TaskScope scope;
  Future<Result<>> running = scope.share(model.downloadOfflineModel());
  ASSERT_TRUE(waitUntil([&] { return server.server.count("GET /model.gguf") == 1; }));
  model.pauseDownload();
  held.resolve();
  ASSERT_TRUE(waitFor(running));
  EXPECT_EQ(model.downloadState().value().label, "Download paused");
  EXPECT_TRUE(fileExists(partPath()));
  EXPECT_FALSE(fileExists(finalPath()));

  model.cancelDownload();
  EXPECT_FALSE(fileExists(partPath()));
  EXPECT_EQ(model.downloadState().value(), OfflineModelDownloadState::cancelled());
}

}  // namespace
}  // namespace tavi
