# Flags shared by every target of the project; third-party headers come in as SYSTEM.
add_library(sw_options INTERFACE)
target_compile_options(sw_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wno-missing-field-initializers)
if(SW_WERROR)
  target_compile_options(sw_options INTERFACE -Werror)
endif()
if(SW_SANITIZE)
  target_compile_options(sw_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(sw_options INTERFACE -fsanitize=address,undefined)
endif()
# Reading a level makes and drops tens of thousands of small blocks (the JSON values, the objects,
# their copies); mimalloc reads World1 about a fifth faster than the C library's allocator. Every
# program of the project links it, so tests and benchmarks run on the allocator the game runs on.
if(SW_MIMALLOC AND NOT SW_SANITIZE AND NOT SW_FUZZ)
  find_package(mimalloc 2 REQUIRED)
  target_link_libraries(sw_options INTERFACE mimalloc)
endif()
if(EMSCRIPTEN)
  # Exceptions carry the data files' faults to the player, as on the desktop; wasm's own are the cheap kind.
  target_compile_options(sw_options INTERFACE -fwasm-exceptions)
  target_link_options(sw_options INTERFACE -fwasm-exceptions)
  # Its C++ library has coroutines under their draft name only (see platform/core/sequence.h).
  target_compile_options(sw_options INTERFACE -Wno-deprecated-experimental-coroutine)
endif()
target_include_directories(sw_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
# The source tree's asset folder and the version live in one generated header, included only where it is used,
# so that a checkout's path reaches as few compiled files as possible. In the browser the assets are
# packed at /assets of the page's file system.
if(EMSCRIPTEN)
  set(sw_asset_dir /assets)
else()
  set(sw_asset_dir ${PROJECT_SOURCE_DIR}/assets)
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/source_assets.h
  CONTENT "#pragma once\n#define SW_ASSET_DIR \"${sw_asset_dir}\"\n#define SW_VERSION \"${PROJECT_VERSION}\"\n")

# A module's sources: its *.cpp files, where the ones ending in _web are the browser build's own.
function(sw_module_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT EMSCRIPTEN)
    list(FILTER sources EXCLUDE REGEX "_web\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
target_include_directories(sw_options INTERFACE ${PROJECT_BINARY_DIR}/generated)

# Adds every subfolder that has a CMakeLists.txt (SW_SKIP_MODULES names folders to leave out).
function(sw_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      if(SW_SKIP_MODULES AND child IN_LIST SW_SKIP_MODULES)
        continue()
      endif()
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# sw_test(name SOURCES... LIBS ...): one GoogleTest executable registered with CTest.
function(sw_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE sw_options GTest::gtest_main GTest::gmock ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
