#pragma once

#include "ui/core/node.h"
#include "ui/core/state.h"

namespace tavi {

class StatelessNode final : public ProxyNode {
  void rebuild(const void* previous) override;
};

class StatefulNode final : public ProxyNode {
  void rebuild(const void* previous) override;
  void dispose() override;

  StatePtr state_;
};

}  // namespace tavi
