# What the screenshot programs share: the simulated devices of a scenario, the
# program built as main builds it and driven the way a user's clicks do, and a
# panel shown and grabbed on its own. Each file that declares a screenshot
# program includes this one and links KBayShot.
if(NOT TARGET KBayShot)
    add_library(KBayShot STATIC ${CMAKE_CURRENT_LIST_DIR}/ShotScenario.cpp ${CMAKE_CURRENT_LIST_DIR}/ShotProgram.cpp
                ${CMAKE_CURRENT_LIST_DIR}/ShotPanel.cpp)
    target_include_directories(KBayShot PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/mouse)
    target_link_libraries(KBayShot PUBLIC KBayApp ZorviSim ZorviPlatform)
endif()
