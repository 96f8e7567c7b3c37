# The screenshot program of the mouse pages (not a test), with every resource of
# the program compiled in as kbay has them:
#   xvfb-run -a build/tests/shot_MousePages <output folder> [light|dark]
if(NOT TARGET shot_MousePages)
    file(GLOB_RECURSE shot_mouse_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
    add_executable(shot_MousePages ${CMAKE_CURRENT_LIST_DIR}/shot_MousePages.cpp ${shot_mouse_resources})
    set_target_properties(shot_MousePages PROPERTIES AUTORCC ON)
    target_link_libraries(shot_MousePages PRIVATE KBayApp ZorviSim ZorviPlatform)
    target_compile_definitions(shot_MousePages PRIVATE
        KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
endif()
