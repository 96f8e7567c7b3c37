/*
 * Keeps the stored settings of one mouse in step with what the pages change. A save passes a row
 * of guards, patches one group of the in-memory profileObject and hands the whole object to
 * DeviceConfigEngine for writing. Loads go through readOwnProfile and turn the document into
 * device field names, either for one key or as the full write map. A full read of the mouse takes
 * a separate path: it becomes a fresh document for the upload copy and is not merged into
 * profileObject here.
 */
#include "MsConfigManager.h"

#include "DeviceConfigEngine.h"
#include "MouseProfile.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

// Settings that the pages save as one whole number under the profile key of the
// same name. "sleepTime" is among them so that a stored profile written back to
// the mouse restores the sleep time the settings page set.
const QStringList integerKeys = {
    QStringLiteral("motionSync"),       QStringLiteral("linear"),      QStringLiteral("ripple"),
    QStringLiteral("returnRate"),       QStringLiteral("sensorAngle"), QStringLiteral("glassOver"),
    QStringLiteral("btnPressDelay"),    QStringLiteral("btnLiftDelay"), QStringLiteral("wireless8KSwitch"),
    QStringLiteral("rfStrength"),       QStringLiteral("switchState"), QStringLiteral("keyScanRate"),
    QStringLiteral("sendPackageType"),  QStringLiteral("sleepTime"),
};

// The mouse keeps one sensor mode per report-rate index, 0 to 6.
constexpr int sensorModeSlots = 7;

// Replaces the first element of array whose field equals that of entry, or
// appends entry.
QJsonArray replacedOrAppended(const QJsonArray& array, const QJsonObject& entry, const QString& field)
{
    // Works on a copy, so the caller has to store the result. A replaced entry keeps its position:
    // with IDs 1 and 2 stored, saving ID 2 replaces the second, and ID 5 is added as the third.
    QJsonArray result = array;
    const int id = entry.value(field).toInt();
    for (int i = 0; i < result.size(); ++i) {
        if (result.at(i).isObject() && result.at(i).toObject().value(field).toInt() == id) {
            result.replace(i, entry);
            return result;
        }
    }
    result.append(entry);
    return result;
}

// The stored sensor modes as one slot per report-rate index; a slot whose mode
// was never stored is null. Profiles of earlier versions hold only the single
// {"id", "modeID"} of the last change.
QJsonArray sensorModeSlotsOf(const QJsonValue& stored)
{
    // An array is handed back as stored and may be shorter than the slot count, so the caller pads
    // it.
    if (stored.isArray())
        return stored.toArray();
    QJsonArray modes;
    const QJsonObject single = stored.toObject();
    // A missing "id" becomes -1 and fails the range check below, instead of being taken for index
    // 0.
    const int index = single.value(QStringLiteral("id")).toInt(-1);
    if (single.contains(QStringLiteral("modeID")) && index >= 0 && index < sensorModeSlots) {
        // Fills the slots before the index with null: id 2 with modeID 1 gives [null, null,
        // {"sensorModeValue": 1}].
        while (modes.size() < index)
            modes.append(QJsonValue::Null);
        modes.append(QJsonObject{{QStringLiteral("sensorModeValue"), single.value(QStringLiteral("modeID")).toInt()}});
    }
    return modes;
}

} // namespace

MsConfigManager::MsConfigManager(const QString& deviceName, int chipType, QObject* parent)
    : ConfigManager(deviceName, chipType, parent)
{
}

// The pending work is finished in this destructor because once the base destructor runs, virtual
// calls no longer reach this class.
MsConfigManager::~MsConfigManager()
{
    // Saves that waited for the profile to load go into it before it goes.
    finishLoadingNow();
}

