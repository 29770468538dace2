#pragma once

#include <mutex>

namespace tavi {

// A shared library that is opened on its first call rather than with the program, so that the dynamic loader's work
// for a large library and all that it brings stays off the way to the first frame. (Opening them on another thread
// meanwhile only makes the start wait: the loader holds one lock while it opens anything.)
class LazyLibrary {
 public:
  // The file name as the dynamic loader looks for it, e.g. "libcurl.so.4".
  explicit LazyLibrary(const char* fileName) : fileName_(fileName) {}
  LazyLibrary(const LazyLibrary&) = delete;

  // The function of that name, in the library or in one that it brings. A missing library or function ends the
  // program with a message, as the dynamic loader would have ended it at its start.
  template <class Function>
  Function* function(const char* name) {
    return reinterpret_cast<Function*>(symbol(name));
  }

 private:
  void open();
  void* symbol(const char* name);

  const char* fileName_;
  std::once_flag opened_;
  void* handle_ = nullptr;
};

// A table of a library's functions, made at its first use on any thread.
template <class Table>
const Table& lazyTable() {
  static const Table table;
  return table;
}

// The function of the same name in a LazyLibrary, typed as its header declares it.
#define TAVI_LAZY_FUNCTION(library, name) (library).function<decltype(::name)>(#name)

// In a table of a library's functions, the member `name` holding the function `prefix##name`: with
// TAVI_LAZY_MEMBER(curlLibrary, curl_, easy_init), `easy_init` holds curl_easy_init.
#define TAVI_LAZY_MEMBER(library, prefix, name) \
  decltype(&::prefix##name) name = TAVI_LAZY_FUNCTION(library, prefix##name)

}  // namespace tavi
