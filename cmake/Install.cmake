# What `cmake --install` lays down: the program, its own libraries in a folder of their own, and the desktop's files.
include(GNUInstallDirs)

set(app_id one.korvia.korviaharbordeck)
set(packaging ${CMAKE_SOURCE_DIR}/host/packaging)
set(library_folder ${CMAKE_INSTALL_LIBDIR}/korvia-tavi)

# The release's program holds App and the modules itself (cmake/TaviModule.cmake); the tests' build has them shared.
set(libraries tavi_keychain)
get_property(modules GLOBAL PROPERTY TAVI_MODULES)
foreach(target IN LISTS modules ITEMS App)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    list(APPEND libraries ${target})
  endif()
endforeach()

# The build tree has the same layout (cmake/Toolchain.cmake): these are its RUNPATHs too, and install rewrites none.
set_target_properties(korvia-tavi korvia-tavi-local-model PROPERTIES INSTALL_RPATH "$ORIGIN/${TAVI_TO_LIBRARIES}")
set_target_properties(${libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(korvia-tavi korvia-tavi-local-model ${libraries} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
if(TAVI_CHECK)
  list(TRANSFORM libraries REPLACE ".+" "$<TARGET_FILE:\\0>" OUTPUT_VARIABLE library_files)
  add_test(NAME runpaths
           COMMAND ${CMAKE_COMMAND} "-Dprograms=$<TARGET_FILE:korvia-tavi>;$<TARGET_FILE:korvia-tavi-local-model>"
                   "-Dlibraries=${library_files}" -Dto_libraries=${TAVI_TO_LIBRARIES}
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckRunpaths.cmake)
endif()

install(TARGETS korvia-tavi korvia-tavi-local-model)
install(TARGETS ${libraries} LIBRARY DESTINATION ${library_folder})
install(FILES ${TAVI_LLAMA_LIBRARIES} DESTINATION ${library_folder})
install(FILES ${packaging}/${app_id}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/platform/linux/${app_id}.policy DESTINATION ${CMAKE_INSTALL_DATADIR}/polkit-1/actions)

# The entry names the program by its full path, which `--prefix` may still change at install time.
install(CODE "
  set(program \"${CMAKE_INSTALL_BINDIR}/korvia-tavi\")
  get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  cmake_path(ABSOLUTE_PATH program BASE_DIRECTORY \"\${prefix}\")
  configure_file(\"${packaging}/${app_id}.desktop.in\" \"${CMAKE_BINARY_DIR}/${app_id}.desktop\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
