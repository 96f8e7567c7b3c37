# Runs cmake/BuildDate.cmake with SOURCE_DATE_EPOCH set to each of a few times and
# checks the date it writes. Arguments: -DSCRIPT=<BuildDate.cmake> -DWORK=<folder>.
set(cases
    "0=19700101"
    "86399=19700101"
    "86400=19700102"
    "1700000000=20231114"
    "1709164800=20240229")
file(MAKE_DIRECTORY "${WORK}")
set(header "${WORK}/KBayBuildDate.h")
foreach(case ${cases})
    string(REPLACE "=" ";" parts "${case}")
    list(GET parts 0 epoch)
    list(GET parts 1 expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch} ${CMAKE_COMMAND} -DOUTPUT=${header} -P ${SCRIPT}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "BuildDate.cmake failed for SOURCE_DATE_EPOCH=${epoch}")
    endif()
    file(READ "${header}" content)
    if(NOT content MATCHES "#define KBAY_BUILD_DATE \"${expected}\"")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH=${epoch}: expected ${expected}, the header holds:\n${content}")
    endif()
endforeach()

