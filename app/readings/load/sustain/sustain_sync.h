#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

#include "app/readings/load/sustain/sustain_axes.h"

// The axis sync pushes the axes computed here and pulls back those that other devices filled.
namespace tavi {

// The axes computed here, with or without a value.
std::vector<SustainAxisPayload> sustainPayloads(const SustainAxesSnapshot& snapshot);

// Those of the account's axes that another device filled.
std::vector<SustainAxisPayload> pairedDeviceAxes(std::span<const SustainAxisPayload> answered);

enum class SustainSyncOutcome { neverRan, failed, ok };
inline constexpr auto kSustainSyncOutcomes = enumTable<SustainSyncOutcome>({
    {SustainSyncOutcome::neverRan, "neverRan"},
    {SustainSyncOutcome::failed, "failed"},
    {SustainSyncOutcome::ok, "ok"},
});

// The record of one run. Axes are listed by name.
struct SustainSyncReport {
  DateTime at;
  SustainSyncOutcome outcome = SustainSyncOutcome::neverRan;
  QStringList pushed;
  QStringList pushedWithValue;
  int remoteReturned = 0;
  QStringList remoteWithValue;
  QStringList filled;
  std::optional<QString> failure;  // The first.
  std::optional<QString> account;
  bool remoteRead = false;
  bool remoteIsRolling = false;  // The answer was for the seven days up to today.
  QStringList siblingFailures;   // Other steps of the same sync pass.

  QString logLine() const;
};

// Why Recovery has no value.
enum class SustainWireAbsence { notSyncing, pending, unavailable, noReading, windowUnsupported, filled };

SustainWireAbsence recoveryAbsence(bool isSyncing, std::span<const SustainAxisPayload> pulled,
                                   const std::optional<SustainSyncReport>& lastReport);

}  // namespace tavi
