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
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300
               ENVIRONMENT "VANTOREL_SOURCE_DIR=${PROJECT_SOURCE_DIR};VANTOREL_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()
