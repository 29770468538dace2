#include "app/coach/local_model_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <QStorageInfo>

#include <cerrno>

#include "app/coach/routing.h"
#include "app/store/model_store_file.h"
#include "base/file_digest.h"
#include "base/files.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/service_settings.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::int64_t kQwenMinimumBytes = 209715200;
constexpr std::int64_t kGemmaMinimumBytes = 4294967296;
// The files of the two models at four bits: a little over a gigabyte for 2B parameters, about seven for 12B.
constexpr std::int64_t kQwenTypicalBytes = std::int64_t(3) << 29;
constexpr std::int64_t kGemmaTypicalBytes = std::int64_t(8) << 30;
constexpr char kGemmaVersion[] = "gemma-4-12b-it-q4";

using Phase = OfflineModelDownloadPhase;

Result<> writeAll(int descriptor, QByteArrayView bytes, const QString& path) {
  while (!bytes.isEmpty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), std::size_t(bytes.size()));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return lastFileError("write", path);
    bytes = bytes.sliced(written);
  }
  return {};
}

QString percentText(double progress) { return formatFixed(progress * 100, 1); }

// A file beyond this cannot be the model.
std::int64_t largestFileOf(const OfflineModelSpec& spec) { return 2 * std::max(spec.typicalBytes, spec.minimumBytes); }

bool isDiskFull(const Error& error) { return error.code == ENOSPC || error.code == EDQUOT; }

QString sizeText(std::int64_t bytes) { return formatFixed(double(bytes) / double(1 << 20), 1) + " MB"; }

}  // namespace

OfflineModelCatalogue OfflineModelCatalogue::standard() {
  return {.qwenDefault = {.profile = LocalModelProfile::qwenDefault,
                          .fileName = "qwen3_5_2b_q4.gguf",
                          .version = "qwen-3.5-2b-instruct-q4",
                          .downloadUrl = serviceSetting(ServiceSetting::offlineModelUrl),
                          .sha256 = serviceSetting(ServiceSetting::offlineModelSha256).toLower(),
                          .minimumBytes = kQwenMinimumBytes,
                          .typicalBytes = kQwenTypicalBytes,
                          .label = "QWEN 2B (default)"},
          .gemmaHighQualityBeta = {.profile = LocalModelProfile::gemmaHighQualityBeta,
                                   .fileName = "gemma_4_12b_q4.gguf",
                                   .version = kGemmaVersion,
                                   .minimumBytes = kGemmaMinimumBytes,
                                   .typicalBytes = kGemmaTypicalBytes,
                                   .label = "Gemma 4 12B (high quality beta)"}};
}

bool OfflineModelSpec::downloadable() const { return !trim(downloadUrl).isEmpty() && !sha256.isEmpty(); }

const OfflineModelSpec& OfflineModelCatalogue::operator[](LocalModelProfile profile) const {
  return profile == LocalModelProfile::gemmaHighQualityBeta ? gemmaHighQualityBeta : qwenDefault;
}

std::int64_t OfflineModelCatalogue::minimumBytesFor(const QString& version) const {
  return version == gemmaHighQualityBeta.version ? gemmaHighQualityBeta.minimumBytes : qwenDefault.minimumBytes;
}

ModelProfileSupport profileSupport(LocalModelProfile profile) {
  if (profile == LocalModelProfile::gemmaHighQualityBeta) return {false, "gemma_beta_android_only"};
  return {true, "non_mobile_platform"};
}

LocalModelFiles::LocalModelFiles(ModelStoreFile& settings, QString folder, OfflineModelCatalogue catalogue)
    : settings_(settings), folder_(std::move(folder)), catalogue_(std::move(catalogue)) {}

LocalModelProfile LocalModelFiles::activeProfile() const {
  return kLocalModelProfiles.fromId(settings_.valueOf(coach_settings::kModelProfile).as<QString>())
      .value_or(LocalModelProfile::qwenDefault);
}

const OfflineModelSpec& LocalModelFiles::resolveActiveSpec() {
  if (!activeProfileSupport().supported) {
    settings_.setValue(coach_settings::kModelProfile, kLocalModelProfiles.id(LocalModelProfile::qwenDefault));
    return catalogue_.qwenDefault;
  }
  return activeSpec();
}

