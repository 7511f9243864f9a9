# nlohmann-json is header-only. Natively its package is used as it is. Its CMake target names
# the host's include folder, which in a cross build would put the host's C library headers in
# front of the target's: there only its own headers are staged under the build folder.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(nlohmann_json 3 REQUIRED)
  return()
endif()

find_path(LONGHAUL_JSON_INCLUDE_DIR nlohmann/json.hpp
  HINTS /usr/include /usr/local/include
  NO_CMAKE_FIND_ROOT_PATH
  DOC "The folder that holds nlohmann/json.hpp")
if(NOT LONGHAUL_JSON_INCLUDE_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found (scripts/setup installs nlohmann-json3-dev); set LONGHAUL_JSON_INCLUDE_DIR")
endif()
set(staged ${CMAKE_BINARY_DIR}/staged/include)
file(COPY ${LONGHAUL_JSON_INCLUDE_DIR}/nlohmann DESTINATION ${staged})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${staged})
