# The receiver stations and their screen over the simulated station and screen
# controller: the station's commands, lighting and notices, the screen's command
# channel, the picture upload and the screen firmware update, the café station.
# The station test also holds the screen's lifetime against the request worker,
# the upload test the checks of a picture before it is decoded.
set(station_tests
    tst_BaseStation
    tst_BaseScreen
    tst_ScreenUpload
    tst_ScreenFirmware
    tst_BaseStationForInternet
)
foreach(test ${station_tests})
    set(labels station)
    if(test STREQUAL "tst_BaseStation" OR test STREQUAL "tst_ScreenUpload")
        list(APPEND labels nothinglost)
    endif()
    # The screen controller's firmware update is one of the upgraders.
    if(test STREQUAL "tst_ScreenFirmware")
        list(APPEND labels firmware)
    endif()
    # The station's version as the settings page shows it.
    if(test STREQUAL "tst_BaseStation")
        list(APPEND labels pagefaults stpages)
    endif()
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/StationFixture.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS ${labels})
endforeach()
