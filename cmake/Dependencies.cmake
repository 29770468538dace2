# Third-party code: Debian's libraries, and what scripts/setup unpacked under build/deps.

set(TAVI_DEPS_DIR ${CMAKE_SOURCE_DIR}/build/deps)
if(NOT EXISTS ${TAVI_DEPS_DIR}/sqlcipher OR NOT EXISTS ${TAVI_DEPS_DIR}/llama/.digest)
  message(FATAL_ERROR "Dependencies are missing. Run scripts/setup first.")
endif()

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network DBus Test)
get_target_property(TAVI_QT_INCLUDE_DIRS Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(gui_include_dirs Qt6::Gui INTERFACE_INCLUDE_DIRECTORIES)
list(APPEND TAVI_QT_INCLUDE_DIRS ${gui_include_dirs})
list(FILTER TAVI_QT_INCLUDE_DIRS EXCLUDE REGEX "^\\$<")

find_package(Qt6Keychain REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Threads REQUIRED)
find_package(simdjson REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(curl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ical REQUIRED IMPORTED_TARGET libical)
pkg_check_modules(xcb REQUIRED IMPORTED_TARGET xcb xcb-screensaver)
pkg_check_modules(microhttpd REQUIRED IMPORTED_TARGET libmicrohttpd)
pkg_check_modules(rsvg REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(freetype REQUIRED IMPORTED_TARGET freetype2)
# Its -pthread changes nothing with glibc, but would not match the precompiled headers.
set_target_properties(PkgConfig::rsvg PROPERTIES INTERFACE_COMPILE_OPTIONS "")
pkg_check_modules(uuid REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(zstd REQUIRED IMPORTED_TARGET libzstd)
# The program of the release holds libcrypto, libuuid and libxcb-screensaver itself, from their archives: the dynamic
# loader then neither maps them at each start nor looks up the thousands of symbols that libcrypto binds among its own.
if(NOT TAVI_CHECK)
  cmake_path(REPLACE_EXTENSION OPENSSL_CRYPTO_LIBRARY .a OUTPUT_VARIABLE archive)
  set_target_properties(OpenSSL::Crypto PROPERTIES IMPORTED_LOCATION ${archive})
  foreach(target IN ITEMS PkgConfig::uuid PkgConfig::xcb)
    get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
    list(TRANSFORM libraries REPLACE "/lib(uuid|xcb-screensaver)\\.so$" "/lib\\1.a")
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libraries}")
  endforeach()
endif()
# Markdown of the coach's replies, with the tables, strikethrough and autolinks of its extensions.
pkg_check_modules(cmark REQUIRED IMPORTED_TARGET libcmark-gfm)
# The language-model runtime for the CPU alone: `llama` and its `ggml::` libraries, shared, and the CPU backends that
# it chooses from as it starts. They lie beside the program's own libraries, in both trees (cmake/Install.cmake).
# `scripts/setup --tests` may have built it with the tests' one backend alone, which the release does not ship.
if(NOT TAVI_CHECK AND EXISTS ${TAVI_DEPS_DIR}/llama/.for-tests)
  message(FATAL_ERROR "The language-model runtime has been built for the tests alone. Run scripts/setup first.")
endif()
find_package(llama CONFIG REQUIRED PATHS ${TAVI_DEPS_DIR}/llama NO_DEFAULT_PATH)
file(GLOB TAVI_LLAMA_LIBRARIES ${TAVI_DEPS_DIR}/llama/lib/*.so*)
# A backend of an earlier build would still be found there and loaded.
file(GLOB copied ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/libggml*.so* ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/libllama.so*)
foreach(library IN LISTS TAVI_LLAMA_LIBRARIES)
  cmake_path(GET library FILENAME name)
  list(REMOVE_ITEM copied ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${name})
endforeach()
if(copied)
  file(REMOVE ${copied})
endif()
file(COPY ${TAVI_LLAMA_LIBRARIES} DESTINATION ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVI_DEPS_DIR}/llama/.digest)

set(amalgamation ${TAVI_DEPS_DIR}/sqlcipher/deps/sqlcipher-amalgamation)
add_library(sqlcipher STATIC ${amalgamation}/sqlite3.c)
target_include_directories(sqlcipher SYSTEM PUBLIC ${amalgamation})
target_compile_options(sqlcipher PRIVATE -O2 -fPIC -fvisibility=hidden -w)
target_compile_definitions(sqlcipher
  PUBLIC SQLITE_HAS_CODEC
  PRIVATE SQLCIPHER_CRYPTO_OPENSSL SQLITE_TEMP_STORE=2 SQLITE_ENABLE_FTS5 SQLITE_EXTRA_INIT=sqlcipher_extra_init
          SQLITE_EXTRA_SHUTDOWN=sqlcipher_extra_shutdown HAVE_STDINT_H)
target_link_libraries(sqlcipher PRIVATE OpenSSL::Crypto Threads::Threads m)

set(core_headers algorithm array chrono cmath coroutine functional map memory numeric optional set span string
                 string_view tuple unordered_map unordered_set utility variant vector
                 QByteArray QHash QRegularExpression QSet QString QStringList)
set(gui_headers ${core_headers} QColor QImage QPainterPath QRectF QTransform)
tavi_precompile(core ${core_headers})
tavi_precompile(gui ${gui_headers})
tavi_precompile(test ${gui_headers} gtest/gtest.h gmock/gmock.h)
