# The LAN identity, the store of approved peers and the TLS that connections run
# in, and the socket of a connection: real files in temporary folders and real
# sockets on 127.0.0.1.
foreach(test tst_PeerNetIdentity tst_PeerNetTrustStore tst_PeerNetPeerPolicy tst_PeerNetTls tst_PeerNetSocket)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  LIBS KBayLan PkgConfig::LIBSSL PkgConfig::LIBCRYPTO LABELS lan)
endforeach()
