# The desktop's secret service under the remembered account password: a private
# message bus and keyring that the test starts for itself, and desktops without
# a bus or a service.
kbay_add_test(NAME tst_LinuxCredentialStore SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LinuxCredentialStore.cpp
    LIBS ZorviPlatform ZorviSecretStore LABELS platform account)