// Patches one group and then writes the entire profile. Most groups expect device field names in
// data, while the plain numbers are looked up under the profile key itself.
void MsConfigManager::saveConfig(const QString& key, const QVariantMap& data)
{
    // Empty data would be read as zeros below and overwrite stored settings.
    if (key.isEmpty() || data.isEmpty())
        return;
    // The guards must stay ahead of the patch, since everything after them changes profileObject
    // and writes it out. A true result here ends the call with neither done.
    if (deferUntilNamed(key, data))
        return;
    if (!prepareSave()) {
        qDebug().noquote() << "Setting not saved, no profile of" << deviceName << "is current:" << key;
        return;
    }
    // Patched into an empty profile it would replace what the file holds.
    if (deferWhileLoading(key, data))
        return;

    if (key == QLatin1String("dpi")) {
        // The group is replaced as a whole, so a save that brings no "DPIXYOpen" also removes the
        // flags stored before.
        profileObject.insert(QStringLiteral("dpi"),
                             MouseProfile::dpiObject(data.value(QStringLiteral("DPIListX")).toList(),
                                                     data.value(QStringLiteral("DPIListY")).toList(),
                                                     data.value(QStringLiteral("CurDpiGear")).toInt(),
                                                     data.value(QStringLiteral("Size")).toInt(),
                                                     data.value(QStringLiteral("DPIXYOpen")).toList()));
    } else if (key == QLatin1String("dpiGear")) {
        // value() returns a copy, so the changed object has to be inserted again. The levels and
        // the size stay as they were.
        QJsonObject dpi = profileObject.value(QStringLiteral("dpi")).toObject();
        dpi.insert(QStringLiteral("CurDpiGear"), data.value(QStringLiteral("dpiGear")).toInt());
        profileObject.insert(QStringLiteral("dpi"), dpi);
    } else if (integerKeys.contains(key)) {
        profileObject.insert(key, data.value(key).toInt());
    } else if (key == QLatin1String("silentHeight")) {
        profileObject.insert(key, data.value(key).toDouble());
    } else if (key == QLatin1String("sensorMode")) {
        // Kept per report-rate index in the same shape as the upload form, so the
        // whole-profile reader hands the stored modes back to the mouse.
        bool indexOk = false;
        // The flag tells a missing or unreadable index from a real 0, which toInt alone would
        // return for both.
        const int index = data.value(QStringLiteral("id")).toInt(&indexOk);
        if (indexOk && index >= 0 && index < sensorModeSlots) {
            QJsonArray modes = sensorModeSlotsOf(profileObject.value(QStringLiteral("sensorMode")));
            // Pads up to and including the index, because replace needs an existing element. With
            // two modes stored and index 4, slots 2 to 4 are added as null and slot 4 is then
            // filled.
            while (modes.size() <= index)
                modes.append(QJsonValue::Null);
            modes.replace(index, QJsonObject{{QStringLiteral("sensorModeValue"),
                                              data.value(QStringLiteral("modeID")).toInt()}});
            profileObject.insert(QStringLiteral("sensorMode"), modes);
        } else {
            qDebug() << "Sensor mode not stored, report-rate index out of range:" << data.value(QStringLiteral("id"));
        }
    } else if (key == QLatin1String("macro")) {
        profileObject.insert(QStringLiteral("macro"),
                             replacedOrAppended(profileObject.value(QStringLiteral("macro")).toArray(),
                                                MouseProfile::macroEntry(data), QStringLiteral("ID")));
    } else if (key == QLatin1String("key")) {
        // The false leaves out the "Type" and "SubType" of kind 55. The entry replaces the one
        // with the same "KeyID", so a button has one function at a time.
        profileObject.insert(QStringLiteral("key"),
                             replacedOrAppended(profileObject.value(QStringLiteral("key")).toArray(),
                                                MouseProfile::keyEntry(data, false), QStringLiteral("KeyID")));
    }

    // Reached by every save that passed the guards, even when the key matched no branch or the
    // sensor mode index was refused.
    profileObject.insert(QStringLiteral("deviceName"), deviceName);
    profileObject.insert(QStringLiteral("chipType"), chipType);
    DeviceConfigEngine::instance()->writeCurrentConfig(QJsonDocument(profileObject));
}

