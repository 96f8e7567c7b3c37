# The screenshot program of the mouse pages (not a test), with every resource of
# the program linked as kbay has them:
#   xvfb-run -a build/tests/shot_MousePages <output folder> [light|dark]
if(NOT TARGET shot_MousePages)
    add_executable(shot_MousePages ${CMAKE_CURRENT_LIST_DIR}/shot_MousePages.cpp)
    target_link_libraries(shot_MousePages PRIVATE KBayApp KBayResources ZorviSim ZorviPlatform)
    target_compile_definitions(shot_MousePages PRIVATE
        KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
endif()
