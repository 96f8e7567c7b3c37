# Every picture that the pages, the tray and the managers name decodes from the
# program's resources, all of which are compiled in.
file(GLOB_RECURSE pictures_app_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
kbay_add_test(NAME tst_Pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Pictures.cpp ${pictures_app_resources}
    LIBS KBayApp LABELS pictures)
set_target_properties(tst_Pictures PROPERTIES AUTORCC ON)
target_compile_definitions(tst_Pictures PRIVATE KBAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
