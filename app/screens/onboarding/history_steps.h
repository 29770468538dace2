#pragma once

#include "app/import/history_scan.h"
#include "app/model/history_store.h"
#include "ui/core/widget.h"

// The bodies of the two steps that bring the agents' histories in.
namespace tavi {

// The stores that have data on this machine. Only their folders are looked for; nothing in them is read.
StoreIds foundStores();

// Every store that can be imported, the found ones to be ticked.
struct HistorySourcesStep {
  StoreIds found;
  StoreIds ticked;
  std::function<void(StoreIds)> onChanged;

  Widget build(Context& context) const;
};

// The import as it runs, and what it found.
struct OnboardingImportStep {
  std::vector<StoreInventory> storesAtRisk;

  Widget build(Context& context) const;
};

}  // namespace tavi
