/*
 * Reads one audio endpoint from the registry into fields and answers questions from them. load()
 * and refresh() both go through read(), which finds the direction, reads names and format, then
 * works out which effects sat in the slots before the kit. From that it builds wanted, the options
 * that fit the endpoint, while applied is left alone. The answers are as old as the last read.
 */
#include "DeviceAPOInfo.h"

#include "KitApoInstaller.h"
#include "KitEndpointKeys.h"
#include "KitHost.h"
#include "KitRegistry.h"
#include "KitText.h"
#include "RegistryException.h"

#include <QUuid>
#include <QtEndian>

using namespace KitEndpointKeys;
using namespace KitRegistry;

namespace {

bool isKitClassId(const QString& value)
{
    // Comparing as QUuid makes letter case irrelevant. Text that is no GUID gives a null id and is
    // refused.
    const QUuid id(value);
    return !id.isNull() && (id == QUuid(streamClassId()) || id == QUuid(endpointClassId()));
}

// Endpoint-not-present bit of DeviceState.
constexpr quint32 DeviceNotPresent = 0x4;
} // namespace

QString DeviceAPOInfo::endpointKey() const
{
    // Built from usePreviousOsTree, capture and endpointId, so read() must set the last two before
    // it calls this.
    return (usePreviousOsTree ? previousOsTree() : tree()) + (capture ? QStringLiteral("\\Capture\\")
                                                                       : QStringLiteral("\\Render\\"))
        + endpointId;
}

bool DeviceAPOInfo::load(const QString& endpointId, const QString& unused)
{
    Q_UNUSED(unused)
    return read(endpointId, false, QString());
}

bool DeviceAPOInfo::refresh(const QString& endpointId, const QString& defaultGuid)
{
    // Must come before read(): endpointKey() looks at this flag alone, while the root in read()
    // also looks at refreshing. Left set, the two would point into different trees.
    usePreviousOsTree = false;
    return read(endpointId, true, defaultGuid);
}

