#include "platform/testing/fake_secret_store.h"

namespace tavi::platform {
namespace {

Error unavailable() { return {"The Keychain is unavailable"}; }

}  // namespace

Task<Result<std::optional<QString>>> FakeSecretStore::read(QString name) {
  co_await yieldToEventLoop();
  if (failReads) co_return unavailable();
  const auto item = items.find(name);
  if (item == items.end()) co_return std::nullopt;
  co_return item->second;
}

Task<Result<>> FakeSecretStore::write(QString name, QString value) {
  co_await yieldToEventLoop();
  if (failWrites) co_return unavailable();
  items[name] = value;
  co_return {};
}

Task<Result<>> FakeSecretStore::remove(QString name) {
  co_await yieldToEventLoop();
  if (failWrites) co_return unavailable();
  items.erase(name);
  co_return {};
}

}  // namespace tavi::platform
