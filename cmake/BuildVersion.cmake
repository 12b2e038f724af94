# Run by the build (cmake -P) before the app is compiled: writes OUTPUT, a header naming
# the commit the build was made from ("-dirty" with uncommitted changes), and touches it
# only when that changes, so a build of the same tree recompiles nothing.
execute_process(COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
                OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR version STREQUAL "")
  set(version "unknown")
endif()
file(WRITE "${OUTPUT}.new" "// Written by the build (cmake/BuildVersion.cmake).\n#pragma once\n#define RESTAURANT_BUILD_VERSION \"${version}\"\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
