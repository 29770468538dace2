#pragma once

#include <QString>

#include <optional>

#include "base/enum_table.h"
#include "base/http_client.h"
#include "base/notifier.h"
#include "base/result.h"
#include "base/task.h"

namespace tavi {

class ModelStoreFile;

enum class LocalModelProfile { qwenDefault, gemmaHighQualityBeta };

inline constexpr auto kLocalModelProfiles = enumTable<LocalModelProfile>({
    {LocalModelProfile::qwenDefault, "qwenDefault"},
    {LocalModelProfile::gemmaHighQualityBeta, "gemmaHighQualityBeta"},
});

// A downloadable model file. Without an address it cannot be downloaded; with one, its digest is required.
struct OfflineModelSpec {
  LocalModelProfile profile = LocalModelProfile::qwenDefault;
  QString fileName;
  QString version;
  QString downloadUrl;
  QString sha256;  // Lower-case hexadecimal.
  std::int64_t minimumBytes = 0;
  // About how large the profile's own file is: an offer far beyond it cannot be the model.
  std::int64_t typicalBytes = 0;
  QString label;

  // Whether it has both, and so can be downloaded.
  bool downloadable() const;
};

// The two profiles' files. The default one is fetched from TAVI_OFFLINE_MODEL_URL and checked against
// TAVI_OFFLINE_MODEL_SHA256; the other is not offered on this platform.
struct OfflineModelCatalogue {
  OfflineModelSpec qwenDefault;
  OfflineModelSpec gemmaHighQualityBeta;
  // What a download leaves free on its disk, for the journal and the settings to be written.
  std::int64_t roomToSpare = std::int64_t(512) << 20;

  static OfflineModelCatalogue standard();
  const OfflineModelSpec& operator[](LocalModelProfile profile) const;
  // The least size of a sound file of that version.
  std::int64_t minimumBytesFor(const QString& version) const;
};

struct ModelProfileSupport {
  bool supported = false;
  QString reason;
};

ModelProfileSupport profileSupport(LocalModelProfile profile);

struct OfflineModelStatus {
  bool downloaded = false;
  std::optional<QString> modelPath;
  std::optional<std::int64_t> sizeBytes;

  bool operator==(const OfflineModelStatus&) const = default;
};

enum class OfflineModelDownloadPhase { idle, downloading, paused, completed, cancelled, failed };

struct OfflineModelDownloadState {
  OfflineModelDownloadPhase phase = OfflineModelDownloadPhase::idle;
  double progress = 0;
  std::int64_t receivedBytes = 0;
  std::optional<std::int64_t> totalBytes;
  QString label = "Idle";
  std::optional<QString> error;

  static OfflineModelDownloadState cancelled() {
    return {.phase = OfflineModelDownloadPhase::cancelled, .label = "Download cancelled"};
  }
  bool operator==(const OfflineModelDownloadState&) const = default;
};

// The local model's file in the app's home: which one is chosen, whether it is there and sound, and its download,
// which resumes from a partial file. Main thread only.
class LocalModelFiles {
 public:
  LocalModelFiles(ModelStoreFile& settings, QString folder,
                  OfflineModelCatalogue catalogue = OfflineModelCatalogue::standard());

  const QString& folder() const { return folder_; }
  LocalModelProfile activeProfile() const;
  const OfflineModelSpec& activeSpec() const { return catalogue_[activeProfile()]; }
  // Falls back to the default profile, and stores that, when the stored one is not offered here.
  const OfflineModelSpec& resolveActiveSpec();
  ModelProfileSupport activeProfileSupport() const { return profileSupport(activeProfile()); }

  // Clears the stored entries of a file that has gone or is too small.
  OfflineModelStatus readModelStatus();
  // Where a model copied by hand is looked for: the active profile's file name in the folder.
  QString copiedModelPath() const { return folder_ + '/' + activeSpec().fileName; }
  // While no model is stored, a file of the active profile's name put in the folder by hand is stored as the model
  // once it passes a download's checks: its size, and its digest when the profile has one. The error says why no
  // file was taken; a model already stored is no error.
  Task<Result<>> adoptCopiedModel();

  // One download at a time: a call while one runs returns at once. Progress, pause and failure are published in
  // `downloadState`; the error is also the result. A finished file replaces the model only once it is whole and
  // sound, so a failed update leaves a working model in place.
  Task<Result<>> downloadOfflineModel(bool resume = false);
  // Both take effect at the next chunk of a running download. Cancelling otherwise deletes the partial file.
  void pauseDownload();
  void cancelDownload();

  const ValueNotifier<OfflineModelDownloadState>& downloadState() const { return state_; }

 private:
  struct Transfer;

  Task<Result<>> download(OfflineModelSpec spec, bool resume);
  void publish(OfflineModelDownloadState state) { state_.set(std::move(state)); }
  QString partPathOf(const OfflineModelSpec& spec) const;

  ModelStoreFile& settings_;
  QString folder_;
  OfflineModelCatalogue catalogue_;
  ValueNotifier<OfflineModelDownloadState> state_;
  HttpClient http_;
  bool running_ = false;
  bool pauseRequested_ = false;
  bool cancelRequested_ = false;
  std::optional<std::pair<QString, std::int64_t>> refusedCopy_;  // Path and size, so that it is not read again.
};

}  // namespace tavi
