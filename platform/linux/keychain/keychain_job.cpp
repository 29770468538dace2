#include "platform/linux/keychain_job.h"

#include <qt6keychain/keychain.h>

using tavi::platform::KeychainJob;
using tavi::platform::KeychainOutcome;

namespace {

QKeychain::Job* jobFor(KeychainJob kind, const QString& service, const QString& text) {
  switch (kind) {
    case KeychainJob::read: return new QKeychain::ReadPasswordJob(service);
    case KeychainJob::write: {
      auto* const job = new QKeychain::WritePasswordJob(service);
      job->setTextData(text);
      return job;
    }
    case KeychainJob::remove: return new QKeychain::DeletePasswordJob(service);
  }
  return nullptr;
}

}  // namespace

// The job deletes itself once it has ended.
extern "C" void taviStartKeychainJob(KeychainJob kind, const QString& service, const QString& key, const QString& text,
                                     std::function<void(KeychainOutcome)> done) {
  QKeychain::Job* const job = jobFor(kind, service, text);
  job->setKey(key);
  QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* finished) {
    if (finished->error() == QKeychain::EntryNotFound) return done({.isFound = false});
    if (finished->error() != QKeychain::NoError) return done({.error = finished->errorString()});
    const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished);
    done({.text = read ? read->textData() : QString()});
  });
  job->start();
}
