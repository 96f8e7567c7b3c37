# The mouse performance page: its manager over the simulated KX9PRO through the
# data pipeline, its pages in QML, and the page in the running program.
kbay_add_test(NAME tst_MSPerformanceManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MSPerformanceManager.cpp
    LIBS KBayApp ZorviSim ZorviPlatform LABELS mousepages)
kbay_add_test(NAME tst_MousePerformanceQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MousePerformanceQml.cpp
    ${PROJECT_SOURCE_DIR}/app/qml/MousePerformance.qrc
    LIBS Qt5::QuickTest Qt5::Quick LABELS mousepages)
set_target_properties(tst_MousePerformanceQml PROPERTIES AUTORCC ON)
target_compile_definitions(tst_MousePerformanceQml PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/qml/performance")
# The page in the running program; the program's resources are compiled in.
file(GLOB_RECURSE mouse_performance_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
kbay_add_test(NAME tst_MousePerformanceProgram TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MousePerformanceProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/ShownItem.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/IntegrationClock.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/IntegrationClock.cpp
            ${mouse_performance_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS mousepages)
set_target_properties(tst_MousePerformanceProgram PROPERTIES AUTORCC ON)
target_include_directories(tst_MousePerformanceProgram PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_MousePerformanceProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    set_property(TEST tst_MousePerformanceProgram APPEND PROPERTY ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=16"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/app/integration/lsan-qt-gui.supp")
endif()

# The screenshot program of the performance page (not a test):
#   xvfb-run -a build/tests/shot_MsPerformance <output folder> [light|dark]
add_executable(shot_MsPerformance ${CMAKE_CURRENT_LIST_DIR}/shot_MsPerformance.cpp ${mouse_performance_resources})
set_target_properties(shot_MsPerformance PROPERTIES AUTORCC ON)
include(${PROJECT_SOURCE_DIR}/tests/app/ShotLibrary.cmake)
target_link_libraries(shot_MsPerformance PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform Qt5::Test)
target_compile_definitions(shot_MsPerformance PRIVATE KBAY_DEMO_SCENARIO="${CMAKE_SOURCE_DIR}/sim/scenarios/demo.json")
