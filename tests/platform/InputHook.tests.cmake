# The keyboard hook the macro recorder listens to: the Linux layer's translation
# and event filter, and the fake's listener count.
kbay_add_test(NAME tst_InputHook QT_LEAK_STACKS SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_InputHook.cpp
    LIBS ZorviPlatform LABELS platform mouseremap mousepages)
