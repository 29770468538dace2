#include "app/model/context_item.h"

namespace tavi {

Json ContextItem::toJson() const {
  return JsonObject{{"source", kContextSources.id(source)},
                    {"kind", kContextKinds.id(kind)},
                    {"title", title},
                    {"occurredAt", occurredAt.toLocal()},
                    {"body", omitIfNull(body)},
                    {"url", omitIfNull(url)},
                    {"author", omitIfNull(author)},
                    {"accountId", omitIfNull(accountId)},
                    {"accountLabel", omitIfNull(accountLabel)},
                    {"metadata", onlyIf(!metadata.empty(), metadata)}};
}

}  // namespace tavi
