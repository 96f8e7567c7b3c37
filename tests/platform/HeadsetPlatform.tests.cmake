# The platform layers under the headsets: audio endpoints (the fake and the
# sound server, which the test starts for itself), named shared blocks and
# detached programs.
foreach(test tst_AudioEndpoints tst_DetachedPrograms)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
        LIBS ZorviPlatform LABELS platform hsdevice headset)
endforeach()
kbay_add_test(NAME tst_SharedBlock SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SharedBlock.cpp
    LIBS ZorviPlatform LABELS platform hsdevice headset nothinglost)
