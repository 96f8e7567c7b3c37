# The keyboard hook the macro recorder listens to: the Linux layer's translation
# and event filter, and the fake's listener count.
kbay_add_test(NAME tst_InputHook SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_InputHook.cpp
    LIBS ZorviPlatform LABELS platform mouseremap mousepages)
# Under the sanitizers the leak check leaves out the offscreen screen Qt's GUI
# keeps until the process ends.
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    set_property(TEST tst_InputHook APPEND PROPERTY ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=16"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/app/integration/lsan-qt-gui.supp")
endif()
