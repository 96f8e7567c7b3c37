# Network services of the shell: requests, downloads, the update pages' helper
# and package extraction. Every test talks to a server of its own on 127.0.0.1.

foreach(net_test tst_HttpServerSyncHandler tst_HttpServerHandler tst_HttpDownload
        tst_PackageExtractor tst_HttpSyncQuit)
    set(net_labels net)
    # The size bounds of a package.
    if(net_test STREQUAL "tst_PackageExtractor")
        list(APPEND net_labels nothinglost)
    endif()
    kbay_add_test(NAME ${net_test}
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/${net_test}.cpp
        LIBS KBayTestSupport KBayApp
        LABELS ${net_labels})
endforeach()
kbay_add_test(NAME tst_UpdateManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_UpdateManager.cpp
    LIBS KBayTestSupport KBayApp
    LABELS net nothinglost)
