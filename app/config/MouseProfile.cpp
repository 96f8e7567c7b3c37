/*
 * Translates mouse settings between three shapes: the nested map of a full read, the profile JSON,
 * and the flat map written to the mouse. A full read goes through fromFullRead into a profile, and
 * toWriteMap turns a profile back into device fields. Both directions draw on the same layout
 * function and name tables, so a field must be known to both sides to survive the round trip.
 * Nothing here holds state between calls, so the functions may be called in any order. A setting
 * that is absent from the profile stays absent from the write map, which is how a failed read is
 * kept apart from a real zero.
 */
#include "MouseProfile.h"

#include <QString>
#include <QStringList>

namespace {

// The numbers are stored as "KeyType" in profiles and device maps, so changing a value would make
// existing entries read as another kind.
enum KeyType {
    KeyCombination = 1,
    KeySingle = 2,
    KeyMouseButtons = 4,
    KeyVerticalRoller = 6,
    KeyHorizontalRoller = 7,
    KeyMacro = 8,
    KeyModifiedCombination = 15,
    KeyMedia1 = 50,
    KeyMedia2 = 51,
    KeyMedia3 = 52,
    KeyDeviceFunction = 55,
};

// Splits the parameters by shape: names in numbers are copied as one integer each, names in lists
// as arrays of integers.
struct KeyInfoLayout
{
    QStringList numbers;
    QStringList lists;
};

// Which "KeyInfo" fields each kind of button function carries; an empty layout
// means the kind has no parameters.
KeyInfoLayout keyInfoLayout(int keyType, bool keepDeviceOnlyInfo)
{
    // A kind without a case gets the empty layout, so its entry keeps "KeyID" and "KeyType" but
    // loses whatever "KeyInfo" it came with.
    switch (keyType) {
    case KeyCombination:
        return {{}, {QStringLiteral("KeyCodeList")}};
    case KeyModifiedCombination:
        return {{}, {QStringLiteral("KeyCodeList"), QStringLiteral("ModifyKeyList")}};
    case KeySingle:
    case KeyMedia1:
    case KeyMedia2:
    case KeyMedia3:
        return {{QStringLiteral("KeyCode")}, {}};
    case KeyMouseButtons:
        return {{}, {QStringLiteral("MouseKeyList")}};
    case KeyVerticalRoller:
        return {{QStringLiteral("VerticalRoller")}, {}};
    case KeyHorizontalRoller:
        return {{QStringLiteral("HorizontalRoller")}, {}};
    case KeyMacro:
        return {{QStringLiteral("MacroID")}, {}};
    case KeyDeviceFunction:
        // Without the flag this kind looks like one that has no parameters, and callers then leave
        // "KeyInfo" out altogether.
        if (keepDeviceOnlyInfo)
            return {{QStringLiteral("Type"), QStringLiteral("SubType")}, {}};
        return {};
    default:
        return {};
    }
}

// Callers use this to decide whether "KeyInfo" is written at all, so a kind without parameters
// gets no empty object.
bool hasLayout(const KeyInfoLayout& layout)
{
    return !layout.numbers.isEmpty() || !layout.lists.isEmpty();
}

// A key that holds a null value counts as absent here, because converting it with toInt would give
// a 0 that looks like a real setting.
bool presentAndNotNull(const QVariantMap& map, const QString& key)
{
    return map.contains(key) && !map.value(key).isNull();
}

// Compared as text, so the number 1 and the string "1" both match. A map without a "code" does not
// match.
bool codeIsOne(const QVariantMap& entry)
{
    return entry.value(QStringLiteral("code")).toString() == QLatin1String("1");
}

// A read that the pipeline delivered and the device answered with success. The
// readers that build their own map carry no "code"; they deliver only successes.
bool readSucceeded(const QVariantMap& fullRead, const QString& key)
{
    // Covers both a read that was never made and one stored as null.
    if (!presentAndNotNull(fullRead, key))
        return false;
    const QVariantMap entry = fullRead.value(key).toMap();
    // A value that does not convert to a map arrives here as an empty one and counts as failed
    // too.
    if (entry.isEmpty())
        return false;
    // With a "code" present only 1 passes: {"code": 0} is refused, while a non-empty map with no
    // "code" at all is accepted.
    return !entry.contains(QStringLiteral("code")) || codeIsOne(entry);
}

// Every step falls back to an empty map, so a missing entry or a missing "DataMap" gives an empty
// result instead of an error.
QVariantMap entryDataMapOf(const QVariantMap& fullRead, const QString& key)
{
    return fullRead.value(key).toMap().value(QStringLiteral("DataMap")).toMap();
}

// An absent field comes back as an invalid value that toInt turns into 0, so check readSucceeded
// for the entry before relying on the result.
QVariant dataField(const QVariantMap& fullRead, const QString& key, const QString& field)
{
    return entryDataMapOf(fullRead, key).value(field);
}

// List reads keep their values under "DataList", where single settings use "DataMap". A missing
// list gives an empty one.
QVariantList dataListOf(const QVariantMap& fullRead, const QString& key)
{
    return fullRead.value(key).toMap().value(QStringLiteral("DataList")).toList();
}

// An element that does not convert to an integer is stored as 0 instead of being dropped, so the
// other elements keep their positions.
QJsonArray numberArray(const QVariantList& values)
{
    QJsonArray array;
    for (const QVariant& value : values)
        array.append(value.toInt());
    return array;
}

// Counterpart of numberArray. A value that is not an array gives an empty list, and an element
// that is not a whole number becomes 0.
QVariantList numberList(const QJsonValue& values)
{
    QVariantList list;
    for (const QJsonValue& value : values.toArray())
        list.append(value.toInt());
    return list;
}

// The layout decides the result, not the input: a listed field missing from keyInfo is written as
// 0 or an empty array, and unlisted fields are dropped. For kind 2, {"KeyCode": 4, "X": 1} becomes
// {"KeyCode": 4}.
QJsonObject mouseKeyInfoObject(int keyType, const QVariantMap& keyInfo, bool keepDeviceOnlyInfo)
{
    const KeyInfoLayout layout = keyInfoLayout(keyType, keepDeviceOnlyInfo);
    QJsonObject object;
    for (const QString& field : layout.numbers)
        object.insert(field, keyInfo.value(field).toInt());
    for (const QString& field : layout.lists)
        object.insert(field, numberArray(keyInfo.value(field).toList()));
    return object;
}

// Used by macroEntry and macroList alike, so a field added here is carried in both directions.
const QStringList macroEventFields = {
    QStringLiteral("Type"), QStringLiteral("Action"), QStringLiteral("KeyCode"),
    QStringLiteral("Delay"), QStringLiteral("X"),      QStringLiteral("Y"),
};

// Parameter keys of the profile and the device fields they come from, in the
// order the device lists them.
struct ParameterKey
{
    QString profileKey;
    QString deviceKey;
};

// Taken from the one "parameter" read, all together. A key added here reaches the mouse again only
// if plainWriteNumbers lists it as well.
const QList<ParameterKey> integerParameters = {
    {QStringLiteral("motionSync"), QStringLiteral("MotionSync")},
    {QStringLiteral("linear"), QStringLiteral("Linear")},
    {QStringLiteral("ripple"), QStringLiteral("Ripple")},
    {QStringLiteral("btnPressDelay"), QStringLiteral("BtnPressDelay")},
    {QStringLiteral("btnLiftDelay"), QStringLiteral("BtnLiftDelay")},
    {QStringLiteral("sleepTime"), QStringLiteral("SleepTime")},
    {QStringLiteral("sensorAngle"), QStringLiteral("SensorAngle")},
    {QStringLiteral("glassOver"), QStringLiteral("GlassOver")},
};

// These travel as a group in both directions, with "modelID" as the sign that the group is there.
const QList<ParameterKey> lightKeys = {
    {QStringLiteral("modelID"), QStringLiteral("ModelID")},
    {QStringLiteral("speed"), QStringLiteral("Speed")},
    {QStringLiteral("brightness"), QStringLiteral("Brightness")},
    {QStringLiteral("R"), QStringLiteral("R")},
    {QStringLiteral("G"), QStringLiteral("G")},
    {QStringLiteral("B"), QStringLiteral("B")},
};

// Single numbers of the profile that the write map carries under their own
// device name, each when the profile has the key.
const QList<ParameterKey> plainWriteNumbers = {
    {QStringLiteral("motionSync"), QStringLiteral("MotionSync")},
    {QStringLiteral("linear"), QStringLiteral("Linear")},
    {QStringLiteral("ripple"), QStringLiteral("Ripple")},
    {QStringLiteral("btnPressDelay"), QStringLiteral("BtnPressDelay")},
    {QStringLiteral("btnLiftDelay"), QStringLiteral("BtnLiftDelay")},
    {QStringLiteral("glassOver"), QStringLiteral("GlassOver")},
    {QStringLiteral("sensorAngle"), QStringLiteral("SensorAngle")},
    {QStringLiteral("returnRate"), QStringLiteral("returnRate")},
    {QStringLiteral("wireless8KSwitch"), QStringLiteral("wireless8KSwitch")},
    {QStringLiteral("rfStrength"), QStringLiteral("rfStrength")},
    {QStringLiteral("sleepTime"), QStringLiteral("SleepTime")},
    {QStringLiteral("switchState"), QStringLiteral("SwitchState")},
    {QStringLiteral("keyScanRate"), QStringLiteral("KeyScanRate")},
    {QStringLiteral("sendPackageType"), QStringLiteral("SendPackageType")},
};

} // namespace

