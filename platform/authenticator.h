#pragma once

#include <memory>

#include "base/task.h"

namespace tavi::platform {

enum class Authentication { granted, refused, unavailable };

// Has the system ask the user to prove who they are, in its own dialog: we never see a password. Main thread only.
class Authenticator {
 public:
  virtual ~Authenticator() = default;

  // Asks nothing of the user.
  virtual Task<bool> isAvailable() = 0;

  virtual Task<Authentication> authenticate() = 0;
};

std::unique_ptr<Authenticator> systemAuthenticator();

}  // namespace tavi::platform
