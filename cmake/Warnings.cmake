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
  endif()
  if(LONGHAUL_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
