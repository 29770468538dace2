# tavi_module([SHARED] [DEPS <target>...] [PRIVATE_DEPS <target>...] [TEST_DEPS <target>...]
#             [SANDBOX --display | --keyring ...] [SHARDS <count>])
#
# Declares the current folder as a module, named after its path: app/store becomes `app_store`. Sources are found by
# their names, in sub-folders too unless those are modules of their own:
#
#   *_test.cpp     the program `app_store_test`, run by CTest inside scripts/sandbox with the SANDBOX options
#   *_bench.cpp    part of `tavi-bench`, and alone the program `app_store_bench`
#   foo_fuzz.cpp   the libFuzzer program `foo_fuzz`, which no test runs: the target `fuzzers` builds them all
#   testing/*.cpp  `app_store_testing`: fakes and builders, given to the tests of every module that depends on this one
#   main.cpp       left to the folder's own add_executable
#   other *.cpp    the library
#
# With SHARDS, CTest runs the test program as that many entries side by side (`app_store/1` …), each with its share
# of the tests.
#
# Including a header of a module that is not among the dependencies, directly or through them, fails the build.
# TEST_DEPS serve tests, benchmarks and testing/ only.
#
# SHARED makes the library a shared one in the tests' build, which many programs link. The release links every module
# into its programs: the dynamic loader then maps and binds one object of ours at the start, in which no call crosses
# from one library to another.
function(tavi_module)
  cmake_parse_arguments(PARSE_ARGV 0 arg "SHARED" "SHARDS" "DEPS;PRIVATE_DEPS;TEST_DEPS;SANDBOX")
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name ${folder})

  file(GLOB_RECURSE files CONFIGURE_DEPENDS *.cpp *.h)
  get_property(modules GLOBAL PROPERTY TAVI_MODULE_FOLDERS)
  list(FILTER modules INCLUDE REGEX "^${folder}/")
  foreach(nested IN LISTS modules)
    list(FILTER files EXCLUDE REGEX "/${nested}/")
  endforeach()

  set(sources ${files})
  _tavi_take(sources "(\\.h|/main\\.cpp)$" ignored)
  _tavi_take(sources "_test\\.cpp$" tests)
  _tavi_take(sources "_bench\\.cpp$" benchmarks)
  _tavi_take(sources "_fuzz\\.cpp$" fuzzers)
  _tavi_take(sources "/${folder}/testing/" fakes)

  set(kind STATIC)
  if(arg_SHARED AND TAVI_CHECK)
    set(kind SHARED)
  endif()
  _tavi_library(${name} ${kind} ${sources})
  target_link_libraries(${name} PUBLIC ${arg_DEPS} PRIVATE ${arg_PRIVATE_DEPS})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME tavi_${name} TAVI_FOLDER ${folder} TAVI_FILES "${files}"
                                           TAVI_DEPS "${arg_DEPS};${arg_PRIVATE_DEPS}" TAVI_TEST_DEPS "${arg_TEST_DEPS}")
  set_property(GLOBAL APPEND PROPERTY TAVI_MODULES ${name})
  if(folder MATCHES "^(ui|host|app/(design|screens|shell))")
    _tavi_use_pch(${name} gui)
  else()
    _tavi_use_pch(${name} core)
  endif()

  _tavi_library(${name}_testing STATIC ${fakes})
  set_target_properties(${name}_testing PROPERTIES EXCLUDE_FROM_ALL ON)
  target_link_libraries(${name}_testing PUBLIC ${name} ${arg_TEST_DEPS} GTest::gmock)
  _tavi_use_pch(${name}_testing test)

  if(TAVI_CHECK AND tests)
    add_executable(${name}_test ${tests})
    target_link_libraries(${name}_test PRIVATE ${name}_testing test_main)
    _tavi_use_pch(${name}_test test)
    set(command ${CMAKE_SOURCE_DIR}/scripts/sandbox ${arg_SANDBOX} $<TARGET_FILE:${name}_test> --gtest_brief=1)
    if(arg_SHARDS)
      foreach(shard RANGE 1 ${arg_SHARDS})
        math(EXPR index "${shard} - 1")
        add_test(NAME ${name}/${shard} COMMAND ${command})
        set_tests_properties(${name}/${shard} PROPERTIES ENVIRONMENT
                                                         "GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${index}")
      endforeach()
    else()
      add_test(NAME ${name} COMMAND ${command})
    endif()
  endif()

  if(benchmarks)
    add_library(${name}_benchmarks OBJECT EXCLUDE_FROM_ALL ${benchmarks})
    target_link_libraries(${name}_benchmarks PUBLIC ${name}_testing benchmark::benchmark)
    _tavi_use_pch(${name}_benchmarks test)
    add_executable(${name}_bench EXCLUDE_FROM_ALL)
    target_link_libraries(${name}_bench PRIVATE ${name}_benchmarks bench_main)
    target_link_libraries(tavi-bench PRIVATE ${name}_benchmarks)
  endif()

  if(TAVI_CHECK)
    foreach(source IN LISTS fuzzers)
      get_filename_component(fuzzer ${source} NAME_WE)
      # Its own, instrumented copies of the sources beside it take the place of the library's.
      get_filename_component(fuzzed_folder ${source} DIRECTORY)
      set(others ${sources})
      _tavi_take(others "^${fuzzed_folder}/" fuzzed)
      add_executable(${fuzzer} EXCLUDE_FROM_ALL ${source} ${fuzzed})
      add_dependencies(fuzzers ${fuzzer})
      target_compile_options(${fuzzer} PRIVATE -fsanitize=fuzzer)
      target_link_options(${fuzzer} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${fuzzer} PRIVATE ${name}_testing)
    endforeach()
  endif()
