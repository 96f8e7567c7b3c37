# The mouse remap page: its manager on simulated mice of real models entered
# through the program's own rows and data pipeline (the remap rules with the key
# entries read back from the mouse, the display of the mouse's key list, the
# controls' placement, the combination limits, the AI assistant's list).
kbay_add_test(NAME tst_MSRemapManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MSRemapManager.cpp ${CMAKE_CURRENT_LIST_DIR}/RemapRig.h
            ${CMAKE_CURRENT_LIST_DIR}/data/remapProfiles.qrc ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
            ${PROJECT_SOURCE_DIR}/app/qml/Controls/msremap_controls.qrc
            ${PROJECT_SOURCE_DIR}/app/qml/Image/msremap_images.qrc
    LIBS KBayApp ZorviSim ZorviPlatform LABELS mouseremap mousepages)
set_target_properties(tst_MSRemapManager PROPERTIES AUTORCC ON)
target_include_directories(tst_MSRemapManager PRIVATE ${CMAKE_CURRENT_LIST_DIR})
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    set_property(TEST tst_MSRemapManager APPEND PROPERTY ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=16"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/app/integration/lsan-qt-gui.supp")
endif()

