# Fails when the RUNPATH of one of `programs` or `libraries` is not the one that `cmake --install` leaves
# (cmake/Install.cmake): the build tree's must already be it. An empty entry, as a RUNPATH that is to be rewritten is
# padded with, would have the dynamic loader look for every library in the current folder first.
cmake_policy(VERSION 3.25)

function(check file expected)
  file(READ_ELF ${file} RUNPATH runpath ELF_ERROR error)
  if(error)
    message(SEND_ERROR "${file}: ${error}")
  elseif(NOT runpath STREQUAL expected)
    string(REPLACE ";" ":" runpath "${runpath}")
    message(SEND_ERROR "${file}: its RUNPATH is \"${runpath}\", not \"${expected}\"")
  endif()
endfunction()

foreach(program IN LISTS programs)
  check(${program} "$ORIGIN/${to_libraries}")
endforeach()
foreach(library IN LISTS libraries)
  check(${library} "$ORIGIN")
endforeach()
