#include "base/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace tavi {
namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "Korvia Tavi cannot run: %s\n", what);
  std::abort();
}

}  // namespace

void LazyLibrary::open() {
  std::call_once(opened_, [this] {
    handle_ = dlopen(fileName_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) fail(dlerror());
  });
}

void* LazyLibrary::symbol(const char* name) {
  open();
  void* const found = dlsym(handle_, name);
  if (!found) fail(dlerror());
  return found;
}

}  // namespace tavi
