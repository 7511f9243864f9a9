# Warnings are part of the build contract: CI turns them into errors.
option(LONGHAUL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(longhaul_warnings target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # clang spells this one -Winconsistent-missing-override and enables it by default.
    target_compile_options(${target} PRIVATE -Wsuggest-override)
    # GCC 12 at -O3 flags a literal put before a std::string temporary ("$" + text) as an
    # overlapping copy inside the library's own insert, a known false positive of that release.
    # Any such line trips it, so it is off for that compiler rather than dodged line by line.
    if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endif()
  if(LONGHAUL_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
