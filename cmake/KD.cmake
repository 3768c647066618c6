# Helpers shared by every library folder.
#
#   kd_library(<target> [PORTABLE] [STATIC] [OUTPUT <file name without .dll>]
#              [DEF <file.def>] [RC <file.rc> ...]
#              SOURCES ... [WIN32_SOURCES ...] [NATIVE_SOURCES ...]
#              [LINK ...] [WIN32_LINK ...])
#     Windows build: a DLL (static library with STATIC) in the one output folder.
#     Native build: a static library, made only for PORTABLE targets.
#     The folder of the CMakeLists is the target's public include folder.
#     Exported classes use the macro <target>_EXPORTS, defined while the DLL builds.
#
#   kd_executable(<target> [WIN32] [OUTPUT <name>] [RC ...] SOURCES ... [LINK ...])
#     Windows build only.
#
#   kd_test(<target> [PORTABLE] [GUI] SOURCES ... [LINK ...] [WIN32_LINK ...])
#     A GoogleTest executable run by ctest (under Wine in the Windows build), in a
#     working folder of its own under <build>/testwork/<target>. GUI tests share
#     the one display and run one at a time.
#
#   kd_fuzz(<target> SOURCES ... [LINK ...])
#     A libFuzzer target (LLVMFuzzerTestOneInput), native only, with its seed corpus in
#     fuzz/corpus/<target>/. The native build replays the corpus under the sanitizers
#     (test <target>_replay); the fuzz build (clang, KD_FUZZ) fuzzes for a short budget.
#
#   kd_bench(<target> SOURCES ... [LINK ...])
#     A Google Benchmark executable of the bench build (native, optimised, no sanitizers):
#     ./test.sh keeps it compiling; run it by hand as build/bench/bin/<target>.

function(kd_library target)
  cmake_parse_arguments(A "PORTABLE;STATIC" "OUTPUT;DEF"
    "SOURCES;WIN32_SOURCES;NATIVE_SOURCES;LINK;WIN32_LINK;RC" ${ARGN})
  if(NOT KD_WINDOWS AND NOT A_PORTABLE)
    return()
  endif()
  if(KD_WINDOWS)
    set(kind SHARED)
    if(A_STATIC)
      set(kind STATIC)
    endif()
    add_library(${target} ${kind} ${A_SOURCES} ${A_WIN32_SOURCES} ${A_RC})
    if(A_DEF AND kind STREQUAL "SHARED")
      target_sources(${target} PRIVATE ${A_DEF})
    endif()
    target_link_libraries(${target} PUBLIC ${A_LINK} ${A_WIN32_LINK})
    set(name ${target})
    if(A_OUTPUT)
      set(name ${A_OUTPUT})
    endif()
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  else()
    add_library(${target} STATIC ${A_SOURCES} ${A_NATIVE_SOURCES})
    target_link_libraries(${target} PUBLIC ${A_LINK})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

function(kd_executable target)
  cmake_parse_arguments(A "WIN32" "OUTPUT" "SOURCES;LINK;RC" ${ARGN})
  if(NOT KD_WINDOWS)
    return()
  endif()
  set(gui)
  if(A_WIN32)
    set(gui WIN32)
  endif()
  add_executable(${target} ${gui} ${A_SOURCES} ${A_RC})
  target_link_libraries(${target} PRIVATE ${A_LINK})
  if(A_OUTPUT)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${A_OUTPUT})
  endif()
endfunction()

function(kd_test target)
  cmake_parse_arguments(A "PORTABLE;GUI" "" "SOURCES;LINK;WIN32_LINK" ${ARGN})
  if(KD_FUZZ OR KD_BENCH OR (NOT KD_WINDOWS AND NOT A_PORTABLE))
    return()
  endif()
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_LINK} GTest::gtest_main GTest::gmock)
  if(KD_WINDOWS)
    target_link_libraries(${target} PRIVATE ${A_WIN32_LINK})
  endif()
  set(work ${CMAKE_BINARY_DIR}/testwork/${target})
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${work})
  set_tests_properties(${target} PROPERTIES TIMEOUT 300)
  if(A_GUI)
    set_tests_properties(${target} PROPERTIES RESOURCE_LOCK display LABELS gui)
  endif()
endfunction()

set(KD_FUZZ_SECONDS 10 CACHE STRING "Fuzzing budget of each target in the fuzz build")

function(kd_fuzz target)
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  if(KD_WINDOWS OR KD_BENCH)
    return()
  endif()
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_LINK})
  if(KD_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${target})
    # New inputs go to a scratch folder; the seed corpus in the checkout stays as it is.
    set(scratch ${CMAKE_BINARY_DIR}/fuzzwork/${target})
    file(MAKE_DIRECTORY ${scratch})
    add_test(NAME ${target}_fuzz
      COMMAND ${target} -max_total_time=${KD_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
              ${scratch} ${corpus})
    set_tests_properties(${target}_fuzz PROPERTIES TIMEOUT 300)
  else()
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME ${target}_replay COMMAND ${target} ${corpus})
  endif()
endfunction()

function(kd_bench target)
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  if(NOT KD_BENCH)
    return()
  endif()
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_LINK} benchmark::benchmark)
  add_dependencies(benchmarks ${target})
endfunction()
