#pragma once

#include "app/live/live_services.h"
#include "app/model/check_in.h"
#include "app/store/testing/scratch_store.h"
#include "base/channels/status_item.h"
#include "base/files.h"
#include "base/testing/scratch.h"
#include "platform/testing/fake_process_table.h"
#include "platform/testing/fake_screen_saver.h"

namespace tavi {

// Connects to the live socket of the scratch home as a hook does, writes the bytes and closes. Any thread may call it.
void sendToLiveSocket(const QString& path, QByteArrayView bytes);

// The real live services, with the real socket and folder watch, in a scratch home. The account is unreachable.
struct LiveRig {
  explicit LiveRig(Clock& clock) : clock(clock) { restart(); }

  // As the next launch would.
  void restart();
  QString socketPath() const { return home.path(".korvia/live.sock"); }
  const LiveDemand& demand() const { return live->server().demand(); }

  Clock& clock;
  ScratchHome home;
  ScratchStore store;
  std::pair<Messenger, Messenger> messengers = Messenger::connectedPair();
  MethodChannel host{messengers.first, channels::status_item::kName};
  platform::FakeProcessTable processes;
  std::unique_ptr<platform::FolderWatcher> folders = platform::systemFolderWatcher();
  platform::FakeScreenSaver screenSaver;
  ChangeNotifier appState;
  std::optional<LiveServices> live;
};

}  // namespace tavi
