#pragma once

#include <optional>
#include <vector>

#include "app/account/api_client.h"
#include "app/account/pulse/pulse_module.h"

namespace tavi {

struct PulseDueWave {
  bool due = false;
  std::optional<QString> waveId;
  std::optional<QString> instrument;  // The key of the module that it asks for.
};

struct PulseSession {
  QString sessionId;
};

// The calls of a survey wave, for a linked account.
class PulseApi {
 public:
  explicit PulseApi(ApiClient& api) : api_(api) {}

  Task<ApiResult<PulseDueWave>> due();
  Task<ApiResult<std::vector<PulseModule>>> modules();

  Task<ApiResult<std::optional<PulseSession>>> startSession();
  // How many items the backend now holds an answer for.
  Task<ApiResult<int>> answer(QString sessionId, int itemId, int value);
  Task<ApiResult<void>> complete(QString sessionId);
  Task<ApiResult<void>> skip(QString sessionId);

 private:
  ApiClient& api_;
};

struct OfferedWave {
  PulseModule module;
};

// The wave that is due, when its module is known. A failure is logged, and only means that none is offered.
Task<std::optional<OfferedWave>> checkDueWave(PulseApi& pulse);

}  // namespace tavi
