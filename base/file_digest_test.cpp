#include "base/file_digest.h"

#include "base/crypto.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(FileDigest, CoversEveryBlockOrFails) {
  const ScratchFolder folder;
  const QByteArray bytes = randomBytes(200'000);
  EXPECT_EQ(*waitFor(fileSha256Hex(folder.write("model", bytes))), sha256Hex(bytes));
  EXPECT_FALSE(waitFor(fileSha256Hex(folder.path("missing"))));
}

}  // namespace
}  // namespace tavi
