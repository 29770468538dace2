#pragma once

#include <functional>
#include <vector>

#include "app/account/api_client.h"
#include "app/account/usage/usage_analytics.h"
#include "base/enum_table.h"
#include "base/notifier.h"

// Questions, bug reports and ideas that the user sends from the app, and this installation's list of them.
namespace tavi {

// Names the app in every support and integration call; the backend reads it.
inline constexpr char kSupportFrontendId[] = "korvia-tavi-macos";

enum class SupportRequestType { bug, idea, question };
inline constexpr auto kSupportRequestTypes = enumTable<SupportRequestType>({
    {SupportRequestType::bug, "bug", "Bug"},
    {SupportRequestType::idea, "idea", "Idea"},
    {SupportRequestType::question, "question", "Question"},
});

// Open unless shipped or closed; a status that the app does not know yet is kept as it came, and counts as open.
struct SupportRequestStatus {
  QString wire = "received";

  static SupportRequestStatus fromWire(const std::optional<QString>& wire);
  bool isOpen() const { return wire != "closed" && wire != "shipped"; }
  // "In progress" for "in_progress", and a known status's label; "Open" for one that the app does not know, whose
  // wire text is no word to show.
  QString label() const;

  bool operator==(const SupportRequestStatus&) const = default;
};

struct SupportRequest {
  QString id;  // Empty when the backend gave none.
  QString title;
  SupportRequestStatus status;

  // Throws JsonError when the id, title, type or status is there but is not text.
  static SupportRequest fromJson(const Json& json);
  bool operator==(const SupportRequest&) const = default;
};

enum class SupportRequestError { dailyLimitReached, installationRequired, invalidType, failed };

struct SupportRequestDiagnostics {
  JsonObject deviceInfo;
};

struct SupportRequestDraft {
  SupportRequestType type = SupportRequestType::question;
  QString title;
  QString body;
  std::optional<QString> appVersion;
  std::optional<QString> os;
  std::optional<SupportRequestDiagnostics> diagnostics;

  Json toJson() const;
};

// Either the request as sent or why it was refused.
struct SupportRequestReceipt {
  std::optional<SupportRequest> request;
  std::optional<SupportRequestError> error;
};

// The draft of a request. With `withDiagnostics`, the screen, the platform, the extra entries and, while usage
// analytics is allowed, its distinct id.
SupportRequestDraft composeSupportRequest(const UsageAnalytics& usage, SupportRequestType type, QString title,
                                          QString body, const QString& screen, bool withDiagnostics,
                                          const JsonObject& extra = {});

// The lower-cased error text of an answer's body: the text itself, or the first non-empty "error", "code",
// "errorCode", "title" or "detail" of an object.
QString apiErrorText(const Json& body);
SupportRequestError supportRequestErrorFor(const ApiError& error);
// The requests of a list answer, an array or an object holding one under "requests", in its order. An element that
// cannot be read is skipped and logged.
std::vector<SupportRequest> readSupportRequests(const Json& answer);

class SupportRequestsApi {
 public:
  explicit SupportRequestsApi(ApiClient& api) : api_(api) {}

  Task<SupportRequestReceipt> submit(SupportRequestDraft draft, QString installationId);
  // Newest first, as the backend keeps them. An element that cannot be read is skipped and logged.
  Task<ApiResult<std::vector<SupportRequest>>> list(QString installationId);

 private:
  ApiClient& api_;
};

// This installation's requests, for the screens. It and what it is given outlive its tasks.
class SupportRequests final : public ChangeNotifier {
 public:
  using InstallationId = std::function<Task<Result<QString>>()>;

  SupportRequests(SupportRequestsApi& api, InstallationId installationId)
      : api_(api), installationId_(std::move(installationId)) {}

  const std::vector<SupportRequest>& requests() const { return requests_; }
  bool loading() const { return loading_; }
  bool hasOpenRequests() const;

  // A failure keeps the list as it was.
  Task<> fetchSupportRequests();
  // A request that was taken goes first in the list. Fails only when there is no installation id.
  Task<Result<SupportRequestReceipt>> submit(SupportRequestDraft draft);

 private:
  SupportRequestsApi& api_;
  InstallationId installationId_;
  std::vector<SupportRequest> requests_;
  bool loading_ = false;
};

}  // namespace tavi
