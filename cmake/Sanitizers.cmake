# Sanitizer and fuzzing builds.
#
# BREAKFILL_SANITIZE: everything built with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-cast-overflow included, which gcc leaves out of "undefined"); every report stops the
# program with a non-zero status, so a test that trips one fails.
# BREAKFILL_FUZZ: the same, plus libFuzzer coverage, and the fuzz targets under fuzz/ (clang only).
# Qt and the other system libraries are not instrumented; cmake/SanitizerDefaults.cpp, linked
# into every program, holds the runtime options.

option(BREAKFILL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(BREAKFILL_FUZZ "Build the libFuzzer targets (needs clang; implies the sanitizers)" OFF)

if(BREAKFILL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "BREAKFILL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
endif()

if(BREAKFILL_SANITIZE OR BREAKFILL_FUZZ)
  set(BF_SANITIZERS address,undefined,float-cast-overflow)
  add_compile_options(
    -fsanitize=${BF_SANITIZERS}
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${BF_SANITIZERS})
  if(BREAKFILL_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_custom_target(fuzzers)
  endif()

  # Runtime options compiled into every executable (ASAN_OPTIONS and the like override them).
  add_library(bf_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
  link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:bf_sanitizer_defaults>)
endif()

# bf_fuzzer(<name> SOURCES <files...> DEPS <targets...> CORPUS <folder>)
# One libFuzzer program fuzz_<name> in <build>/fuzz; CORPUS is its seed folder in the
# repository, which scripts/fuzz.sh reads from (new inputs go to a scratch folder).
function(bf_fuzzer name)
  if(NOT BREAKFILL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(NOT A_CORPUS OR NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${A_CORPUS})
    message(FATAL_ERROR "bf_fuzzer(${name}): CORPUS folder '${A_CORPUS}' missing")
  endif()
  set(target fuzz_${name})
  add_executable(${target} ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${BF_WARNINGS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${A_DEPS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${target})
  # fuzz/targets.txt lists "<program> <seed folder>" for the run script.
  set_property(GLOBAL APPEND PROPERTY BF_FUZZ_TARGETS
    "${target} ${CMAKE_CURRENT_SOURCE_DIR}/${A_CORPUS}")
endfunction()
