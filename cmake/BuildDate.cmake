# Run as a script (cmake -DOUTPUT=<header> -P BuildDate.cmake) at every build:
# writes a header that defines KBAY_BUILD_DATE as the day of the build, eight
# digits "yyyyMMdd" in UTC. When the environment sets SOURCE_DATE_EPOCH,
# string(TIMESTAMP) takes that time instead of the clock, so a reproducible build
# gets the same date every time. The header is rewritten only when the date
# changes, so that an unchanged day rebuilds nothing.
if(NOT OUTPUT)
    message(FATAL_ERROR "BuildDate.cmake needs -DOUTPUT=<header file>")
endif()
string(TIMESTAMP build_date "%Y%m%d" UTC)
set(content "// Written by the build: the day the program was built.\n#pragma once\n#define KBAY_BUILD_DATE \"${build_date}\"\n")
set(previous "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL content)
    file(WRITE "${OUTPUT}" "${content}")
endif()
