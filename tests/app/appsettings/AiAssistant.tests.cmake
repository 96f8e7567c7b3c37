# The AI-assistant launcher (label "appsettings"): the desktop's handler of its
# scheme, the installer query and the installer download against the local
# https stand-in of the maker's services, the launch step on the process fake.
kbay_add_test(NAME tst_AiAssistantManager TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AiAssistantManager.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AiServiceStandIn.cpp ${CMAKE_CURRENT_LIST_DIR}/AiServiceStandIn.h
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS appsettings)
