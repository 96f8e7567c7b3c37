# The driver as the system meets it: every headset the chip selection serves,
# and the generic USB Audio Class 1.0 and 2.0 headsets, loaded through the
# driver's entry points on the simulated bus; a WaveRT stream plays a tone
# with the headset's effects on, capture returns what the microphone sends,
# and the private ASIO interface opens where the device's records allow it.
# The tone's oracle is test-only: numpy and scipy (tone_reference.py).
set(integration_definitions KBAY_DSP_PYTHON="${KBAY_DSP_PYTHON}"
    KBAY_TONE_REFERENCE_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/tone_reference.py")
kbay_add_test(NAME tst_DriverIntegration SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DriverIntegration.cpp
    LIBS ChipTestSupport DriverTestSupport ZORVI_TZ4 ZorviUsbSim LABELS driver driver-integration
    DEFINITIONS ${integration_definitions} TIMEOUT 900)
