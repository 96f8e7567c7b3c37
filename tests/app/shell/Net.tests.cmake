# Network services of the shell: requests, downloads, the update pages' helper
# and package extraction. Every test talks to a server of its own on 127.0.0.1.
set(net_test_support
    ${CMAKE_CURRENT_LIST_DIR}/NetTestServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetTestServer.h
    ${CMAKE_CURRENT_LIST_DIR}/NetTestLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetTestLog.h
    ${CMAKE_CURRENT_LIST_DIR}/NetTestZip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetTestZip.h)

foreach(net_test tst_HttpServerSyncHandler tst_HttpServerHandler tst_HttpDownload
        tst_PackageExtractor tst_UpdateManager tst_HttpSyncQuit)
    kbay_add_test(NAME ${net_test}
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/${net_test}.cpp ${net_test_support}
        LIBS KBayApp
        LABELS net)
    target_include_directories(${net_test} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endforeach()
