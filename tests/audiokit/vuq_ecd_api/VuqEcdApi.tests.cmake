# The kit library's exports on the simulated kit device, the fake clock and the
# endpoints (fake, and a sound server of the test's own); and a host program of
# our own that loads the library at run time and calls the exports by name.
foreach(test tst_VuqHidExports tst_Kit7125Update tst_VuqVolumeExports)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp ${CMAKE_CURRENT_LIST_DIR}/KitRig.h
        LIBS vuq_ecd_api ZorviSim ZorviPlatform ZorviPulseAudio LABELS kitlib audiokit)
endforeach()
kbay_add_test(NAME tst_VuqHost PROGRAM host SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_VuqHost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KitRig.h
    LIBS ZorviSim ZorviPlatform ${CMAKE_DL_LIBS} LABELS kitlib audiokit
    DEFINITIONS VUQ_ECD_API_FILE="$<TARGET_FILE:vuq_ecd_api>" DEPENDS vuq_ecd_api)