endfunction()

# Adds every module found in the given layers, then ties the modules together.
function(tavi_add_layers)
  foreach(layer IN LISTS ARGN)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${layer}/CMakeLists.txt)
    list(TRANSFORM lists REPLACE "/CMakeLists.txt$" "")
    list(SORT lists)
    set_property(GLOBAL APPEND PROPERTY TAVI_MODULE_FOLDERS ${lists})
    foreach(folder IN LISTS lists)
      string(REPLACE "/" "_" name ${folder})
      list(FIND ARGN ${layer} layer_of_${name})
    endforeach()
  endforeach()

  foreach(runner test_main bench_main)
    add_library(${runner} STATIC EXCLUDE_FROM_ALL cmake/${runner}.cpp)
    target_link_libraries(${runner} PRIVATE base_testing Qt6::Widgets benchmark::benchmark)
  endforeach()
  add_executable(tavi-bench)
  target_link_libraries(tavi-bench PRIVATE bench_main)
  target_sources(tavi-bench PRIVATE ${TAVI_EMPTY_SOURCE})
  set_target_properties(tavi-bench PROPERTIES EXCLUDE_FROM_ALL ${TAVI_CHECK})
  # What the program's start is measured against.
  add_executable(tavi-empty-window cmake/empty_window.cpp)
  target_link_libraries(tavi-empty-window PRIVATE Qt6::Widgets)
  set_target_properties(tavi-empty-window PROPERTIES EXCLUDE_FROM_ALL ${TAVI_CHECK})
  if(TAVI_CHECK)
    add_custom_target(fuzzers)
  endif()

  get_property(folders GLOBAL PROPERTY TAVI_MODULE_FOLDERS)
  foreach(folder IN LISTS folders)
    add_subdirectory(${folder})
  endforeach()

  get_property(modules GLOBAL PROPERTY TAVI_MODULES)
  foreach(name IN LISTS modules)
    get_target_property(deps ${name} TAVI_DEPS)
    get_target_property(test_deps ${name} TAVI_TEST_DEPS)
    foreach(dep IN LISTS deps)
      if(dep IN_LIST modules AND layer_of_${dep} GREATER layer_of_${name})
        message(FATAL_ERROR "${name} may not depend on ${dep}, which lies in a later layer.")
      endif()
    endforeach()
    foreach(dep IN LISTS deps test_deps)
      if(dep IN_LIST modules)
        target_link_libraries(${name}_testing PUBLIC ${dep}_testing)
      endif()
    endforeach()
    _tavi_check_includes(${name} "${test_deps}")
  endforeach()
endfunction()

# Lets a module of headers alone be an ordinary library.
set(TAVI_EMPTY_SOURCE ${CMAKE_BINARY_DIR}/empty.cpp)
file(CONFIGURE OUTPUT ${TAVI_EMPTY_SOURCE} CONTENT "")

function(_tavi_library name kind)
  if(ARGN)
    add_library(${name} ${kind} ${ARGN})
  else()
    add_library(${name} ${kind} ${TAVI_EMPTY_SOURCE})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# Moves the entries of the list `from` that match `pattern` into the list `to`.
function(_tavi_take from pattern to)
  set(taken ${${from}})
  set(left ${${from}})
  list(FILTER taken INCLUDE REGEX "${pattern}")
  list(FILTER left EXCLUDE REGEX "${pattern}")
  set(${to} "${taken}" PARENT_SCOPE)
  set(${from} "${left}" PARENT_SCOPE)
endfunction()

function(_tavi_use_pch target pch)
  set(file ${CMAKE_BINARY_DIR}/pch/${pch}.pch)
  get_target_property(sources ${target} SOURCES)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include-pch '${file}'>")
  set_source_files_properties(${sources} PROPERTIES OBJECT_DEPENDS ${file})
  add_dependencies(${target} pch_${pch})
endfunction()

# The folders of the given modules and of all that they depend on.
function(_tavi_reachable_folders result)
  get_property(modules GLOBAL PROPERTY TAVI_MODULES)
  set(pending ${ARGN})
  set(folders "")
  while(pending)
    list(POP_FRONT pending name)
    if(name IN_LIST modules AND NOT seen_${name})
      set(seen_${name} ON)
      get_target_property(folder ${name} TAVI_FOLDER)
      get_target_property(deps ${name} TAVI_DEPS)
      list(APPEND folders ${folder})
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${result} ${folders} PARENT_SCOPE)
endfunction()

function(_tavi_check_includes name test_deps)
  get_property(modules GLOBAL PROPERTY TAVI_MODULE_FOLDERS)
  get_target_property(files ${name} TAVI_FILES)
  _tavi_reachable_folders(allowed ${name})
  _tavi_reachable_folders(allowed_in_tests ${name} ${test_deps})
  set(script ${CMAKE_BINARY_DIR}/layering/${name}.cmake)
  file(CONFIGURE OUTPUT ${script} @ONLY CONTENT [[
set(files "@files@")
set(modules "@modules@")
set(allowed "@allowed@")
set(allowed_in_tests "@allowed_in_tests@")
include("@CMAKE_SOURCE_DIR@/cmake/CheckIncludes.cmake")
]])
  add_custom_command(
    OUTPUT ${script}.passed
    COMMAND ${CMAKE_COMMAND} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${script}.passed
    DEPENDS ${files} ${script}
    COMMENT "Checking the includes of ${name}")
  add_custom_target(${name}_layering DEPENDS ${script}.passed)
  add_dependencies(${name} ${name}_layering)
endfunction()
