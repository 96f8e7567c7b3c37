# The build's own steps: the build date that the program shows.
add_test(NAME build_date_honours_source_date_epoch
    COMMAND ${CMAKE_COMMAND} -DSCRIPT=${PROJECT_SOURCE_DIR}/cmake/BuildDate.cmake
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/build_date_check -P ${CMAKE_CURRENT_LIST_DIR}/BuildDateCheck.cmake)
set_tests_properties(build_date_honours_source_date_epoch PROPERTIES LABELS "build")
