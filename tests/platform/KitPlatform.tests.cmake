# The platform layers under the kit's bridge and installation: single-instance
# names and their probe, the plug-in loader's trust rule, the service manager
# and the Bluetooth addresses of this system.
# The stand-in plug-in comes with the kit's tests.
if(TARGET VuqSoundApoStandIn)
kbay_add_test(NAME tst_KitPlatformLayers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KitPlatformLayers.cpp
    LIBS ZorviPlatform LABELS platform kitbridge audiokit
    DEFINITIONS PLUGIN_STANDIN_FILE="$<TARGET_FILE:VuqSoundApoStandIn>" DEPENDS VuqSoundApoStandIn)
endif()