// Goes group by group, and a group whose read does not qualify is left out, so toWriteMap later
// has nothing to write for it.
QJsonObject MouseProfile::fromFullRead(const QVariantMap& fullRead)
{
    QJsonObject profile;
    // The two identity values are inserted without any check, so a missing chip type is stored as
    // 0. toWriteMap passes neither of them on.
    profile.insert(QStringLiteral("deviceName"), fullRead.value(QStringLiteral("deviceName")).toString());
    profile.insert(QStringLiteral("chipType"), fullRead.value(QStringLiteral("chipType")).toInt());

    if (readSucceeded(fullRead, QStringLiteral("dpi"))) {
        const QVariantMap dpi = entryDataMapOf(fullRead, QStringLiteral("dpi"));
        const QVariantList dpiX = dpi.value(QStringLiteral("DPIListX")).toList();
        const QVariantList dpiY = dpi.value(QStringLiteral("DPIListY")).toList();
        const int size = dpi.value(QStringLiteral("Size")).toInt();
        // The reported number of levels must be covered by the X list. Size 6 with five X values
        // drops the whole group, while Size 4 with six values keeps it, all six values included.
        if (size <= dpiX.size()) {
            profile.insert(QStringLiteral("dpi"),
                           dpiObject(dpiX, dpiY, dpi.value(QStringLiteral("CurDpiGear")).toInt(), size));
        }
    }

    // Stricter than readSucceeded: the entry must carry code 1, so one without a "code" is left
    // out. The "key" entry below follows the same rule.
    const QVariantMap parameter = fullRead.value(QStringLiteral("parameter")).toMap();
    if (codeIsOne(parameter)) {
        const QVariantMap values = parameter.value(QStringLiteral("DataMap")).toMap();
        // Once the read counts as a success all of these keys are inserted, and a field missing
        // from the answer is stored as 0.
        for (const ParameterKey& key : integerParameters)
            profile.insert(key.profileKey, values.value(key.deviceKey).toInt());
        // Kept apart from the integer table because this value can have a fraction, which toInt
        // would lose.
        profile.insert(QStringLiteral("silentHeight"), values.value(QStringLiteral("SilentHeight")).toDouble());
    }

    const QVariantMap keys = fullRead.value(QStringLiteral("key")).toMap();
    if (codeIsOne(keys)) {
        QJsonArray entries;
        // The true keeps "Type" and "SubType" of kind 55, so the entry can be written back in
        // full.
        for (const QVariant& key : keys.value(QStringLiteral("DataList")).toList())
            entries.append(keyEntry(key.toMap(), true));
        profile.insert(QStringLiteral("key"), entries);
    }

    // This entry is flat: its rates lie directly in the map, without "DataMap", and a rate's
    // presence is tested instead of a "code".
    const QVariantMap returnRate = fullRead.value(QStringLiteral("returnRate")).toMap();
    if (presentAndNotNull(returnRate, QStringLiteral("wiredReturnRate"))) {
        profile.insert(QStringLiteral("wiredReturnRate"), returnRate.value(QStringLiteral("wiredReturnRate")).toInt());
        profile.insert(QStringLiteral("wirelessReturnRate"),
                       returnRate.value(QStringLiteral("wirelessReturnRate")).toInt());
        // Looked at only when a wired rate was read, so without one the switch stays out of the
        // profile even if its own read succeeded.
        if (readSucceeded(fullRead, QStringLiteral("wireless8KSwitch"))) {
            profile.insert(QStringLiteral("wireless8KSwitch"),
                           dataField(fullRead, QStringLiteral("wireless8KSwitch"), QStringLiteral("Wireless8KSwitch"))
                               .toInt());
        }
    }
    // Independent of the wired and wireless pair: a map that holds both forms puts all three keys
    // into the profile.
    if (presentAndNotNull(returnRate, QStringLiteral("returnRate")))
        profile.insert(QStringLiteral("returnRate"), returnRate.value(QStringLiteral("returnRate")).toInt());

    if (readSucceeded(fullRead, QStringLiteral("lightModelInfo"))) {
        const QVariantMap light = entryDataMapOf(fullRead, QStringLiteral("lightModelInfo"));
        // Without a model the other light values are dropped too, since toWriteMap looks for
        // "modelID" before it writes any of them.
        if (presentAndNotNull(light, QStringLiteral("ModelID"))) {
            for (const ParameterKey& key : lightKeys)
                profile.insert(key.profileKey, light.value(key.deviceKey).toInt());
        }
    }

    if (readSucceeded(fullRead, QStringLiteral("rateVariantList"))) {
        QJsonArray modes;
        // The position in the array is the report-rate index, so the order of the read must be
        // kept. Modes 2, 0 become [{"sensorModeValue": 2}, {"sensorModeValue": 0}].
        for (const QVariant& mode : dataListOf(fullRead, QStringLiteral("rateVariantList")))
            modes.append(QJsonObject{{QStringLiteral("sensorModeValue"), mode.toInt()}});
        profile.insert(QStringLiteral("sensorMode"), modes);
    }

    if (readSucceeded(fullRead, QStringLiteral("rfStrength"))) {
        profile.insert(QStringLiteral("rfStrength"),
                       dataField(fullRead, QStringLiteral("rfStrength"), QStringLiteral("RFSwitchState")).toInt());
    }

    if (readSucceeded(fullRead, QStringLiteral("CurFWVersion"))) {
        const QString version = dataField(fullRead, QStringLiteral("CurFWVersion"), QStringLiteral("Version")).toString();
        // An empty firmware version leaves the key out, whereas the dongle version below is stored
        // even when empty.
        if (!version.isEmpty())
            profile.insert(QStringLiteral("fwVersion"), version);
    }

    if (readSucceeded(fullRead, QStringLiteral("CurDongleVersion"))) {
        profile.insert(QStringLiteral("dongleVersion"),
                       dataField(fullRead, QStringLiteral("CurDongleVersion"), QStringLiteral("Version")).toString());
    }

    if (readSucceeded(fullRead, QStringLiteral("SwitchState"))) {
        profile.insert(QStringLiteral("switchState"),
                       dataField(fullRead, QStringLiteral("SwitchState"), QStringLiteral("SwitchState")).toInt());
    }

    if (readSucceeded(fullRead, QStringLiteral("keyScanRate"))) {
        profile.insert(QStringLiteral("keyScanRate"),
                       dataField(fullRead, QStringLiteral("keyScanRate"), QStringLiteral("KeyScanRate")).toInt());
    }

    if (readSucceeded(fullRead, QStringLiteral("sendPackageType"))) {
        profile.insert(
            QStringLiteral("sendPackageType"),
            dataField(fullRead, QStringLiteral("sendPackageType"), QStringLiteral("SendPackageType")).toInt());
    }

    // A successful read without macros stores an empty array, which toWriteMap passes on as an
    // empty list. That differs from a failed read, which leaves the key out.
    if (readSucceeded(fullRead, QStringLiteral("macro"))) {
        QJsonArray macros;
        for (const QVariant& macro : dataListOf(fullRead, QStringLiteral("macro")))
            macros.append(macroEntry(macro.toMap()));
        profile.insert(QStringLiteral("macro"), macros);
    }

    return profile;
}

