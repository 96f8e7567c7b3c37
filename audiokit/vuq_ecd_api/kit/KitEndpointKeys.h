#pragma once

#include <QString>

// The registry names of the audio endpoints and of the kit's backups.
namespace KitEndpointKeys {

inline QString tree()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\MMDevices\\Audio");
}
inline QString previousOsTree()
{
    return tree() + QStringLiteral("\\PreviousOs");
}
inline QString backupRoot()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\VuqSoundKit\\Child APOs");
}
inline QString kitKey()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\VuqSoundKit");
}

constexpr int SlotCount = 5;
// Pre-mix, post-mix, stream, mode and endpoint effect, in this order.
inline QString slotName(int index)
{
    static const char* const numbers[SlotCount] = {"1", "2", "5", "6", "7"};
    return QStringLiteral("{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},") + QLatin1String(numbers[index]);
}
inline QString compositeName(int number) // 13, 14, 15
{
    return QStringLiteral("{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},%1").arg(number);
}
inline QString streamModes()
{
    return QStringLiteral("{d3993a3f-99c2-4402-b5ec-a92a0367664b},5");
}
inline QString endpointModes()
{
    return QStringLiteral("{d3993a3f-99c2-4402-b5ec-a92a0367664b},7");
}
inline QString disableSysFx()
{
    return QStringLiteral("{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},5");
}
inline QString itemNameDisplay()
{
    return QStringLiteral("{b725f130-47ef-101a-a5f1-02608c9eebac},10");
}
inline QString deviceDesc()
{
    return QStringLiteral("{a45c254e-df1c-4efd-8020-67d146a850e0},2");
}
inline QString interfaceProperty(int number) // 2, 6, 26, 39, 41
{
    return QStringLiteral("{b3f8fa53-0004-438e-9003-51a46e139bfc},%1").arg(number);
}
inline QString deviceFormat()
{
    return QStringLiteral("{f19f064d-082c-4e27-bc73-6882a1bb8e4c},0");
}
inline QString physicalSpeakers()
{
    return QStringLiteral("{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},3");
}

inline QString streamClassId()
{
    return QStringLiteral("{7E473820-7159-4426-A7D7-123DD7EB697D}");
}
inline QString endpointClassId()
{
    return QStringLiteral("{D2C675CA-6F7D-446C-BE57-296224C134A6}");
}
inline QString defaultProcessingMode()
{
    return QStringLiteral("{C18E2F7E-933D-4965-B7D1-1EEF228D2AF3}");
}
inline QString noKeyMarker()
{
    return QStringLiteral("!KEY");
}
inline QString noValueMarker()
{
    return QStringLiteral("!VALUE");
}

} // namespace KitEndpointKeys
