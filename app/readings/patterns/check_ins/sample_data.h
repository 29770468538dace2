#pragma once

#include <vector>

#include "app/model/check_in.h"
#include "app/model/starting_model.h"

// Made-up records with which the app can show itself in place of the user's own.
namespace tavi {

enum class TaviSampleDataset { standardWeek, ostel, retryStorm };

struct SampleDatasetRow {
  TaviSampleDataset value;
  const char* id;
  const char* label;
  const char* description;
};

inline constexpr auto kSampleDatasets = enumTable<TaviSampleDataset, SampleDatasetRow>({
    {TaviSampleDataset::standardWeek, "standardWeek", "Standard week", "A believable week of check-ins"},
    {TaviSampleDataset::ostel, "ostel", "Ostel", "A 12-week release-cycle story, crunch and all"},
    {TaviSampleDataset::retryStorm, "retryStorm", "Retry storm (capture)",
     "Three weeks ending the night before a rough Thursday"},
});

struct SampleData {
  StartingModel startingModel;
  std::vector<CheckIn> checkIns;
};

StartingModel sampleStartingModel(StartingModel model, DateTime capturedAt);

// The same seventeen check-ins on every build and platform, dated back from now.
SampleData buildRetryStormSample(const StartingModel& model, DateTime now);

// Any of the sets, about one made-up developer. No check-in is later than yesterday.
SampleData buildSampleData(TaviSampleDataset dataset, DateTime now);

}  // namespace tavi
