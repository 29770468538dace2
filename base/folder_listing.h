#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/files.h"

namespace tavi {

// `listFolderEntries` in steps, so that the statuses of a large folder's entries can be read on several threads: the
// names are read, and then the statuses of the entries in pieces, which may be read at once if they do not overlap.
class FolderListing {
 public:
  static Result<FolderListing> read(const QString& path);

  std::size_t size() const { return entries_.size(); }
  void readStatuses(std::size_t begin, std::size_t end, bool followLinks = true);
  std::vector<FolderEntry> take() && { return std::move(entries_); }

 private:
  FolderListing(std::shared_ptr<void> folder, int descriptor) : folder_(std::move(folder)), descriptor_(descriptor) {}

  std::shared_ptr<void> folder_;  // Open while its statuses are read.
  int descriptor_;
  std::vector<std::string> names_;
  std::vector<FolderEntry> entries_;
};

}  // namespace tavi
