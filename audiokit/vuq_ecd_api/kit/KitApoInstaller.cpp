#include "KitApoInstaller.h"

#include "BluetoothDevices.h"
#include "DeviceAPOInfo.h"
#include "KitEndpointKeys.h"
#include "KitHost.h"
#include "KitPlugin.h"
#include "KitRegistry.h"
#include "KitText.h"
#include "ServiceException.h"
#include "ServiceRestart.h"
#include "SupportedDeviceTable.h"

using namespace KitEndpointKeys;
using namespace KitRegistry;

const QString KitApoInstaller::AudioService = QStringLiteral("AudioSrv");

namespace {
QString directionKey(const QString& root, bool capture)
{
    return root + (capture ? QStringLiteral("\\Capture") : QStringLiteral("\\Render"));
}
} // namespace

QList<KitApoInstaller::EndpointRef> KitApoInstaller::findUsbEndpoints(quint16 vendorId, quint16 productId,
                                                                       bool capture)
{
    QList<EndpointRef> found;
    const QString pattern = KitText::formatWString(L"vid_%.4x&pid_%.4x", unsigned(vendorId), unsigned(productId));
    const QString direction = directionKey(tree(), capture);
    if (!hasRegKey(direction))
        return found;
    for (const QString& name : listRegSubKeys(direction)) {
        const QString properties = direction + QLatin1Char('\\') + name + QStringLiteral("\\Properties");
        if (!hasRegKey(direction + QLatin1Char('\\') + name) || !hasRegKey(properties))
            continue;
        QString instance;
        if (hasRegValue(properties, interfaceProperty(39)))
            instance = readRegString(properties, interfaceProperty(39));
        else if (hasRegValue(properties, interfaceProperty(2)))
            instance = readRegString(properties, interfaceProperty(2));
        else
            continue;
        if (KitText::toLowerCopy(instance).contains(pattern))
            found.append({false, name});
    }
    return found;
}

bool KitApoInstaller::findBluetoothAddress(const QString& deviceName, quint64* address)
{
    for (const BluetoothDevices::Device& device : BluetoothDevices::current().knownDevices()) {
        if (device.name == deviceName) {
            *address = device.address;
            return true;
        }
    }
    return false;
}

bool KitApoInstaller::matchesBluetoothDevice(quint32 prefix, quint32 lower, quint32 upper,
                                             const QString& instancePath, const QString& endpointName)
{
    if (!instancePath.contains(QLatin1String("BTHENUM\\")) && !instancePath.contains(QLatin1String("BTHHFENUM\\")))
        return false;
    const int handsFree = endpointName.indexOf(QLatin1String(" Hands-Free"));
    const QString deviceName = handsFree >= 0 ? endpointName.left(handsFree) : endpointName;
    quint64 address = 0;
    if (!findBluetoothAddress(deviceName, &address))
        return false;
    const quint64 high24 = quint64(prefix & 0xFFFFFF) << 24;
    const quint64 low = high24 | (lower & 0xFFFFFF);
    const quint64 high = high24 | (upper & 0xFFFFFF);
    return low <= address && address <= high;
}

QString KitApoInstaller::findBluetoothEndpointId(DeviceAPOInfo& info, quint32 prefix, quint32 lower, quint32 upper,
                                                 bool previousOsTree, bool capture)
{
    info.usePreviousOsTree = previousOsTree;
    const QString direction = directionKey(previousOsTree ? KitEndpointKeys::previousOsTree() : tree(), capture);
    if (!hasRegKey(direction))
        return QString();
    for (const QString& name : listRegSubKeys(direction)) {
        const QString properties = direction + QLatin1Char('\\') + name + QStringLiteral("\\Properties");
        if (!hasRegKey(direction + QLatin1Char('\\') + name) || !hasRegKey(properties)
            || !hasRegValue(properties, interfaceProperty(26)) || !hasRegValue(properties, interfaceProperty(2)))
            continue;
        if (matchesBluetoothDevice(prefix, lower, upper, readRegString(properties, interfaceProperty(2)),
                                   readRegString(properties, interfaceProperty(26))))
            return name;
    }
    return QString();
}

QString KitApoInstaller::findEndpointKeyPath(const QString& endpointId)
{
    const QString render = tree() + QStringLiteral("\\Render\\") + endpointId;
    if (hasRegKey(render))
        return render;
    const QString capture = tree() + QStringLiteral("\\Capture\\") + endpointId;
    return hasRegKey(capture) ? capture : QString();
}

