# Compiler flags, the compiler cache and the precompiled headers.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  # g++ 12, for one, destroys an aggregate temporary twice inside a co_await expression.
  message(FATAL_ERROR "Korvia Tavi needs clang 19 or later. Run scripts/setup, then use a CMake preset.")
endif()

set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
# The program's own libraries lie where `cmake --install` puts them, relative to the program (cmake/Install.cmake), so
# that the program finds them by the same RUNPATH in both trees and nothing rewrites it at install. A RUNPATH that is
# to be rewritten is padded with empty entries, which the dynamic loader takes for the current folder: it would look
# there first for every library, and load one that it found.
include(GNUInstallDirs)
file(RELATIVE_PATH TAVI_TO_LIBRARIES ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/korvia-tavi)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
cmake_path(ABSOLUTE_PATH TAVI_TO_LIBRARIES BASE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} NORMALIZE
           OUTPUT_VARIABLE CMAKE_LIBRARY_OUTPUT_DIRECTORY)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
# Our code opens a library of its own from there (the keychain's), also in the build tree's other programs, into which
# the release links no shared library of ours that would have brought that folder.
set(CMAKE_BUILD_RPATH ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
file(CREATE_LINK ${CMAKE_BINARY_DIR}/compile_commands.json ${CMAKE_SOURCE_DIR}/compile_commands.json SYMBOLIC)

# Everything that a precompiled header must share with the files that use it.
set(TAVI_CXX_FLAGS -std=c++20 -fPIC -fno-semantic-interposition -ffp-contract=off -fvisibility-inlines-hidden
                   -DQT_NO_KEYWORDS -DQT_NO_DEBUG -DGTEST_HAS_PTHREAD=1)
add_link_options(-fuse-ld=mold LINKER:--as-needed)
if(TAVI_CHECK)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize=vptr,function -fno-sanitize-recover=all)
  list(APPEND TAVI_CXX_FLAGS -O0 -gline-tables-only -fdebug-compilation-dir=. -D_GLIBCXX_ASSERTIONS -DQT_FORCE_ASSERTS
              ${sanitizers})
  add_link_options(${sanitizers})
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Werror>)
  enable_testing()
else()
  list(APPEND TAVI_CXX_FLAGS -O2 -DNDEBUG -ffunction-sections -fdata-sections)
  # Every symbol bound at load: the start reaches its first frame sooner than when each function is bound at its first
  # call, and the tables of addresses are then read-only.
  add_link_options(LINKER:--gc-sections LINKER:--icf=safe LINKER:-Bsymbolic-functions LINKER:-z,now)
endif()
# libstdc++ 12 calls a deprecated function inside std::stable_sort, which clang 19 reports at every use.
set(warnings -Wall -Wextra -Wno-missing-field-initializers -Wno-missing-designated-field-initializers
             -Wno-deprecated-declarations)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${TAVI_CXX_FLAGS};${warnings}>")

# With relative paths in its keys, the cache also serves a checkout in another folder.
find_program(CCACHE ccache)
if(CCACHE)
  set(launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
               CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# tavi_precompile(<name> <system header>...) builds pch/<name>.pch.
#
# CMake's own precompiled headers record the checkout's path, which would make every cached object useless to any
# other checkout. These hold system headers only and name no file of ours, so their bytes are the same everywhere.
find_file(TAVI_PCH_ROOT stdc-predef.h REQUIRED)  # Any system header serves as the file to compile.
function(tavi_precompile name)
  set(pch ${CMAKE_BINARY_DIR}/pch/${name}.pch)
  list(TRANSFORM ARGN PREPEND "--include=" OUTPUT_VARIABLE headers)
  list(TRANSFORM TAVI_QT_INCLUDE_DIRS PREPEND "-isystem" OUTPUT_VARIABLE folders)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
  add_custom_command(
    OUTPUT ${pch}
    COMMAND ${CMAKE_CXX_COMPILER} ${TAVI_CXX_FLAGS} ${folders} ${headers} -fpch-instantiate-templates
            -Xclang -fno-pch-timestamp -MD -MF ${pch}.d -x c++-header ${TAVI_PCH_ROOT} -o ${pch}
    COMMAND sh -c "sha256sum < '${pch}' > '${pch}.sum'"
    DEPFILE ${pch}.d
    WORKING_DIRECTORY /
    COMMENT "Precompiling the ${name} headers"
    VERBATIM)
  add_custom_target(pch_${name} DEPENDS ${pch})
endfunction()
