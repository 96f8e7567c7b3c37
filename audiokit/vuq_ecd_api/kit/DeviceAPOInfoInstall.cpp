#include "DeviceAPOInfo.h"

#include "KitEndpointKeys.h"
#include "KitHost.h"
#include "KitRegistry.h"
#include "KitText.h"
#include "RegistryException.h"

#include <QDir>

using namespace KitEndpointKeys;
using namespace KitRegistry;

void DeviceAPOInfo::install()
{
    applied = wanted;
    if (!applied.usePreMix && !applied.usePostMix)
        return;
    const QString backup = backupRoot() + QLatin1Char('\\') + endpointId;
    createRegKey(backupRoot());
    createRegKey(backup);
    const QString key = endpointKey();
    const QString fx = key + QStringLiteral("\\FxProperties");
    if (!hasRegKey(fx)) {
        KitHost::traceStep(QStringLiteral("creating FxProperties"));
        try {
            createRegKey(fx);
        } catch (const RegistryException&) {
            // The system protects some endpoint keys: the Administrators
            // group takes the key over, gets write access, and tries once more.
            takeRegKeyOwnership(key);
            ensureRegKeyWritable(key);
            createRegKey(fx);
        }
        writeRegString(fx, itemNameDisplay(), QStringLiteral("VuqSound Kit"));
        for (int i = 0; i < SlotCount; ++i)
            writeRegString(backup, slotName(i), noKeyMarker());
    } else {
        KitHost::traceStep(QStringLiteral("backing up the effects"));
        QStringList exported;
        for (int i = 0; i < SlotCount; ++i) {
            QString value = noValueMarker();
            if (hasRegValue(fx, slotName(i))) {
                value = readRegString(fx, slotName(i));
                exported.append(slotName(i));
            }
            writeRegString(backup, slotName(i), value);
        }
        if (!exported.isEmpty()) {
            // Into the kit's data folder: the current folder of a host is
            // nothing the kit may write into.
            const QString file = QStringLiteral("backup_") + KitText::toSafeFileName(connectionName)
                + QLatin1Char('_') + KitText::toSafeFileName(deviceName) + QStringLiteral(".reg");
            exportRegValues(fx, exported, QDir(KitHost::dataFolder()).filePath(file));
        }
    }
    const QString pre = applied.recordPreMixChild ? selectPreMixChild() : QString();
    const QString post = applied.recordPostMixChild ? selectPostMixChild() : QString();
    writeRegString(backup, QStringLiteral("PreMixChild"), pre);
    writeRegString(backup, QStringLiteral("PostMixChild"), post);
    writeRegString(backup, QStringLiteral("AllowSilentBufferModification"),
                   applied.allowSilentBufferModification ? QStringLiteral("true") : QStringLiteral("false"));
    writeRegString(backup, QStringLiteral("Version"), QStringLiteral("2"));

    KitHost::traceStep(QStringLiteral("installing"));
    for (int i : {0, 1}) {
        if (hasRegValue(fx, slotName(i)))
            deleteRegValue(fx, slotName(i));
    }
    writeRegString(fx, slotName(2), streamClassId());
    if (!hasRegValue(fx, streamModes()))
        writeRegMultiString(fx, streamModes(), defaultProcessingMode());
    if (capture) {
        writeRegString(fx, slotName(4), defaultProcessingMode());
    } else {
        writeRegString(fx, slotName(4), endpointClassId());
        if (!hasRegValue(fx, endpointModes()))
            writeRegMultiString(fx, endpointModes(), defaultProcessingMode());
    }
    if (hasRegValue(fx, disableSysFx()))
        deleteRegValue(fx, disableSysFx());
}

void DeviceAPOInfo::uninstall()
{
    const QString fx = endpointKey() + QStringLiteral("\\FxProperties");
    if (priorEffects[0] == noKeyMarker()) {
        deleteRegKey(fx);
    } else {
        for (int i = 0; i < SlotCount; ++i) {
            const QString& prior = priorEffects[i];
            if (prior == noValueMarker()) {
                if (hasRegValue(fx, slotName(i)))
                    deleteRegValue(fx, slotName(i));
            } else if (!prior.isEmpty()) {
                writeRegString(fx, slotName(i), prior);
            }
        }
    }
    if (hasRegKey(backupRoot())) {
        if (hasRegValue(backupRoot(), endpointId))
            deleteRegValue(backupRoot(), endpointId);
        const QString backup = backupRoot() + QLatin1Char('\\') + endpointId;
        if (hasRegKey(backup))
            deleteRegKey(backup);
        if (isRegKeyEmpty(backupRoot()))
            deleteRegKey(backupRoot());
    }
}

void DeviceAPOInfo::reinstall()
{
    uninstall();
    refresh(endpointId, QString());
    install();
}
