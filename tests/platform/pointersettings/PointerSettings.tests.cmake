# The desktop's pointer speed and wheel settings: the clamped setters, the fake,
# and the gsettings argument vectors of the Linux layer.
kbay_add_test(NAME tst_PointerSettings SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PointerSettings.cpp
    LIBS ZorviPlatform LABELS platform mousepages)
