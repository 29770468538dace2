#pragma once

#include <QStringList>

#include "base/channel.h"

namespace tavi::host {

// korvia/deep_link: hands opened links to the App in order, holding them back until it says that it is ready.
class DeepLinkBridge {
 public:
  explicit DeepLinkBridge(Messenger messenger);

  void handle(const QStringList& urls);

 private:
  bool appReady_ = false;
  QStringList queued_;
  MethodChannel channel_;
};

}  // namespace tavi::host
