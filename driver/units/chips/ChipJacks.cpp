/*
 * Fills fixed jack records and reads or writes the terminals' settings through the HAL's device
 * object.
 */
#include "ChipJacks.h"

#include "CHalBase.h"
#include "DriverSettings.h"

#include <cstdio>

namespace ChipJacks {
void fill(JackRecord* record, uint32_t channelMapping, uint32_t colour, bool connected)
{
    record->ChannelMapping = channelMapping;
    record->Color = colour;
    record->ConnectionType = 1; // 3.5 mm jack
    record->GeoLocation = 1; // rear
    record->GenLocation = 0; // primary box
    record->PortConnection = 0; // jack
    record->IsConnected = connected ? 1 : 0;
}

uint32_t forcedConnect(CHalBase* hal)
{
    uint32_t connect = 0;
    // Set to 0 again on failure, so the result does not depend on what a failed read left behind.
    if (!NT_SUCCESS(
            AccessSettingsValue(hal->GetDeviceObject(), SettingsRead, &connect, sizeof(connect), "SetJackConnect")))
        connect = 0;
    return connect;
}

void saveType(CHalBase* hal, uint32_t terminalId, uint32_t type)
{
    char name[20];
    // Id 7 gives "UACUnit07" and id 123 "UACUnit123"; the remainder keeps the number to three
    // digits, well within the buffer.
    std::snprintf(name, sizeof(name), "%s%02u", "UACUnit", terminalId % 1000);
    AccessSettingsValue(hal->GetDeviceObject(), SettingsWrite, &type, sizeof(type), name);
}
} // namespace ChipJacks
