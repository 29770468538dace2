#pragma once

#include <QStringList>

#include <functional>

#include "base/notifier.h"

// Passing links from a newly started copy of the program to the one that already runs on the same `home`.
// Only programs of the same login session can reach it.
namespace tavi::platform {

// Receives links for as long as the subscription lives, from when the bus has given this copy the name, which it asks
// for without waiting; a call from this process waits for that answer. Nothing arrives while another copy has the
// name, and the subscription is empty when nothing can. `onReopen` answers `relayReopen`.
Subscription receiveLinks(const QString& home, std::function<void(const QStringList& urls)> onLinks,
                          std::function<bool()> onReopen = {});

// False when no running copy took them. Waits for the answer, so it belongs before the event loop starts.
bool relayLinks(const QString& home, const QStringList& urls);

// The same for a start without links: true when a running copy brought its closed window back.
bool relayReopen(const QString& home);

}  // namespace tavi::platform