// An empty map means there is no usable profile or the key is unknown. A known number that was
// never stored comes back as 0, so the caller cannot tell it from a stored 0.
QVariantMap MsConfigManager::loadCurrentConfig(const QString& key)
{
    const QJsonDocument document = readOwnProfile();
    const QJsonObject profile = document.object();
    if (!document.isObject() || profile.isEmpty())
        return QVariantMap();

    const QJsonObject dpi = profile.value(QStringLiteral("dpi")).toObject();
    if (key == QLatin1String("dpi")) {
        // Wraps the group in a small profile of its own so that toWriteMap does the unwrapping.
        // That function leaves the X/Y flags out, hence the extra insert.
        QVariantMap levels = MouseProfile::toWriteMap(QJsonObject{{QStringLiteral("dpi"), dpi}});
        if (dpi.contains(QStringLiteral("DPIXYOpen")))
            levels.insert(QStringLiteral("DPIXYOpen"), dpi.value(QStringLiteral("DPIXYOpen")).toArray().toVariantList());
        return levels;
    }
    if (key == QLatin1String("dpiGear"))
        return {{QStringLiteral("CurDpiGear"), dpi.value(QStringLiteral("CurDpiGear")).toInt()}};

    // Result names for the callers of this method, which differ in places from the write map:
    // "rfStrength" is "RfStrengthSwitch" here but stays "rfStrength" in toWriteMap. The two tables
    // cannot stand in for each other.
    static const QList<QPair<QString, QString>> singleValues = {
        {QStringLiteral("motionSync"), QStringLiteral("MotionSync")},
        {QStringLiteral("linear"), QStringLiteral("Linear")},
        {QStringLiteral("ripple"), QStringLiteral("Ripple")},
        {QStringLiteral("sensorAngle"), QStringLiteral("SensorAngle")},
        {QStringLiteral("glassOver"), QStringLiteral("GlassOver")},
        {QStringLiteral("btnPressDelay"), QStringLiteral("BtnPressDelay")},
        {QStringLiteral("btnLiftDelay"), QStringLiteral("BtnLiftDelay")},
        {QStringLiteral("keyScanRate"), QStringLiteral("KeyScanRate")},
        {QStringLiteral("sendPackageType"), QStringLiteral("SendPackageType")},
        {QStringLiteral("returnRate"), QStringLiteral("returnRate")},
        {QStringLiteral("wireless8KSwitch"), QStringLiteral("Wireless8KSwitch")},
        {QStringLiteral("rfStrength"), QStringLiteral("RfStrengthSwitch")},
        {QStringLiteral("switchState"), QStringLiteral("LowPowerSwitch")},
        {QStringLiteral("sleepTime"), QStringLiteral("SleepTime")},
    };
    for (const auto& single : singleValues) {
        if (key == single.first)
            return {{single.second, profile.value(key).toInt()}};
    }
    if (key == QLatin1String("silentHeight"))
        return {{QStringLiteral("SilentHeight"), profile.value(key).toDouble()}};

    if (key == QLatin1String("sensorMode")) {
        const QJsonValue stored = profile.value(key);
        // The result has two shapes: "id" and "modeID" for a profile that holds a single change,
        // otherwise "rateVariantList", which is empty when nothing is stored. Callers must handle
        // both.
        if (stored.isObject()) {
            const QJsonObject single = stored.toObject();
            return {{QStringLiteral("id"), single.value(QStringLiteral("id")).toInt()},
                    {QStringLiteral("modeID"), single.value(QStringLiteral("modeID")).toInt()}};
        }
        return {{QStringLiteral("rateVariantList"), MouseProfile::sensorModeList(stored)}};
    }

    if (key == QLatin1String("macro"))
        return {{QStringLiteral("macro"), MouseProfile::macroList(profile.value(key))}};

    if (key == QLatin1String("key")) {
        QVariantList keys;
        for (const QJsonValue& value : profile.value(key).toArray()) {
            if (!value.isObject())
                continue;
            const QJsonObject entry = value.toObject();
            const int keyType = entry.value(QStringLiteral("KeyType")).toInt();
            // The parameters lie beside the key's identity instead of under "KeyInfo" as in
            // keyMap: key 3 of kind 2 with code 4 becomes {"KeyCode": 4, "KeyID": 3, "KeyType":
            // 2}.
            QVariantMap flat =
                MouseProfile::keyInfoFields(keyType, entry.value(QStringLiteral("KeyInfo")).toObject(), false);
            flat.insert(QStringLiteral("KeyID"), entry.value(QStringLiteral("KeyID")).toInt());
            flat.insert(QStringLiteral("KeyType"), keyType);
            keys.append(flat);
        }
        return {{QStringLiteral("key"), keys}};
    }

    return QVariantMap();
}

// An empty path selects this mouse's own profile. Any other document is converted the same way,
// whichever form it is in.
QVariantMap MsConfigManager::loadConfig(const QString& path)
{
    const QJsonDocument document
        = path.isEmpty() ? readOwnProfile() : DeviceConfigEngine::instance()->readConfig(path);
    // Anything but a filled object gives an empty map, so a failed read yields no settings to
    // write.
    if (!document.isObject() || document.object().isEmpty())
        return QVariantMap();
    return MouseProfile::toWriteMap(document.object());
}

// Only the reads that succeeded end up in the document, so the upload copy can lack groups that
// the local profile has.
void MsConfigManager::onDeviceData(const QVariantMap& data, const QString& fileName)
{
    const QJsonObject profile = MouseProfile::fromFullRead(data);
    saveUploadCopy(QJsonDocument(profile), fileName);
}