// Presence in the profile decides what is written: a group that is missing adds nothing to the
// map, so a profile with few settings gives a partial write. Inside a group that is present,
// missing numbers become 0.
QVariantMap MouseProfile::toWriteMap(const QJsonObject& profile)
{
    QVariantMap map;

    if (profile.contains(QStringLiteral("dpi"))) {
        const QJsonObject dpi = profile.value(QStringLiteral("dpi")).toObject();
        QVariantList dpiX;
        // Unwraps the level objects in order: [{"dpiX": 800}, {"dpiX": 1600}] becomes [800, 1600].
        // The "DPIXYOpen" flags are not copied, so a reader that needs them has to fetch them from
        // the profile.
        for (const QJsonValue& level : dpi.value(QStringLiteral("DPIListX")).toArray())
            dpiX.append(level.toObject().value(QStringLiteral("dpiX")).toInt());
        QVariantList dpiY;
        for (const QJsonValue& level : dpi.value(QStringLiteral("DPIListY")).toArray())
            dpiY.append(level.toObject().value(QStringLiteral("dpiY")).toInt());
        map.insert(QStringLiteral("DPIListX"), dpiX);
        map.insert(QStringLiteral("DPIListY"), dpiY);
        map.insert(QStringLiteral("CurDpiGear"), dpi.value(QStringLiteral("CurDpiGear")).toInt());
        map.insert(QStringLiteral("Size"), dpi.value(QStringLiteral("Size")).toInt());
    }

    // Tested key by key, because the local profile gains these settings one at a time and an unset
    // one must not be written as 0.
    for (const ParameterKey& key : plainWriteNumbers) {
        if (profile.contains(key.profileKey))
            map.insert(key.deviceKey, profile.value(key.profileKey).toInt());
    }
    if (profile.contains(QStringLiteral("silentHeight")))
        map.insert(QStringLiteral("SilentHeight"), profile.value(QStringLiteral("silentHeight")).toDouble());

    // The model stands for the whole group: once it is there all six fields are written, and a
    // missing colour or speed goes out as 0.
    if (profile.contains(QStringLiteral("modelID"))) {
        for (const ParameterKey& key : lightKeys)
            map.insert(key.deviceKey, profile.value(key.profileKey).toInt());
    }

    if (profile.contains(QStringLiteral("key"))) {
        QVariantList keys;
        for (const QJsonValue& entry : profile.value(QStringLiteral("key")).toArray()) {
            // Elements that are not objects are skipped, as they would otherwise become an entry
            // for key 0 with kind 0.
            if (entry.isObject())
                keys.append(keyMap(entry.toObject()));
        }
        map.insert(QStringLiteral("key"), keys);
    }

    // The wired rate vouches for both, matching how fromFullRead stores them as a pair.
    if (profile.contains(QStringLiteral("wiredReturnRate"))) {
        map.insert(QStringLiteral("wiredReturnRate"), profile.value(QStringLiteral("wiredReturnRate")).toInt());
        map.insert(QStringLiteral("wirelessReturnRate"), profile.value(QStringLiteral("wirelessReturnRate")).toInt());
    }

    // The list can be empty when the mode of index 0 is unknown. The map key is present even then.
    if (profile.contains(QStringLiteral("sensorMode")))
        map.insert(QStringLiteral("rateVariantList"), sensorModeList(profile.value(QStringLiteral("sensorMode"))));

    if (profile.contains(QStringLiteral("fwVersion")))
        map.insert(QStringLiteral("CurFwVersion"), profile.value(QStringLiteral("fwVersion")).toString());
    if (profile.contains(QStringLiteral("dongleVersion")))
        map.insert(QStringLiteral("CurDongleVersion"), profile.value(QStringLiteral("dongleVersion")).toString());

    if (profile.contains(QStringLiteral("macro")))
        map.insert(QStringLiteral("macro"), macroList(profile.value(QStringLiteral("macro"))));

    return map;
}