OfflineModelStatus LocalModelFiles::readModelStatus() {
  using namespace coach_settings;
  const QString path = trim(settings_.valueOf(kModelPath).as<QString>().value_or(""));
  if (path.isEmpty()) return {};
  const auto file = fileStatus(path);
  if (!file || file->kind != FileStatus::Kind::file) {
    settings_.setValues({{kModelPath, Json::absent()}, {kModelDownloaded, false}});
    return {};
  }
  const QString version = settings_.valueOf(kModelVersion).as<QString>().value_or(activeSpec().version);
  if (version != activeSpec().version) return {};
  if (file->size < catalogue_.minimumBytesFor(version)) {
    settings_.setValues({{kModelPath, Json::absent()}, {kModelDownloaded, false}, {kModelVersion, Json::absent()}});
    return {};
  }
  return {.downloaded = true, .modelPath = path, .sizeBytes = file->size};
}

Task<Result<>> LocalModelFiles::adoptCopiedModel() {
  using namespace coach_settings;
  if (readModelStatus().downloaded || !isBlank(settings_.valueOf(kModelPath).as<QString>().value_or(""))) co_return {};
  const OfflineModelSpec spec = activeSpec();
  const QString path = copiedModelPath();
  const auto file = fileStatus(path);
  if (!file || file->kind != FileStatus::Kind::file) co_return Error{"No model file is at " + path + " yet."};
  if (file->size < spec.minimumBytes)
    co_return Error{"The file there is too small to be a valid on-device model (" + spec.label + ")."};
  if (!spec.sha256.isEmpty()) {
    const Error differs{"Model checksum mismatch: the file there is not " + spec.label + "."};
    const std::pair<QString, std::int64_t> copy{path, file->size};
    if (refusedCopy_ == copy) co_return differs;
    const auto digest = co_await fileSha256Hex(path);
    if (!digest || digest->compare(spec.sha256, Qt::CaseInsensitive) != 0) {
      refusedCopy_ = copy;
      logLine("[coach] {} is not the model that the profile names: its digest differs", path);
      co_return differs;
    }
  }
  settings_.setValues({{kModelPath, path}, {kModelDownloaded, true}, {kModelVersion, spec.version}});
  co_return {};
}

QString LocalModelFiles::partPathOf(const OfflineModelSpec& spec) const {
  return folder_ + '/' + spec.fileName + ".part";
}

Task<Result<>> LocalModelFiles::downloadOfflineModel(bool resume) {
  // Set before the first wait, so that a second press finds it.
  if (running_ || state_.value().phase == Phase::downloading) co_return {};
  running_ = true;
  struct Clear {
    LocalModelFiles& files;
    ~Clear() { files.running_ = files.pauseRequested_ = files.cancelRequested_ = false; }
  } clear{*this};
  co_return co_await download(resolveActiveSpec(), resume);
}

void LocalModelFiles::pauseDownload() {
  if (state_.value().phase == Phase::downloading) pauseRequested_ = true;
}

void LocalModelFiles::cancelDownload() {
  if (state_.value().phase == Phase::downloading) {
    cancelRequested_ = true;
    return;
  }
  (void)removeFile(partPathOf(activeSpec()));
  publish(OfflineModelDownloadState::cancelled());
}

// What one download has got so far.
struct LocalModelFiles::Transfer {
  std::int64_t received = 0;
  std::optional<std::int64_t> total;

  double progress() const { return total && *total > 0 ? clampTo(double(received) / double(*total), 0.0, 1.0) : 0; }
  OfflineModelDownloadState state(Phase phase, QString label) const {
    return {.phase = phase, .progress = progress(), .receivedBytes = received, .totalBytes = total, .label = label};
  }
};

