#pragma once

#include <QList>
#include <QString>

class DeviceAPOInfo;

// Puts the kit's plug-in on the audio endpoints of the kit's devices (or on
// every endpoint when the kit's key says "EnableAllDev" = "true"), and takes it
// off again, then restarts the audio service so that the change takes effect.
class KitApoInstaller
{
public:
    struct EndpointRef
    {
        bool previousOsTree = false;
        QString id;
    };

    static constexpr int ServiceRestartFailed = -5;
    static const QString AudioService;

    // Endpoints changed; 0 or less when nothing changed; -5 when the audio
    // service could not be restarted (shown as a message box).
    static int applyKitApo(bool captureFirst, bool install, bool bothDirections, bool honourEnableAllDev);
    static int applyToAllEndpoints(bool install);
    // Endpoints changed, or minus the number that could not be read.
    static int applyToUsbDevice(bool capture, bool install, quint16 vendorId, quint16 productId);
    // 1 changed, 0 nothing to do, -1 no endpoint, -2 endpoint not readable.
    static int applyToBluetoothDevice(bool capture, bool install, quint32 prefix, quint32 lower, quint32 upper);
    static QList<EndpointRef> findUsbEndpoints(quint16 vendorId, quint16 productId, bool capture);
    static QString findBluetoothEndpointId(DeviceAPOInfo& info, quint32 prefix, quint32 lower, quint32 upper,
                                           bool previousOsTree, bool capture);
    static bool matchesBluetoothDevice(quint32 prefix, quint32 lower, quint32 upper, const QString& instancePath,
                                       const QString& endpointName);
    static bool findBluetoothAddress(const QString& deviceName, quint64* address);
    static QString findEndpointKeyPath(const QString& endpointId);
    static void enableSysFx(const QString& endpointId);
    // The default endpoint's id of a direction; this system's sound server
    // names its endpoints otherwise, so there is none (empty).
    static QString getDefaultEndpointGuid(bool capture);

private:
    // Restarts the audio service; false and a message box on failure.
    static bool restartAudioService(const QString& caption);
};
