# The AI-assistant launcher (label "appsettings"): the desktop's handler of its
# scheme, the installer query and the installer download against the local
# https stand-in of the maker's services, the launch step on the process fake.
kbay_add_test(NAME tst_AiAssistantManager TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AiAssistantManager.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AiServiceStandIn.cpp ${CMAKE_CURRENT_LIST_DIR}/AiServiceStandIn.h
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS appsettings)

# The title bar's AI button and its progress bar in the program as `main`
# builds it, against the same stand-in (labels "appsettings" and
# "integration"); screenshots of the title bar go to shots/ai_button_*.png in
# the test's working folder.
kbay_add_test(NAME tst_RunningAiAssistant TIMEOUT 300 GUI QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningAiAssistant.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AiServiceStandIn.cpp ${CMAKE_CURRENT_LIST_DIR}/AiServiceStandIn.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS appsettings integration
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_RunningAiAssistant APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
