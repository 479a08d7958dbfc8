# Helpers shared by the subsystem, test, benchmark and fuzz folders.

# tavro_add_library(<name> DIRS <folder>... [DEPS <target>...])
# A static library of every .cpp in the given folders (relative to the current
# source folder; a folder that does not exist yet adds nothing), linked with
# the DEPS its users need too. Headers are included from the project root:
# #include "base/qv_str.h".
function(tavro_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# tavro_add_subfolders()
# Adds every folder below the current source folder that has a CMakeLists.txt,
# in name order (the test folders mirror the sources this way).
function(tavro_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tavro_add_test(<name> SOURCES <file>... DEPS <target>...)
# A GoogleTest executable registered with CTest, one CTest test per test suite
# ("<name>:<Suite>", see cmake/gtest_suites.cmake). Tests find their fixtures
# through TAVRO_TEST_DATA ("tests/data") and TAVRO_SOURCE_DIR.
function(tavro_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}) # "tests/common/temp_dir.h"
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  # The test programs' own sources need little optimisation: -Og with g++ (a
  # test batch compiles in about half the time of -O1, with the same warnings),
  # -O0 with clang (the sanitizer build: a test batch compiles in a quarter of
  # the time of -O1, 17 s against 63 s; the few randomised tests whose model of
  # their own runs several times slower at -O0 under the sanitizers are
  # compiled at -O1 by their folder), and no fuzzing coverage. The code under
  # test keeps the build's optimisation in its libraries.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-Og>)
  else()
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  endif()
  if(TAVRO_FUZZ)
    target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  # -DTAVRO_TEST_DEBUG_INFO=OFF (CI's release build): no debug information for
  # the test programs' own sources, whose failures GoogleTest reports by file
  # and line without it. The libraries keep the build's.
  if(NOT TAVRO_TEST_DEBUG_INFO)
    target_compile_options(${name} PRIVATE -g0)
  endif()
  target_compile_definitions(${name} PRIVATE
    TAVRO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    TAVRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TAVRO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(TAVRO_EXE [==[$<TARGET_FILE:${name}>]==])
set(TAVRO_TARGET [==[${name}]==])
set(TAVRO_SUITES_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(TAVRO_WORKING_DIRECTORY [==[${PROJECT_BINARY_DIR}]==])
set(TAVRO_ENVIRONMENT [==[TAVRO_SOURCE_DIR=${PROJECT_SOURCE_DIR}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# tavro_add_fuzzer(<name> SOURCES <file>... DEPS <target>...)
# A libFuzzer target, built only with TAVRO_FUZZ; scripts/test --fuzz runs it.
function(tavro_add_fuzzer name)
  if(NOT TAVRO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY TAVRO_FUZZERS ${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
endfunction()

# tavro_add_benchmark(<name> SOURCES <file>... DEPS <target>...)
# A Google Benchmark executable in <build>/bench; never run as a test.
function(tavro_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE TAVRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# tavro_no_undefined(<target>)
# A shared module or library resolves every symbol at link time, so a missing
# one shows up in the build rather than when it is loaded. Not with clang's
# sanitizers, whose runtime only the executable carries.
function(tavro_no_undefined target)
  if(NOT (TAVRO_SANITIZE OR TAVRO_FUZZ) OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