void KitApoInstaller::enableSysFx(const QString& endpointId)
{
    const QString path = findEndpointKeyPath(endpointId);
    if (path.size() > 1) {
        const QString fx = path + QStringLiteral("\\FxProperties");
        if (hasRegKey(fx))
            writeRegDword(fx, disableSysFx(), 0);
    }
}

QString KitApoInstaller::getDefaultEndpointGuid(bool capture)
{
    Q_UNUSED(capture)
    return QString();
}

int KitApoInstaller::applyToUsbDevice(bool capture, bool install, quint16 vendorId, quint16 productId)
{
    DeviceAPOInfo info;
    int failed = 0;
    int changed = 0;
    for (const EndpointRef& entry : findUsbEndpoints(vendorId, productId, capture)) {
        info.usePreviousOsTree = entry.previousOsTree;
        if (entry.id.isEmpty() || !info.load(entry.id)) {
            ++failed;
            continue;
        }
        if (install) {
            if (!info.isInstalled()) {
                info.install();
                ++changed;
            }
            enableSysFx(entry.id);
        } else if (info.isInstalled()) {
            info.uninstall();
            ++changed;
        }
    }
    return failed ? -failed : changed;
}

int KitApoInstaller::applyToBluetoothDevice(bool capture, bool install, quint32 prefix, quint32 lower, quint32 upper)
{
    DeviceAPOInfo info;
    QString id = findBluetoothEndpointId(info, prefix, lower, upper, false, capture);
    if (id.isEmpty())
        id = findBluetoothEndpointId(info, prefix, lower, upper, true, capture);
    if (id.isEmpty())
        return -1;
    if (!info.load(id))
        return -2;
    int result = 0;
    if (install) {
        if (!info.isInstalled()) {
            info.install();
            result = 1;
        }
        enableSysFx(id);
    } else if (info.isInstalled()) {
        info.uninstall();
        result = 1;
    }
    return result;
}

bool KitApoInstaller::restartAudioService(const QString& caption)
{
    try {
        ServiceRestart::restartServiceWithDependents(AudioService);
        return true;
    } catch (const ServiceException& exception) {
        KitHost::messageBox(caption, exception.message());
        return false;
    }
}

int KitApoInstaller::applyToAllEndpoints(bool install)
{
    DeviceAPOInfo info;
    int sum = 0;
    for (bool capture : {false, true}) {
        const QString direction = directionKey(tree(), capture);
        if (!hasRegKey(direction))
            continue;
        for (const QString& name : listRegSubKeys(direction)) {
            info.usePreviousOsTree = false;
            int result = 0;
            if (name.isEmpty()) {
                result = -1;
            } else if (!info.load(name)) {
                result = -2;
            } else if (install) {
                if (!info.isInstalled()) {
                    info.install();
                    result = 1;
                }
            } else if (info.isInstalled()) {
                info.uninstall();
                result = 1;
            }
            if (install && !name.isEmpty())
                enableSysFx(name);
            if (result > 0)
                sum += result;
        }
    }
    if (sum > 0 && !restartAudioService(QStringLiteral("VuqSound Kit")))
        return ServiceRestartFailed;
    return sum;
}

int KitApoInstaller::applyKitApo(bool captureFirst, bool install, bool bothDirections, bool honourEnableAllDev)
{
    // A machine without the kit's key has no such value either.
    if (honourEnableAllDev && hasRegKey(kitKey()) && hasRegValue(kitKey(), QStringLiteral("EnableAllDev"))
        && readRegString(kitKey(), QStringLiteral("EnableAllDev")) == QLatin1String("true"))
        return applyToAllEndpoints(install);
    int sum = 0;
    for (const SupportedDeviceTable::Entry& entry : SupportedDeviceTable::entries()) {
        if (SupportedDeviceTable::isBluetooth(entry.vendorId)) {
            const int result = applyToBluetoothDevice(captureFirst, install, entry.vendorId, entry.productId,
                                                      quint32(entry.interfaceNumber) | quint32(entry.reportId) << 16);
            if (result > 0)
                sum += result;
            continue;
        }
        if (install && !SupportedDeviceTable::isPresent(entry))
            continue;
        const quint16 vendorId = quint16(entry.vendorId);
        const quint16 productId = quint16(entry.productId);
        const int first = applyToUsbDevice(captureFirst, install, vendorId, productId);
        if (first > 0)
            sum += first;
        if (bothDirections) {
            const int second = applyToUsbDevice(!captureFirst, install, vendorId, productId);
            if (second > 0)
                sum += second;
        }
    }
    if (sum <= 0)
        return sum;
    if (install)
        KitPlugin::registerComServer(KitPlugin::pathBesideHost(), true);
    if (!restartAudioService(KitHost::executablePath()))
        return ServiceRestartFailed;
    return sum;
}