bool DeviceAPOInfo::read(const QString& id, bool refreshing, const QString& defaultGuid)
{
    if (!refreshing)
        KitHost::traceStep(QStringLiteral("loading endpoint ") + id);
    const QString root = usePreviousOsTree && !refreshing ? previousOsTree() : tree();
    // Playback is looked up first, so an id found under both keys counts as playback.
    if (hasRegKey(root + QStringLiteral("\\Render\\") + id))
        capture = false;
    else if (hasRegKey(root + QStringLiteral("\\Capture\\") + id))
        capture = true;
    else
        return false;
    endpointId = id;
    const QString key = endpointKey();
    // Only a refresh turns away an endpoint that is not present: state 4 ends here, state 1 goes
    // on. By now endpointId and capture are already the new ones, while the other fields still
    // come from the earlier read.
    if (refreshing && hasRegValue(key, QStringLiteral("DeviceState"))
        && (readRegDword(key, QStringLiteral("DeviceState")) & DeviceNotPresent))
        return false;

    const QString properties = key + QStringLiteral("\\Properties");
    deviceName = readRegString(properties, deviceDesc());
    connectionName = readRegString(properties, hasRegValue(properties, interfaceProperty(26)) ? interfaceProperty(26)
                                                                                                : interfaceProperty(6));
    instancePath = readRegString(properties, hasRegValue(properties, interfaceProperty(39)) ? interfaceProperty(39)
                                                                                              : interfaceProperty(2));
    channelCount = sampleRate = channelMask = 0;
    if (hasRegValue(properties, deviceFormat())) {
        const QByteArray format = readRegBinary(properties, deviceFormat());
        // The value has 8 bytes before a WAVEFORMATEX of 18, hence 26. The format tag is at 8, the
        // channels at 10 and the rate at 12. Tag 0xFFFE marks the extensible form, whose channel
        // mask takes bytes 28 to 31, so it is read only from 32 bytes up.
        if (format.size() >= 26) {
            const auto* bytes = reinterpret_cast<const uchar*>(format.constData());
            channelCount = qFromLittleEndian<quint16>(bytes + 10);
            sampleRate = qFromLittleEndian<quint32>(bytes + 12);
            if (qFromLittleEndian<quint16>(bytes + 8) == 0xFFFE && format.size() >= 32)
                channelMask = qFromLittleEndian<quint32>(bytes + 28);
        }
    }
    // Also used when the format does carry a mask but that mask is 0.
    if (channelMask == 0 && hasRegValue(properties, physicalSpeakers()))
        channelMask = readRegDword(properties, physicalSpeakers());
    isDefault = false;
    if (refreshing) {
        // An empty defaultGuid makes the installer look up the default for this direction. After
        // load() isDefault stays false.
        const QString given = defaultGuid.isEmpty() ? KitApoInstaller::getDefaultEndpointGuid(capture) : defaultGuid;
        const QUuid endpoint(endpointId);
        isDefault = !endpoint.isNull() && endpoint == QUuid(given);
    }
    const QString fx = key + QStringLiteral("\\FxProperties");
    const bool hasFx = hasRegKey(fx);
    sysFxDisabled = hasFx && hasRegValue(fx, disableSysFx()) && readRegDword(fx, disableSysFx()) != 0;

    // These defaults are set before the early return below, so nothing of an earlier read
    // survives. Version 0 stands for an installation without a backup key.
    kitInstalled = false;
    backupVersion = QStringLiteral("0");
    preMixChild.clear();
    postMixChild.clear();
    wanted = Options();
    wanted.effectMode = PrePostMix;
    wanted.usePostMix = !capture;
    wanted.recordPostMixChild = !capture;
    if (!hasFx) {
        if (!refreshing)
            KitHost::traceStep(QStringLiteral("no FxProperties"));
        // Slot 0 carrying this marker is what isFxPropertiesMissing() tests.
        for (QString& effect : priorEffects)
            effect = noKeyMarker();
        return true;
    }
    bool kitAt[SlotCount] = {};
    for (int i = 0; i < SlotCount; ++i) {
        const bool present = hasRegValue(fx, slotName(i));
        priorEffects[i] = present ? readRegString(fx, slotName(i)) : noValueMarker();
        if (!refreshing)
            KitHost::traceStep(QStringLiteral("effect %1: %2").arg(i).arg(priorEffects[i]));
        // Kept apart from priorEffects, because the backup below overwrites those texts and the
        // kit's slots could not be told from them any more.
        kitAt[i] = present && isKitClassId(priorEffects[i]);
        kitInstalled = kitInstalled || kitAt[i];
    }
    const QString backup = backupRoot() + QLatin1Char('\\') + endpointId;
    if (kitInstalled) {
        if (!refreshing)
            KitHost::traceStep(QStringLiteral("kit found"));
        if (hasRegKey(backup)) {
            // A backup without a Version value counts as version 1. A value that is present must
            // be 2; anything else throws and leaves the object partly filled.
            backupVersion = QStringLiteral("1");
            if (hasRegValue(backup, QStringLiteral("Version"))) {
                backupVersion = readRegString(backup, QStringLiteral("Version"));
                if (backupVersion != QLatin1String("2"))
                    throw RegistryException(QStringLiteral("Unsupported version of APO installation detected!"));
            }
            // Puts back what the slots held before the kit. A slot without a backup value keeps
            // the text just read from FxProperties.
            for (int i = 0; i < SlotCount; ++i) {
                if (hasRegValue(backup, slotName(i)))
                    priorEffects[i] = readRegString(backup, slotName(i));
            }
            if (backupVersion == QLatin1String("2")) {
                if (hasRegValue(backup, QStringLiteral("PreMixChild")))
                    preMixChild = readRegString(backup, QStringLiteral("PreMixChild"));
                if (hasRegValue(backup, QStringLiteral("PostMixChild")))
                    postMixChild = readRegString(backup, QStringLiteral("PostMixChild"));
                // Slots 0 and 2 are the pre-mix side, 1, 3 and 4 the post-mix side.
                wanted.usePreMix = kitAt[0] || kitAt[2];
                wanted.usePostMix = kitAt[1] || kitAt[3] || kitAt[4];
                wanted.recordPreMixChild = !preMixChild.isEmpty();
                wanted.recordPostMixChild = !postMixChild.isEmpty();
                // Slot 4 is tested before 2 and 3 because slot 2 belongs to both stream modes: the
                // kit in 2 and 4 gives StreamEndpoint, in 2 and 3 StreamMode.
                wanted.effectMode = kitAt[0] || kitAt[1] ? PrePostMix
                    : kitAt[4]                           ? StreamEndpoint
                    : kitAt[2] || kitAt[3]               ? StreamMode
                                                         : PrePostMix;
                // A missing value means false; a value that is present means true unless it reads
                // exactly "false".
                wanted.allowSilentBufferModification =
                    hasRegValue(backup, QStringLiteral("AllowSilentBufferModification"))
                    && readRegString(backup, QStringLiteral("AllowSilentBufferModification")) != QLatin1String("false");
            } else if (hasRegValue(backup, slotName(0))) {
                // Version 1 has no child values, so the children come from the restored slots: 0
                // and 1 if slot 0 was backed up, otherwise 2 and 3.
                preMixChild = priorEffects[0];
                postMixChild = priorEffects[1];
            } else {
                preMixChild = priorEffects[2];
                postMixChild = priorEffects[3];
            }
        } else if (refreshing && hasRegKey(backupRoot()) && hasRegValue(backupRoot(), endpointId)) {
            // The older form: one value in the backup root, named after the endpoint.
            const QString older = readRegString(backupRoot(), endpointId);
            // The single value goes to the first slot that holds the kit and to that side's child.
            // With the kit in 1 and 3, slot 1 and postMixChild get it and slot 3 stays as read.
            // The version remains 0.
            for (int k = 0; k < SlotCount; ++k) {
                if (!kitAt[k])
                    continue;
                priorEffects[k] = older;
                (k == 0 || k == 2 ? preMixChild : postMixChild) = older;
                break;
            }
        }
    } else if (isWindowsAtLeast(6, 3)) {
        // Without the kit, the mode follows what is on the endpoint. Effects in slots 0 or 1 alone
        // give PrePostMix; any other effect, or none at all, leads to a stream mode. Before
        // Windows 6.3 the default PrePostMix stands.
        const bool pair = hasRegValue(fx, slotName(0)) || hasRegValue(fx, slotName(1));
        bool others = false;
        for (int i = 2; i < SlotCount; ++i)
            others = others || hasRegValue(fx, slotName(i));
        for (int number : {13, 14, 15})
            others = others || hasRegValue(fx, compositeName(number));
        if (pair && !others)
            wanted.effectMode = PrePostMix;
        else
            wanted.effectMode = hasRegValue(properties, interfaceProperty(41)) ? StreamMode : StreamEndpoint;
    }
    return true;
}