Task<Result<>> LocalModelFiles::download(OfflineModelSpec spec, bool resume) {
  const QString url = trim(spec.downloadUrl);
  if (url.isEmpty()) co_return Error{"Offline model URL missing for " + spec.label + "."};
  if (spec.sha256.isEmpty()) co_return Error{"Offline model checksum missing for " + spec.label + "."};
  if (auto made = createFolder(folder_); !made) co_return made.error();
  const QString finalPath = folder_ + '/' + spec.fileName;
  const QString partPath = partPathOf(spec);
  pauseRequested_ = cancelRequested_ = false;
  publish({.phase = Phase::downloading, .label = resume ? "Resuming download..." : "Starting download..."});

  Transfer transfer;
  const auto fail = [&](Error error) -> Result<> {
    OfflineModelDownloadState failed = transfer.state(Phase::failed, "Download failed");
    failed.error = error.message;
    publish(std::move(failed));
    return error;
  };

  std::int64_t already = 0;
  if (const auto part = fileStatus(partPath)) already = part->size;
  const auto request = [&](std::int64_t from) {
    HttpRequest get{.url = url};
    if (from > 0) get.headers.add("Range", fmt("bytes={}-", from));
    return get;
  };
  auto stream = co_await http_.open(request(already));
  if (stream && stream->status() == 416) {
    if (auto removed = removeFile(partPath); !removed) co_return fail(removed.error());
    already = 0;
    stream = co_await http_.open(request(0));
  }
  if (!stream) co_return fail({stream.error().message});
  if (stream->status() != 200 && stream->status() != 206)
    co_return fail({fmt("Model download failed: HTTP {}", stream->status()), stream->status()});
  if (stream->status() == 200) already = 0;

  const auto length = parseInt(stream->headers().value("Content-Length").value_or(""));
  if (length && *length > 0) {
    if (already + *length > largestFileOf(spec))
      co_return fail({"The model file on offer is far larger than the model; download refused."});
    if (const QStorageInfo disk(folder_); disk.isValid() && disk.bytesAvailable() < *length + catalogue_.roomToSpare) {
      co_return fail({fmt("Not enough free space for the model: it needs {} and {} more to spare, and {} is free.",
                          sizeText(*length), sizeText(catalogue_.roomToSpare), sizeText(disk.bytesAvailable()))});
    }
  }
  auto file = FileDescriptor::open(partPath, O_WRONLY | O_CREAT | (already > 0 ? O_APPEND : O_TRUNC));
  if (!file) co_return fail(file.error());
  transfer.received = already;
  if (length && *length > 0) transfer.total = already + *length;
  publish(transfer.state(Phase::downloading, "Downloading model..."));

  for (;;) {
    auto chunk = co_await stream->read();
    if (!chunk) co_return fail({chunk.error().message});
    if (chunk->isEmpty()) break;
    if (cancelRequested_) {
      *file = FileDescriptor();
      (void)removeFile(partPath);
      publish(OfflineModelDownloadState::cancelled());
      co_return {};
    }
    if (pauseRequested_) {
      publish(transfer.state(Phase::paused, "Download paused"));
      co_return {};
    }
    if (auto written = writeAll(file->get(), *chunk, partPath); !written) {
      // A part that filled the disk would keep every later write from it.
      if (isDiskFull(written.error())) {
        *file = FileDescriptor();
        (void)removeFile(partPath);
      }
      co_return fail(written.error());
    }
    transfer.received += chunk->size();
    if (transfer.received > largestFileOf(spec)) {
      *file = FileDescriptor();
      (void)removeFile(partPath);
      co_return fail({"The model file on offer is far larger than the model; download refused."});
    }
    publish(transfer.state(Phase::downloading, "Downloading " + percentText(transfer.progress()) + "%"));
  }
  *file = FileDescriptor();
  stream = HttpFailure{};

  const auto digest = co_await fileSha256Hex(partPath);
  if (!digest) co_return fail(digest.error());
  if (digest->compare(spec.sha256, Qt::CaseInsensitive) != 0) {
    (void)removeFile(partPath);
    co_return fail({"Model checksum mismatch; download aborted."});
  }
  const std::int64_t size = fileStatus(partPath).value_or(FileStatus{}).size;
  if (size < spec.minimumBytes) {
    (void)removeFile(partPath);
    co_return fail({"Downloaded file is too small to be a valid on-device model (" + spec.label + ")."});
  }
  if (auto renamed = renameFile(partPath, finalPath); !renamed) co_return fail(renamed.error());
  using namespace coach_settings;
  settings_.setValues({{kModelPath, finalPath}, {kModelDownloaded, true}, {kModelVersion, spec.version}});
  publish({.phase = Phase::completed,
           .progress = 1.0,
           .receivedBytes = size,
           .totalBytes = size,
           .label = "Download complete"});
  co_return {};
}

}  // namespace tavi