// Used for full reads and for page saves, so both forms of the profile share one shape. The size
// is stored as given and does not shorten the lists.
QJsonObject MouseProfile::dpiObject(const QVariantList& dpiX, const QVariantList& dpiY, int curDpiGear, int size,
                                    const QVariantList& openXY)
{
    QJsonArray levelsX;
    for (const QVariant& value : dpiX)
        levelsX.append(QJsonObject{{QStringLiteral("dpiX"), value.toInt()}});
    QJsonArray levelsY;
    for (const QVariant& value : dpiY)
        levelsY.append(QJsonObject{{QStringLiteral("dpiY"), value.toInt()}});
    QJsonObject dpi{
        {QStringLiteral("DPIListX"), levelsX},
        {QStringLiteral("DPIListY"), levelsY},
        {QStringLiteral("CurDpiGear"), curDpiGear},
        {QStringLiteral("Size"), size},
    };
    // With no flags the key is left out instead of being stored empty, so readers can test for its
    // presence. A full read passes none.
    if (!openXY.isEmpty())
        dpi.insert(QStringLiteral("DPIXYOpen"), QJsonArray::fromVariantList(openXY));
    return dpi;
}

QJsonObject MouseProfile::keyEntry(const QVariantMap& key, bool keepDeviceOnlyInfo)
{
    const int keyType = key.value(QStringLiteral("KeyType")).toInt();
    QJsonObject entry{
        {QStringLiteral("KeyID"), key.value(QStringLiteral("KeyID")).toInt()},
        {QStringLiteral("KeyType"), keyType},
    };
    // A kind 55 entry made with keepDeviceOnlyInfo false ends up with "KeyID" and "KeyType" only.
    if (hasLayout(keyInfoLayout(keyType, keepDeviceOnlyInfo))) {
        entry.insert(QStringLiteral("KeyInfo"),
                     mouseKeyInfoObject(keyType, key.value(QStringLiteral("KeyInfo")).toMap(), keepDeviceOnlyInfo));
    }
    return entry;
}

