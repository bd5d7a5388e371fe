# Checks of the sources themselves, run as tests of the plain build: every C++ file in git as the
# checked-in .clang-format wants it, and clang-tidy with the checked-in .clang-tidy clean over our own
# sources (this build's compile_commands.json, and the fuzzers). The sanitizer build compiles the same
# files, so it has nothing to add. Where a tool is missing the test says so and is skipped.
if(TALVEX_SANITIZE)
  return()
endif()
find_program(TALVEX_CLANG_FORMAT NAMES clang-format-14 clang-format)
find_program(TALVEX_CLANG_TIDY NAMES clang-tidy-14 clang-tidy)
find_program(TALVEX_GIT git)

if(TALVEX_CLANG_FORMAT AND TALVEX_GIT AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  add_test(NAME source_format COMMAND ${CMAKE_SOURCE_DIR}/tools/check-format.sh)
  set_tests_properties(source_format PROPERTIES ENVIRONMENT "TALVEX_CLANG_FORMAT=${TALVEX_CLANG_FORMAT}")
else()
  add_test(NAME source_format COMMAND sh -c "echo 'format check skipped: no clang-format, git or checkout'; exit 77")
  set_tests_properties(source_format PROPERTIES SKIP_RETURN_CODE 77)
endif()

if(TALVEX_CLANG_TIDY)
  # The slowest test by far: it starts first, holds half the machine's slots so that the rest of the
  # suite runs beside it, and runs a job on every core so that it takes whatever the rest leaves idle.
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  math(EXPR tidy_slots "(${cores} + 1) / 2")
  add_test(NAME source_tidy COMMAND ${CMAKE_SOURCE_DIR}/tools/tidy.sh ${CMAKE_BINARY_DIR} ${cores})
  set_tests_properties(source_tidy PROPERTIES ENVIRONMENT "TALVEX_CLANG_TIDY=${TALVEX_CLANG_TIDY}"
                       PROCESSORS ${tidy_slots} TIMEOUT 1800 LABELS heavy COST 600)
else()
  add_test(NAME source_tidy COMMAND sh -c "echo 'tidy skipped: no clang-tidy (tools/setup.sh)'; exit 77")
  set_tests_properties(source_tidy PROPERTIES SKIP_RETURN_CODE 77)
endif()
