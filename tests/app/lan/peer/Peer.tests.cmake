# The foreign test peer: a Python program (standard library only) that speaks the
# LAN library's packages from their description alone, plain or over TLS. Its own
# checks run first, so the library's tests can trust it as the other side.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME tst_LanTestPeer
         COMMAND Python3::Interpreter -m unittest -v test_lanpeer
         WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
set_tests_properties(tst_LanTestPeer PROPERTIES LABELS lan TIMEOUT 300
                     ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")

# The library's tests drive the peer through LanTestPeer (a QProcess with its
# "ready <port>" line and its JSON event lines); compiled once.
add_library(KBayLanTestPeer STATIC EXCLUDE_FROM_ALL
    ${CMAKE_CURRENT_LIST_DIR}/LanTestPeer.cpp ${CMAKE_CURRENT_LIST_DIR}/LanTestPeer.h)
target_include_directories(KBayLanTestPeer PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(KBayLanTestPeer PRIVATE
    KBAY_LAN_TEST_PEER_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/lanpeer.py"
    KBAY_LAN_TEST_PYTHON="${Python3_EXECUTABLE}")
target_link_libraries(KBayLanTestPeer PUBLIC Qt5::Core)
kbay_add_test(NAME tst_LanTestPeerDriver SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LanTestPeerDriver.cpp
              LIBS KBayLanTestPeer Qt5::Network LABELS lan)
