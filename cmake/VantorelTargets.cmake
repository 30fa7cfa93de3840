# Common settings for every target of the project.

# Warnings, kept at zero; the sanitizer configuration of the test run.
function(vantorel_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VANTOREL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${VANTOREL_SANITIZE} -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${VANTOREL_SANITIZE})
  endif()
endfunction()

# vantorel_core_module(<name> SOURCES ... DEPENDS ...)
# One static library per core subsystem (vantorel_<name>), so that a test links
# only the subsystems it exercises and the layering stays visible in the link line.
function(vantorel_core_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    add_library(vantorel_${name} INTERFACE)
    target_include_directories(vantorel_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src/core)
    target_link_libraries(vantorel_${name} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(vantorel_${name} STATIC ${ARG_SOURCES})
  target_include_directories(vantorel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src/core)
  target_link_libraries(vantorel_${name} PUBLIC ${ARG_DEPENDS})
  vantorel_target_defaults(vantorel_${name})
endfunction()

# vantorel_add_gtest(<name> SOURCES ... LIBS ...)
# One GoogleTest executable per module; each case is its own ctest entry.
# Every test runs with VANTOREL_HOME pointing at a fresh temporary program folder
# (the fixtures create it), never at the build tree.
function(vantorel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vantorel_testsupport GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  vantorel_target_defaults(${name})
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300
               ENVIRONMENT "VANTOREL_SOURCE_DIR=${PROJECT_SOURCE_DIR};VANTOREL_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# vantorel_add_fuzzer(<name> SOURCES ... LIBS ... CORPUS <dir>... [DICT <file>] [RUNS <n>] [MAX_LEN <n>])
# A libFuzzer target (clang, -DVANTOREL_BUILD_FUZZ=ON) and its ctest smoke run:
# a fixed number of runs with a fixed seed, starting from the seed inputs in the CORPUS folders
# (never written to; new inputs go to <name>_corpus in the build tree). The static
# libraries in LIBS get coverage instrumentation so the fuzzer can steer by them.
function(vantorel_add_fuzzer name)
  cmake_parse_arguments(ARG "" "DICT;RUNS;MAX_LEN" "SOURCES;LIBS;CORPUS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 4000)
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 8192)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  vantorel_target_defaults(${name})
  foreach(lib ${ARG_LIBS})
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
    endif()
  endforeach()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${work})
  set(args -runs=${ARG_RUNS} -seed=1 -max_len=${ARG_MAX_LEN} -timeout=10 -rss_limit_mb=2048)
  if(ARG_DICT)
    list(APPEND args -dict=${ARG_DICT})
  endif()
  add_test(NAME ${name}_smoke COMMAND ${name} ${args} ${work} ${ARG_CORPUS})
  set_tests_properties(${name}_smoke PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()
