#pragma once

// The questions asked before something is deleted for good. Closing the dialog any other way means no.
namespace tavi {

struct DeletionQuestion {
  const char* title;
  const char* text;
  const char* confirmLabel;
  const char* cancelLabel = "Cancel";
};

inline constexpr DeletionQuestion kStartFreshQuestion{
    .title = "Start fresh?",
    .text =
        "This deletes the sealed journal that arrived with the transfer. If the Recovery Key turns up later, it "
        "will be too late. There will be nothing left for it to open.",
    .confirmLabel = "Delete and start fresh",
    .cancelLabel = "Keep waiting",
};

inline constexpr DeletionQuestion kDeleteChronotypeLabelQuestion{
    .title = "Delete this label?",
    .text = "The label is deleted from this Mac now, with nothing left behind. Tavi can suggest one again later.",
    .confirmLabel = "Delete",
};

}  // namespace tavi