// Each event is rebuilt from the shared field list, so extra fields are dropped and missing ones
// become 0. The order of the events is kept, as it is the order of the macro.
QJsonObject MouseProfile::macroEntry(const QVariantMap& macro)
{
    QJsonArray events;
    for (const QVariant& event : macro.value(QStringLiteral("InfoList")).toList()) {
        const QVariantMap fields = event.toMap();
        QJsonObject object;
        for (const QString& field : macroEventFields)
            object.insert(field, fields.value(field).toInt());
        events.append(object);
    }
    return QJsonObject{
        {QStringLiteral("IgnoreDelay"), macro.value(QStringLiteral("IgnoreDelay")).toBool()},
        {QStringLiteral("PlayType"), macro.value(QStringLiteral("PlayType")).toInt()},
        {QStringLiteral("CycleNumber"), macro.value(QStringLiteral("CycleNumber")).toInt()},
        {QStringLiteral("ID"), macro.value(QStringLiteral("ID")).toInt()},
        {QStringLiteral("Name"), macro.value(QStringLiteral("Name")).toString()},
        {QStringLiteral("InfoList"), events},
    };
}

// Nests the parameters under "KeyInfo". The flag is always true here so that the "Type" and
// "SubType" of an upload-form entry get through.
QVariantMap MouseProfile::keyMap(const QJsonObject& entry)
{
    const int keyType = entry.value(QStringLiteral("KeyType")).toInt();
    QVariantMap key{
        {QStringLiteral("KeyID"), entry.value(QStringLiteral("KeyID")).toInt()},
        {QStringLiteral("KeyType"), keyType},
    };
    if (hasLayout(keyInfoLayout(keyType, true))) {
        key.insert(QStringLiteral("KeyInfo"),
                   keyInfoFields(keyType, entry.value(QStringLiteral("KeyInfo")).toObject(), true));
    }
    return key;
}