bool DeviceAPOInfo::absent(int slot) const
{
    // Means a missing value under an existing FxProperties key; the marker for a missing key does
    // not count.
    return priorEffects[slot] == noValueMarker();
}

// Picks the effect that was in the slot for this mode and side, or an empty text when there was
// none. The other slots are used only if both slots of the mode are missing: in StreamEndpoint
// with slot 4 filled and slot 2 missing, the pre-mix child is empty even if slot 0 holds an
// effect.
QString DeviceAPOInfo::childOf(int mode, bool preMix) const
{
    int slot = -1;
    switch (mode) {
    case PrePostMix:
        slot = preMix ? 0 : 1;
        if (isWindowsAtLeast(6, 3) && absent(0) && absent(1))
            slot = preMix ? 2 : 3;
        break;
    case StreamMode:
        slot = preMix ? 2 : 3;
        if (absent(2) && absent(3))
            slot = preMix ? 0 : 1;
        break;
    case StreamEndpoint:
        slot = preMix ? 2 : 4;
        if (absent(2) && absent(4))
            slot = preMix ? 0 : 1;
        break;
    default:
        return QString();
    }
    const QString child = priorEffects[slot];
    // The markers are no effects, so they must not leave here as a child's class id.
    return child == noKeyMarker() || child == noValueMarker() ? QString() : child;
}

QString DeviceAPOInfo::selectPreMixChild() const
{
    // Goes by the applied mode, not the wanted one, so applied has to be set before the children
    // are asked for.
    return childOf(applied.effectMode, true);
}

QString DeviceAPOInfo::selectPostMixChild() const
{
    return childOf(applied.effectMode, false);
}

QString DeviceAPOInfo::getDescription() const
{
    return deviceName + QLatin1Char(' ') + connectionName + QLatin1Char(' ') + endpointId;
}

bool DeviceAPOInfo::matchesDevice(quint32 first, quint32 second, quint32 third) const
{
    // USB vendor ids fit in 16 bits, so a larger first number selects the Bluetooth comparison.
    // The USB branch ignores third.
    if (first > 0xFFFFFF)
        return KitApoInstaller::matchesBluetoothDevice(first, second, third, instancePath, connectionName);
    // Four upper-case digits each: 0x1A2 and 0x3F look for VID_01A2&PID_003F. The search is
    // case-sensitive.
    return instancePath.contains(KitText::formatWString(L"VID_%.4X&PID_%.4X", first, second));
}

bool DeviceAPOInfo::hasOldInstallation() const
{
    // Versions 0 and 1 both count as old.
    return kitInstalled && backupVersion != QLatin1String("2");
}

bool DeviceAPOInfo::needsReinstall() const
{
    // read() rebuilds wanted from the registry, so a difference from applied shows that the
    // installed options are not the chosen ones.
    return kitInstalled && !(wanted == applied);
}

bool DeviceAPOInfo::isFxPropertiesMissing() const
{
    // Slot 0 is enough, since read() gives the marker to all slots together.
    return !kitInstalled && priorEffects[0] == noKeyMarker();
}
