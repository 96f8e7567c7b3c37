# The software update of the settings manager (label "appsettings"): the
# installer's maintenance tool (a tool the test writes, run by the real process
# layer; its time-out on the fake clock), the version file, the release notes and
# the welcome page against the update repository on the local https stand-in.
kbay_add_test(NAME tst_MaintenanceTool SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MaintenanceTool.cpp
    LIBS KBayApp ZorviPlatform LABELS appsettings)
kbay_add_test(NAME tst_SoftwareUpdate TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SoftwareUpdate.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UpdateRepositoryStandIn.cpp ${CMAKE_CURRENT_LIST_DIR}/UpdateRepositoryStandIn.h
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS appsettings)

# The same through the program as `main` builds it (labels "appsettings" and
# "integration"), under Xvfb: the software-update popup, the update-log popup
# and the welcome page, with screenshots in shots/ of the test's working folder.
kbay_add_test(NAME tst_RunningSoftwareUpdate TIMEOUT 300 GUI QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningSoftwareUpdate.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UpdateRepositoryStandIn.cpp ${CMAKE_CURRENT_LIST_DIR}/UpdateRepositoryStandIn.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS appsettings integration
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_RunningSoftwareUpdate APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