// Reverse of mouseKeyInfoObject over the same layout: every field of the kind is present in the
// result, as 0 or an empty list where the profile has none.
QVariantMap MouseProfile::keyInfoFields(int keyType, const QJsonObject& keyInfo, bool keepDeviceOnlyInfo)
{
    const KeyInfoLayout layout = keyInfoLayout(keyType, keepDeviceOnlyInfo);
    QVariantMap fields;
    for (const QString& field : layout.numbers)
        fields.insert(field, keyInfo.value(field).toInt());
    for (const QString& field : layout.lists)
        fields.insert(field, numberList(keyInfo.value(field)));
    return fields;
}

// Reverse of macroEntry for a whole array. Elements that are not objects are skipped, for macros
// and events alike, and a value that is not an array gives an empty list.
QVariantList MouseProfile::macroList(const QJsonValue& macros)
{
    QVariantList list;
    for (const QJsonValue& value : macros.toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject macro = value.toObject();
        QVariantList events;
        for (const QJsonValue& eventValue : macro.value(QStringLiteral("InfoList")).toArray()) {
            if (!eventValue.isObject())
                continue;
            const QJsonObject event = eventValue.toObject();
            QVariantMap fields;
            for (const QString& field : macroEventFields)
                fields.insert(field, event.value(field).toInt());
            events.append(fields);
        }
        list.append(QVariantMap{
            {QStringLiteral("ID"), macro.value(QStringLiteral("ID")).toInt()},
            {QStringLiteral("Name"), macro.value(QStringLiteral("Name")).toString()},
            {QStringLiteral("PlayType"), macro.value(QStringLiteral("PlayType")).toInt()},
            {QStringLiteral("CycleNumber"), macro.value(QStringLiteral("CycleNumber")).toInt()},
            {QStringLiteral("IgnoreDelay"), macro.value(QStringLiteral("IgnoreDelay")).toBool()},
            {QStringLiteral("InfoList"), events},
        });
    }
    return list;
}

// For example [{"sensorModeValue": 2}, null, {"sensorModeValue": 1}] gives [2]: the third mode is
// known, but listing it would move it to index 1.
QVariantList MouseProfile::sensorModeList(const QJsonValue& sensorMode)
{
    QVariantList modes;
    if (sensorMode.isArray()) {
        // The mouse writes the list index by index from 0; an index whose mode is
        // unknown must not be written as mode 0, so the list stops before it.
        for (const QJsonValue& value : sensorMode.toArray()) {
            if (!value.isObject())
                break;
            modes.append(value.toObject().value(QStringLiteral("sensorModeValue")).toInt());
        }
    } else if (sensorMode.isObject()) {
        // A profile saved as the single {"id", "modeID"} of the last change knows
        // the mode of one report-rate index only.
        const QJsonObject single = sensorMode.toObject();
        // The default of -1 keeps a missing "id" from passing as index 0. An object with id 3
        // gives an empty list, because indexes 0 to 2 are unknown.
        if (single.contains(QStringLiteral("modeID")) && single.value(QStringLiteral("id")).toInt(-1) == 0)
            modes.append(single.value(QStringLiteral("modeID")).toInt());
    }
    return modes;
}
