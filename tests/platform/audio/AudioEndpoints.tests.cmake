# The master level and mute of the default endpoints under the headsets: the
# fake, and the sound server, which the test starts for itself.
kbay_add_test(NAME tst_AudioEndpoints SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AudioEndpoints.cpp
    LIBS ZorviPlatform ZorviPulseAudio LABELS platform hsdevice headset)
