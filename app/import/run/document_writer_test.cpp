#include "app/import/run/document_writer.h"

#include "base/json_items.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

QByteArray textOf(const DocumentText& text) {
  QByteArray whole = text.before;
  for (const QByteArray& item : text.items) whole += (&item == text.items.data() ? "" : ",") + item;
  return whole + text.after;
}

// A document made in two steps is the one made at once from all its members, as long as the members added last come
// after the sessions; one that changes a member before them changes the text before them, which is then made again.
TEST(DocumentWriter, MakesAStoreDocumentInTwoStepsAsAtOnce) {
  const ReadContext context;
  const DocumentWriter writer("/import", DateTime::fromMilliseconds(1'741'024'800'000, true), context);
  const auto document = [](JsonObject extra) {
    return StoreDocument{.store = HistoryStore::codex,
                         .sessions = {SessionText::of(R"({"at": "2025-03-04T10:00:00Z", "n": 2})"_json),
                                      SessionText::of(R"({"at": "2025-03-03T10:00:00Z", "n": 1})"_json)},
                         .extra = std::move(extra)};
  };
  const JsonObject early{{"activeGapMinutes", 5}};
  const JsonObject late{{"projects", JsonArray{1}}, {"unreadableFiles", 2}};

  StoreDocumentHead head = writer.storeDocumentHead(document(early));
  const QByteArray before = head.text.before;
  std::tie(head.text.before, head.text.after) = head.textAroundSessionsWith(late);
  EXPECT_EQ(head.text.before, before);
  EXPECT_EQ(textOf(head.text), textOf(writer.storeDocument(document(JsonObject(early).merge(late)))));
  EXPECT_EQ(textOf(head.text).count("\"n\":"), 2);

  StoreDocumentHead changed = writer.storeDocumentHead(document(early));
  EXPECT_NE(changed.textAroundSessionsWith({{"store", "other"}}).first, before);
}

}  // namespace
}  // namespace tavi
