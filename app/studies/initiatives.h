#pragma once

#include <optional>
#include <set>
#include <vector>

#include "app/account/api_client.h"
#include "app/store/model_store_file.h"
#include "base/notifier.h"

// The changes that the user's organisation offers them, kept on this machine once seen, so that one the backend no
// longer lists is still shown as last read. The organisation is never told who read or adopted one.
namespace tavi {

struct InitiativeResult {
  DateTime scoredAtUtc;
  std::optional<double> value;
  std::optional<double> baselineValue;
  std::optional<double> delta;
  std::optional<QString> movement;
  QString outcome;
  std::optional<QString> withheldReason;
  QString basis;

  static std::optional<InitiativeResult> fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const InitiativeResult&) const = default;
};

struct Initiative {
  QString id;
  QString organisationName;
  QString title;
  QString change;
  QString summaryForCohort;
  std::optional<QString> orgReason;  // As written, blanks and all, when it is not blank.
  QString measureKey;
  QString measureUnit;
  QString direction;
  DateTime effectiveFromUtc;
  DateTime scoringStartUtc;
  DateTime scoringEndUtc;
  QString status;  // "published", "scored", "withdrawn", or one this version does not know.
  std::optional<DateTime> publishedToCohortUtc;
  std::optional<DateTime> withdrawnUtc;
  std::optional<InitiativeResult> result;

  static std::optional<Initiative> fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Initiative&) const = default;
};

enum class InitiativeReadState { unread, failed, noOrganisation, nonePublished, loaded };

class InitiativesApi {
 public:
  explicit InitiativesApi(ApiClient& api) : api_(api) {}

  // A malformed element is dropped and logged.
  Task<ApiResult<std::vector<Initiative>>> fetch();
  // Whether the user takes part in any study of an organisation.
  Task<ApiResult<bool>> hasOrganisation();

 private:
  ApiClient& api_;
};

inline constexpr char kInitiativeRecordsKey[] = "tavi_initiative_records";

// Every initiative ever listed, in the settings file. A row that this version cannot read, or that is not an
// initiative of an organisation, is kept as it is and written back after the known ones.
class InitiativeStore {
 public:
  explicit InitiativeStore(ModelStoreFile& settings) : settings_(settings) {}

  std::vector<Initiative> readAll();
  bool writeAll(const std::vector<Initiative>& initiatives);

 private:
  ModelStoreFile& settings_;
  JsonArray unreadRows_;
};

// First the first list, then those of the second whose id it does not hold.
std::vector<Initiative> mergeInitiatives(const std::vector<Initiative>& first, const std::vector<Initiative>& second);

struct InitiativeTimelineMark {
  QString label;  // "INITIATIVE" or "INITIATIVE WITHDRAWN"
  DateTime at;    // Local.
  QString title;

  bool operator==(const InitiativeTimelineMark&) const = default;
};

// Earliest first.
std::vector<InitiativeTimelineMark> initiativeTimelineMarks(const std::vector<Initiative>& initiatives);

// It and what it is given outlive its tasks.
class InitiativesModel final : public ChangeNotifier {
 public:
  InitiativesModel(InitiativesApi& api, ModelStoreFile& settings);

  InitiativeReadState readState() const { return readState_; }
  // The last listed first, then those that are no longer listed.
  const std::vector<Initiative>& initiatives() const { return initiatives_; }
  // Nothing until a read has gone through.
  const std::optional<std::set<QString>>& listedIds() const { return listedIds_; }
  bool loading() const { return loading_; }
  // All of them while nothing has been read.
  std::vector<Initiative> listedInitiatives() const;
  bool isListed(const QString& id) const { return !listedIds_ || listedIds_->contains(id); }

  // A call while one runs is dropped. It runs on though the view that asked has gone.
  Future<> refresh() { return tasks_.share(read()); }

 private:
  void loadStored();
  Task<> read();

  InitiativesApi& api_;
  InitiativeStore store_;
  InitiativeReadState readState_ = InitiativeReadState::unread;
  std::vector<Initiative> initiatives_;
  std::optional<std::set<QString>> listedIds_;
  bool loading_ = false;
  TaskScope tasks_;
};

}  // namespace tavi
