# The receiver stations and their screen over the simulated station and screen
# controller: the station's commands, lighting and notices, the screen's command
# channel, the picture upload and the screen firmware update, the café station.
set(station_tests
    tst_BaseStation
    tst_BaseScreen
    tst_ScreenUpload
    tst_ScreenFirmware
    tst_BaseStationForInternet
)
foreach(test ${station_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/StationFixture.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS station)
endforeach()
