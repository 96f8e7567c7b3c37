# The desktop's handler of a URL scheme, looked up by the XDG rules on a
# temporary XDG tree, and the open command it is handed back as.
kbay_add_test(NAME tst_UrlSchemeHandlers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_UrlSchemeHandlers.cpp
    LIBS ZorviPlatform LABELS platform appsettings)
