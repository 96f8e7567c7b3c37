// The page managers of the program, by device family, in creation and publication order.

#include "PageManagerTable.h"

#include "HpAudioManager.h"
#include "HpMicrophoneManager.h"
#include "HpSettingsManager.h"
#include "HpSoundEffectsManager.h"
#include "HpSurroundManager.h"

#include "KBLightingManager.h"
#include "KBPerformanceManager.h"
#include "KBRemapManager.h"
#include "KBServiceManager.h"
#include "KBSetManager.h"
#include "KBTravelDistanceManager.h"

#include "MSDpiManager.h"
#include "MsCrossScreenManager.h"
#include "MSPerformanceManager.h"
#include "MSRemapManager.h"
#include "MSServiceManager.h"
#include "MSSettingManager.h"
#include "MsParameterManager.h"

#include "SRDisplayManager.h"
#include "STLightingManager.h"
#include "STSettingManager.h"

namespace {
bool holds(const QString& contextName)
{
    for (const PageManagerRow& row : PageManagerTable::rows()) {
        if (row.contextName == contextName)
            return true;
    }
    return false;
}
} // namespace

void PageManagerTable::addProgramRows()
{
    const QVector<PageManagerRow> program = {
        // Mouse pages: "ms_service_manager", "ms_dpi_manager", "ms_performance_manager",
        // "ms_remap_manager", "ms_parameter_manager", "ms_set_manager", then the
        // cross-screen page's "ms_crossScreen_manager".
        MSServiceManager::pageManagerRow(),
        MSDpiManager::pageManagerRow(),
        MSPerformanceManager::pageManagerRow(),
        MSRemapManager::pageManagerRow(),
        MsParameterManager::pageManagerRow(),
        MSSettingManager::pageManagerRow(),
        MsCrossScreenManager::pageManagerRow(),
        // Keyboard pages: "kb_service_manager" (the keyboard picture the others
        // share) first, then "kb_lighting_manager", "kb_performance_manager",
        // "kb_remap_manager".
        KBServiceManager::pageManagerRow(),
        KBLightingManager::pageManagerRow(),
        KBPerformanceManager::pageManagerRow(),
        KBRemapManager::pageManagerRow(),
        // "kb_set_manager" and "kb_travelDistance_manager" come last.
        KBSetManager::pageManagerRow(),
        KBTravelDistanceManager::pageManagerRow(),
        // Headset pages, children of the device manager: "hp_audio_manager",
        // "hp_surround_manager", "hp_microphone_manager" and "hp_settings_manager"
        // for the "TZ4" and "TZ6"; "sound_effects_manager" for the other headsets.
        HpAudioManager::pageManagerRow(),
        HpSurroundManager::pageManagerRow(),
        HpMicrophoneManager::pageManagerRow(),
        HpSettingsManager::pageManagerRow(),
        HpSoundEffectsManager::pageManagerRow(),
        // Station pages (and a headset's light and simple settings):
        // "st_lighting_manager", "st_setting_manager", then for the screen
        // stations "sr_device_manager".
        STLightingManager::pageManagerRow(),
        STSettingManager::pageManagerRow(),
        SRDisplayManager::pageManagerRow(),
    };
    for (const PageManagerRow& row : program) {
        if (!holds(row.contextName))
            addRow(row);
    }
}
