/*
 * Translates keyboard settings between two shapes: the variant maps exchanged with the keyboard
 * and its pages, and the JSON profile document. Data enters a document either whole, from a full
 * read, or one group at a time as pages save, and leaves it again as device data, whole or by
 * group. Some groups have a different form depending on which way they came in, so the readers
 * accept both where they must. No state is kept here; the caller owns the document. The field
 * tables at the top are shared by writers and readers, which keeps the two directions in step.
 */
#include "KeyboardProfile.h"

#include "KbConfigManager.h"
#include "VariantMaps.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

using namespace VariantMaps;

// Name of the colour list in the device data of a per-key custom effect. The document spells the
// same list "solidInfoList", with a small s, so the two are not interchangeable.
const QLatin1String KeyboardProfile::SolidInfoListEntry("SolidInfoList");

namespace {

using FieldPairs = std::initializer_list<std::pair<const char*, const char*>>;

// ---------------------------------------------------------------------------
// Device and page maps (the writers' input)

QJsonArray intArray(const QVariant& list)
{
    // An element that does not convert becomes 0 and is not skipped, so the positions of the
    // others hold. A missing list gives an empty array.
    QJsonArray array;
    for (const QVariant& element : list.toList())
        array.append(element.toInt());
    return array;
}

// Copies integer fields: document name first, device name second.
void copyInts(QJsonObject& object, const QVariantMap& map, FieldPairs fields)
{
    // The tables of pairs serve both directions: here the second name is read and the first
    // written, in readInts the reverse. A pair entered the wrong way round would break saving and
    // loading alike.
    for (const auto& field : fields)
        object.insert(QLatin1String(field.first), intOf(map, field.second));
}

// Integer fields under the same name in the map and in the document.
void copySameInts(QJsonObject& object, const QVariantMap& map, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        object.insert(QLatin1String(name), intOf(map, name));
}

// Document name, then device name. Used by copyInts when saving and by readInts when loading, so a
// field added here takes part in both.
const FieldPairs lightingFields = {{"brightness", "Brightness"}, {"speed", "Speed"}, {"colorType", "ColorType"},
                                   {"r", "R"},                   {"g", "G"},         {"b", "B"}};
// The trigger settings of a key or of a rapid trigger configuration, spelled alike in the maps and
// the document. The order has no meaning, as the fields are looked up by name.
const std::initializer_list<const char*> triggerFields = {"TTravel", "PSensitivity", "RSensitivity",
                                                          "RTSwitch", "CRTSwitch",    "DeadZone"};
const std::initializer_list<const char*> macroStepFields = {"Type", "Action", "KeyCode", "Delay", "X", "Y"};
// Fields of one key in the "KeyList" of key type 12, shared by keyboardKeyInfoObject and
// keyInfoMap.
const std::initializer_list<const char*> fourPositionFields
    = {"KeyID",             "KeyCode",           "PositionOnePress",   "PositionOneRelease",
       "PositionTwoPress",  "PositionTwoRelease", "PositionThreePress", "PositionThreeRelease",
       "PositionFourPress", "PositionFourRelease"};

QJsonObject lightingObject(const QVariantMap& map)
{
    // Carries no id. The groups that hold several effects, or name the one they hold, add "id"
    // themselves.
    QJsonObject object;
    copyInts(object, map, lightingFields);
    return object;
}

// A click or long-press action of key types 10 and 11. Its sub-key type is kept:
// the keyboard needs it to encode the action again.
QJsonObject subKeyObject(const QVariantMap& action)
{
    // A sub-key type outside 0 to 4 gives an empty object, without even its type. subKeyMap reads
    // that back as type 0 with key code 0, so type 7 is stored as {} and returns as "SKeyType" 0,
    // "KeyCode" 0.
    const int subKeyType = intOf(action, "SKeyType");
    QJsonObject object;
    switch (subKeyType) {
    case 0:
    case 2:
    case 3:
    case 4:
        object.insert(QStringLiteral("KeyCode"), intOf(action, "KeyCode"));
        break;
    case 1:
        object.insert(QStringLiteral("ModifyKeyList"), intArray(action.value(QStringLiteral("ModifyKeyList"))));
        object.insert(QStringLiteral("KeyCode"), intOf(action, "KeyCode"));
        break;
    default:
        return object;
    }
    // Added after the switch, so that the unknown types, which return from the default case, never
    // get it.
    object.insert(QStringLiteral("SKeyType"), subKeyType);
    return object;
}

// The "KeyInfo" of a key entry from a device key map's "KeyInfo"; false for the
// key types that keep none (0, negative, above 14).
bool keyboardKeyInfoObject(int keyType, const QVariantMap& info, QJsonObject* result)
{
    // The key type decides which fields count; others in the map are not stored. keyInfoMap is the
    // reverse and has to know the same types and names: a type added only here would be saved but
    // read back with an empty "KeyInfo". The result is written only on success, so a caller must
    // test the return value before using it.
    QJsonObject object;
    switch (keyType) {
    case 1:
        object.insert(QStringLiteral("KeyCodeList"), intArray(info.value(QStringLiteral("KeyCodeList"))));
        object.insert(QStringLiteral("ModifyKeyList"), intArray(info.value(QStringLiteral("ModifyKeyList"))));
        // The document spells this one "SkeyType" while the device map has "SKeyType". keyInfoMap
        // turns it back; renaming one side alone would make every stored combination read as
        // sub-type 0.
        object.insert(QStringLiteral("SkeyType"), intOf(info, "SKeyType"));
        break;
    case 2:
    case 3:
        copySameInts(object, info, {"KeyCode"});
        break;
    case 4:
        object.insert(QStringLiteral("MouseKeyList"), intArray(info.value(QStringLiteral("MouseKeyList"))));
        copySameInts(object, info, {"X", "Y", "VerticalRoller", "HorizontalRoller"});
        break;
    case 5: {
        // The buttons are kept: without them the keyboard would click nothing.
        const QVariantList buttons = info.value(QStringLiteral("MouseKeyList")).toList();
        object.insert(QStringLiteral("MouseKeyList"), intArray(buttons));
        copySameInts(object, info, {"SKeyType"});
        // The click timing is stored only when there are buttons to click and the map has a click
        // count. Where it is left out, keyInfoMap gives 0 for all three fields. "RelaseTime" is
        // the spelling of both the map and the document.
        if (!buttons.isEmpty() && isPresent(info, "ClickCount"))
            copySameInts(object, info, {"ClickCount", "PressTime", "RelaseTime"});
        break;
    }
    case 6:
    case 7:
        copySameInts(object, info, {"SKeyType", "ScrollGrids", "TimeInterval"});
        break;
    case 8:
        copySameInts(object, info, {"SKeyType", "MacroID", "CycleNumber"});
        break;
    case 9:
        copySameInts(object, info, {"KeyCode"});
        // Stored only when the map has it; keyInfoMap gives 0 for an entry without it.
        if (isPresent(info, "Index"))
            copySameInts(object, info, {"Index"});
        break;
    case 10:
    case 11:
        copySameInts(object, info, {"TimeInterval"});
        object.insert(QStringLiteral("SingleClick"), subKeyObject(info.value(QStringLiteral("SingleClick")).toMap()));
        object.insert(QStringLiteral("LongPress"), subKeyObject(info.value(QStringLiteral("LongPress")).toMap()));
        break;
    case 12: {
        copySameInts(object, info, {"PressOne", "PressTwo", "ReleaseOne", "ReleaseTwo"});
        QJsonArray keys;
        // Each element yields an object, even one that is no map, so the number and order of the
        // keys stay as they were given.
        for (const QVariant& element : info.value(QStringLiteral("KeyList")).toList()) {
            QJsonObject key;
            copySameInts(key, element.toMap(), fourPositionFields);
            keys.append(key);
        }
        object.insert(QStringLiteral("KeyList"), keys);
        break;
    }
    case 13:
        copySameInts(object, info, {"RapidTrigger", "CorrelationKeyID", "KeyType", "KeyCode", "TriggerValue"});
        break;
    case 14:
        copySameInts(object, info,
                     {"ModeType", "RapidTrigger", "BottomTogetherTrigger", "CorrelationKeyID", "KeyType", "KeyCode",
                      "PriorityTrigger", "TriggerValue"});
        break;
    default:
        return false;
    }
    *result = object;
    // Reached only by the types that have a case above.
    return true;
}

QJsonArray macroSteps(const QVariant& steps)
{
    // The steps are stored in playing order, which is the order of the array; they have no number
    // of their own.
    QJsonArray array;
    for (const QVariant& step : steps.toList()) {
        QJsonObject object;
        copySameInts(object, step.toMap(), macroStepFields);
        array.append(object);
    }
    return array;
}

// The first object element whose integer fields equal the wanted values; -1 when none.
int indexOfElement(const QJsonArray& array, std::initializer_list<std::pair<const char*, int>> match)
{
    // All fields in match have to agree. A field that is missing or not an integer compares as 0,
    // so an element without it matches a wanted 0. Elements that are not objects are passed over
    // but still count in the index returned.
    for (int i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject())
            continue;
        const QJsonObject element = array.at(i).toObject();
        bool equal = true;
        for (const auto& field : match)
            equal = equal && element.value(QLatin1String(field.first)).toInt() == field.second;
        if (equal)
            return i;
    }
    return -1;
}

void storeElement(QJsonArray& array, int index, const QJsonObject& element)
{
    // The counterpart of indexOfElement: -1 appends, any other index replaces in place, so the
    // order of the elements is kept. JSON elements are handed out as copies, so a changed element
    // has no effect until it is stored here.
    if (index >= 0)
        array.replace(index, element);
    else
        array.append(element);
}

// An array group whose element is matched by "ID" and gets the named integer fields.
void patchIdArray(QJsonObject& profile, const QString& group, const QVariantMap& data,
                  std::initializer_list<const char*> fields)
{
    // The array is taken out as a copy, patched and put back; without the final insert the profile
    // would stay as it was. A missing group starts as an empty array. Fields of the element that
    // are not named, and all other elements, keep their values.
    QJsonArray array = profile.value(group).toArray();
    const int index = indexOfElement(array, {{"ID", intOf(data, "ID")}});
    QJsonObject element = index >= 0 ? array.at(index).toObject() : QJsonObject();
    copySameInts(element, data, {"ID"});
    copySameInts(element, data, fields);
    storeElement(array, index, element);
    profile.insert(group, array);
}

// ---------------------------------------------------------------------------
// Profile documents (the readers' input). No reading ever fails: a member of
// the wrong kind reads as 0, empty or false.

int readInt(const QJsonValue& value)
{
    // Only a whole number within 32 bits is taken: 3.0 gives 3, while 2.5, 3000000000, true and
    // "3" all give 0. The range is tested before the cast, because converting a double that does
    // not fit into an int is undefined in C++.
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (std::floor(number) != number || number < std::numeric_limits<qint32>::min()
        || number > std::numeric_limits<qint32>::max())
        return 0;
    return int(number);
}

QString readText(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// "IgnoreDelay" is a boolean where a page saved it and 0 or 1 where a full read
// of the keyboard wrote it.
bool readFlag(const QJsonValue& value)
{
    // The boolean has to be tested first: readInt takes numbers only and would read a stored true
    // as 0.
    if (value.isBool())
        return value.toBool();
    return readInt(value) != 0;
}

QVariantList readIntList(const QJsonValue& value)
{
    // A bad element stays in the list as 0, which keeps the places of those after it: [4, "x", 6]
    // gives 4, 0, 6. Anything that is not an array gives an empty list.
    QVariantList list;
    for (const QJsonValue& element : value.toArray())
        list.append(readInt(element));
    return list;
}

void readInts(QVariantMap& map, const QJsonObject& object, FieldPairs fields)
{
    // The reverse of copyInts: the first name is looked up in the document and the second receives
    // the value. Each listed name ends up in the map, with 0 where the document lacks it, so a
    // caller that must tell "absent" from 0 has to test beforehand.
    for (const auto& field : fields)
        map.insert(QLatin1String(field.second), readInt(object.value(QLatin1String(field.first))));
}

void readSameInts(QVariantMap& map, const QJsonObject& object, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        map.insert(QLatin1String(name), readInt(object.value(QLatin1String(name))));
}

QJsonObject member(const QJsonObject& object, const char* name)
{
    // A missing member, or one of another kind, gives an empty object, from which the readers
    // above produce zeros and empty lists.
    return object.value(QLatin1String(name)).toObject();
}

QVariantMap lightingMap(const QJsonObject& object)
{
    QVariantMap map;
    readInts(map, object, lightingFields);
    return map;
}

// One map per element: "objects only" skips what is not an object, "every
// element" reads it as an empty object.
template <typename Convert>
QVariantList readElements(const QJsonValue& value, bool objectsOnly, Convert convert)
{
    QVariantList list;
    for (const QJsonValue& element : value.toArray()) {
        // The choice matters where position has a meaning. From [{...}, 5, {...}] "objects only"
        // makes two maps, while "every element" makes three, the middle one filled with zeros, and
        // so leaves the third at its place.
        if (objectsOnly && !element.isObject())
            continue;
        list.append(convert(element.toObject()));
    }
    return list;
}

QVariantMap subKeyMap(const QJsonObject& action)
{
    QVariantMap map;
    // Type and key code are given for every action, even an empty one; the modifier list only for
    // type 1, the one type for which subKeyObject stores it.
    const int subKeyType = readInt(action.value(QStringLiteral("SKeyType")));
    map.insert(QStringLiteral("SKeyType"), subKeyType);
    map.insert(QStringLiteral("KeyCode"), readInt(action.value(QStringLiteral("KeyCode"))));
    if (subKeyType == 1)
        map.insert(QStringLiteral("ModifyKeyList"), readIntList(action.value(QStringLiteral("ModifyKeyList"))));
    return map;
}

QVariantMap keyInfoMap(int keyType, const QJsonObject& info)
{
    // Mirrors keyboardKeyInfoObject case by case. The types that store no key information, and any
    // unknown ones, give an empty map whatever the entry still holds, so a left-over "KeyInfo" has
    // no effect.
    QVariantMap map;
    switch (keyType) {
    case 1:
        map.insert(QStringLiteral("KeyCodeList"), readIntList(info.value(QStringLiteral("KeyCodeList"))));
        map.insert(QStringLiteral("ModifyKeyList"), readIntList(info.value(QStringLiteral("ModifyKeyList"))));
        // From the document's spelling back to the one of the device map.
        map.insert(QStringLiteral("SKeyType"), readInt(info.value(QStringLiteral("SkeyType"))));
        break;
    case 2:
    case 3:
        readSameInts(map, info, {"KeyCode"});
        break;
    case 4:
        map.insert(QStringLiteral("MouseKeyList"), readIntList(info.value(QStringLiteral("MouseKeyList"))));
        readSameInts(map, info, {"X", "Y", "VerticalRoller", "HorizontalRoller"});
        break;
    case 5:
        map.insert(QStringLiteral("MouseKeyList"), readIntList(info.value(QStringLiteral("MouseKeyList"))));
        // All four fields are given, also when the entry was saved without its click timing; the
        // missing ones are then 0.
        readSameInts(map, info, {"SKeyType", "ClickCount", "PressTime", "RelaseTime"});
        break;
    case 6:
    case 7:
        readSameInts(map, info, {"SKeyType", "ScrollGrids", "TimeInterval"});
        break;
    case 8:
        readSameInts(map, info, {"SKeyType", "MacroID", "CycleNumber"});
        break;
    case 9:
        readSameInts(map, info, {"KeyCode", "Index"});
        break;
    case 10:
    case 11:
        readSameInts(map, info, {"TimeInterval"});
        map.insert(QStringLiteral("SingleClick"), subKeyMap(member(info, "SingleClick")));
        map.insert(QStringLiteral("LongPress"), subKeyMap(member(info, "LongPress")));
        break;
    case 12:
        readSameInts(map, info, {"PressOne", "PressTwo", "ReleaseOne", "ReleaseTwo"});
        // Every element is read, so a damaged one becomes a key of zeros and does not move the
        // keys behind it.
        map.insert(QStringLiteral("KeyList"),
                   readElements(info.value(QStringLiteral("KeyList")), false, [](const QJsonObject& key) {
                       QVariantMap keyMap;
                       readSameInts(keyMap, key, fourPositionFields);
                       return keyMap;
                   }));
        break;
    case 13:
        readSameInts(map, info, {"RapidTrigger", "CorrelationKeyID", "KeyType", "KeyCode", "TriggerValue"});
        break;
    case 14:
        readSameInts(map, info,
                     {"ModeType", "RapidTrigger", "BottomTogetherTrigger", "CorrelationKeyID", "KeyType", "KeyCode",
                      "PriorityTrigger", "TriggerValue"});
        break;
    default:
        break;
    }
    return map;
}

// A key map of "KeyID", "KeyType", "KeyInfo", with "LayoutID" for a key entry.
QVariantMap keyMap(const QJsonObject& entry, bool withLayout)
{
    // The type is read first because it decides how "KeyInfo" is understood. A type that is not a
    // whole number reads as 0 and so yields an empty "KeyInfo".
    const int keyType = readInt(entry.value(QStringLiteral("KeyType")));
    QVariantMap map;
    map.insert(QStringLiteral("KeyID"), readInt(entry.value(QStringLiteral("KeyID"))));
    map.insert(QStringLiteral("KeyType"), keyType);
    // Keys inside a layer object of a full read have no "LayoutID" member; their layer is the name
    // they are stored under. Asking for it there would report layer 0 for all of them.
    if (withLayout)
        map.insert(QStringLiteral("LayoutID"), readInt(entry.value(QStringLiteral("LayoutID"))));
    map.insert(QStringLiteral("KeyInfo"), keyInfoMap(keyType, member(entry, "KeyInfo")));
    return map;
}

QVariantMap macroMap(const QJsonObject& macro)
{
    // Serves macros from a page save and from a full read; "IgnoreDelay" is the one field whose
    // kind differs between them, and it always leaves here as a boolean.
    QVariantMap map;
    map.insert(QStringLiteral("IgnoreDelay"), readFlag(macro.value(QStringLiteral("IgnoreDelay"))));
    readSameInts(map, macro, {"PlayType", "CycleNumber", "ID"});
    map.insert(QStringLiteral("Name"), readText(macro.value(QStringLiteral("Name"))));
    map.insert(QStringLiteral("InfoList"),
               readElements(macro.value(QStringLiteral("InfoList")), true, [](const QJsonObject& step) {
                   QVariantMap stepMap;
                   readSameInts(stepMap, step, macroStepFields);
                   return stepMap;
               }));
    return map;
}

QVariantMap trendMap(const QJsonObject& element)
{
    // The lighting groups name the identifier "id" in the document and "ID" in the device data,
    // unlike macros and trigger groups, which use "ID" on both sides.
    QVariantMap map{{QStringLiteral("ID"), readInt(element.value(QStringLiteral("id")))}};
    readInts(map, element, lightingFields);
    return map;
}

QVariantMap triggerMap(const QJsonObject& object)
{
    QVariantMap map;
    readSameInts(map, object, triggerFields);
    return map;
}

QVariantMap globalRTInfoMap(const QJsonObject& element)
{
    // Reads the form patchGroup saves, with the trigger fields in a nested "KeyInfo". A full read
    // stores them flat beside "ID", which toDeviceData handles on its own.
    return {{QStringLiteral("ID"), readInt(element.value(QStringLiteral("ID")))},
            {QStringLiteral("KeyInfo"), triggerMap(member(element, "KeyInfo"))}};
}

// The side light effect to hand to the keyboard. The saved form is one object;
// a full read stores every side light effect, of which the current side mode's
// is the one to set. Without it nothing is set, rather than a record of zeros.
bool sideLightObject(const QJsonObject& profile, QJsonObject* result)
{
    // A stored member that is no array goes through unchecked, even an absent one, which gives an
    // empty object and true. A caller that wants to skip an absent group tests for it first, as
    // toDeviceData does.
    const QJsonValue stored = profile.value(QStringLiteral("sideLightModelInfo"));
    if (!stored.isArray()) {
        *result = stored.toObject();
        return true;
    }
    // Tested apart from the value, since an absent mode would read as 0 and could pick the effect
    // with id 0.
    if (isJsonValueUndefined(profile, QStringLiteral("curSideLightModel")))
        return false;
    const int current = readInt(profile.value(QStringLiteral("curSideLightModel")));
    for (const QJsonValue& element : stored.toArray()) {
        const QJsonObject effect = element.toObject();
        // An effect without an id would read as 0 too, so "id" has to be there before it is
        // compared. With mode 2 and effects of ids 0, 1 and 2 the third is chosen; with mode 5
        // none is, and the result is false.
        if (effect.contains(QStringLiteral("id")) && readInt(effect.value(QStringLiteral("id"))) == current) {
            *result = effect;
            return true;
        }
    }
    return false;
}

QVariantMap sideLightMap(const QJsonObject& effect)
{
    QVariantMap map = lightingMap(effect);
    map.insert(QStringLiteral("ID"), readInt(effect.value(QStringLiteral("id"))));
    return map;
}

void readOtherLightSwitch(QVariantMap& result, const QJsonObject& object)
{
    // Writes into the result itself, not into a map of its own. "aumosphereLight" is how the
    // document spells the name here, in fromFullRead and in patchGroup; stored profiles contain
    // it, so a new spelling would turn their value into 0.
    readInts(result, object, {{"chargeLight", "ChargeLight"}, {"aumosphereLight", "AtmosphereLight"},
                              {"sideLight", "SideLight"}});
}

// The two end colours of a custom effect whose type is not 1; an effect of type 1 has a list of
// colours in their place.
const FieldPairs gradientFields = {{"startR", "StartR"}, {"startG", "StartG"}, {"startB", "StartB"},
                                   {"endR", "EndR"},     {"endG", "EndG"},     {"endB", "EndB"}};

QVariantList travelList(const QJsonValue& value, std::initializer_list<const char*> fields)
{
    // The lambda's copy of fields refers to the same names and does not duplicate them. That
    // suffices because readElements calls it before this function returns.
    return readElements(value, false, [fields](const QJsonObject& element) {
        QVariantMap map;
        readSameInts(map, element, {"ID"});
        readSameInts(map, element, fields);
        return map;
    });
}

// One group of per-key trigger settings, stored as an array of objects that are told apart by
// "ID".
struct TravelGroup
{
    // Both the key a save arrives under and the name of the array in the document and in the
    // device data.
    const char* name;
    // The integer fields of an element besides "ID".
    std::initializer_list<const char*> fields;
};
// The one list of these groups: patchGroup, patchGroups, readGroup and toDeviceData all go through
// it, so a new row is saved and loaded without further code. fromFullRead does not use it.
const TravelGroup travelGroups[] = {{"TriggerTravel", {"TTravel"}},
                                    {"ContRapidTrigger", {"CRTSwitch"}},
                                    {"Sensitivity", {"PSensitivity", "RSensitivity"}},
                                    {"DeadZone", {"DeadZone"}}};

} // namespace

// ---------------------------------------------------------------------------
// Full read to document

QJsonObject KeyboardProfile::fromFullRead(const QVariantMap& dataMap)
{
    // Builds a new document from the answers of a full read. A group goes in only when its answer
    // is there: toDeviceData tests for presence, so a group left out is skipped later, whereas one
    // filled with zeros would be written back as a setting.
    QJsonObject profile;
    // The type of the last argument selects the overload of getNestedValue: an empty map here, an
    // empty list or a number in the next two. Answers that are missing, empty or of the wrong kind
    // all come back as that default.
    auto dataMapOf = [&dataMap](const char* task) {
        return getNestedValue(dataMap, {QLatin1String(task)}, QStringLiteral("DataMap"), QVariantMap());
    };
    auto dataListOf = [&dataMap](const char* task) {
        return getNestedValue(dataMap, {QLatin1String(task)}, QStringLiteral("DataList"), QVariantList());
    };
    // -1 marks a field that was not read, and therefore a field that really holds -1 is dropped as
    // well. A text that is no number gives 0 and counts as read.
    auto fieldOf = [&dataMap](const char* task, const char* field) {
        return getNestedValue(dataMap, {QLatin1String(task), QStringLiteral("DataMap")}, QLatin1String(field), -1);
    };
    auto putWhenRead = [&profile](const char* name, int value) {
        if (value != -1)
            profile.insert(QLatin1String(name), value);
    };

    // These two go in without a test; when the read lacks them they are "" and 0.
    profile.insert(QStringLiteral("deviceName"), dataMap.value(QStringLiteral("deviceName")).toString());
    profile.insert(QStringLiteral("chipType"), dataMap.value(QStringLiteral("chipType")).toInt());

    // A version that is missing or only white space comes back as the empty default, so the one
    // test covers both.
    const QString firmware = getNestedValue(dataMap, {QStringLiteral("CurFWVersion"), QStringLiteral("DataMap")},
                                            QStringLiteral("Version"), QString());
    if (!firmware.isEmpty())
        profile.insert(QStringLiteral("fwVersion"), firmware);
    const QString dongle = getNestedValue(dataMap, {QStringLiteral("CurDongleVersion"), QStringLiteral("DataMap")},
                                          QStringLiteral("Version"), QString());
    if (!dongle.isEmpty())
        profile.insert(QStringLiteral("dongleVersion"), dongle);

    putWhenRead("sleepTime", fieldOf("sleepTime", "SleepTime"));

    // Stored as a pair or not at all. With mode 2 and no answer for the other field a half-filled
    // object would read back as "AutoSupernucleus" 0 and look like a setting.
    const int mode = fieldOf("performanceMode", "ModeID");
    const int automatic = fieldOf("performanceMode", "AutoSupernucleus");
    if (mode != -1 && automatic != -1)
        profile.insert(QStringLiteral("performanceMode"),
                       QJsonObject{{QStringLiteral("modelID"), mode}, {QStringLiteral("autoSupernucleus"), automatic}});

    // All three or none, for the same reason as the performance mode. This object form exists only
    // after a full read; a page save puts a plain number in its place.
    const int wireless = fieldOf("returnRate", "WirelessReturnRate");
    const int wireless8K = fieldOf("returnRate", "Wireless8KSwitch");
    const int wired = fieldOf("returnRate", "WiredReturnRate");
    if (wireless != -1 && wireless8K != -1 && wired != -1)
        profile.insert(QStringLiteral("returnRate"), QJsonObject{{QStringLiteral("wirelessReturnRate"), wireless},
                                                                 {QStringLiteral("wireless8KSwitch"), wireless8K},
                                                                 {QStringLiteral("wiredReturnRate"), wired}});

    putWhenRead("curLightModel", fieldOf("curLightModel", "ModelID"));

    // Used for both groups that a full read delivers as a list of effects. Each element carries
    // its "id", by which patchGroup and sideLightObject find it later.
    auto effectArray = [](const QVariantList& list) {
        QJsonArray array;
        for (const QVariant& element : list) {
            const QVariantMap effect = element.toMap();
            QJsonObject object{{QStringLiteral("id"), intOf(effect, "ID")}};
            copyInts(object, effect, lightingFields);
            array.append(object);
        }
        return array;
    };
    const QVariantList trend = dataListOf("trendLightModelInfo");
    if (!trend.isEmpty())
        profile.insert(QStringLiteral("trendLightModelInfo"), effectArray(trend));

    const QVariantList custom = dataListOf("customLight");
    if (!custom.isEmpty()) {
        QJsonArray array;
        for (const QVariant& element : custom) {
            const QVariantMap effect = element.toMap();
            QJsonObject object;
            copyInts(object, effect, {{"id", "ID"}, {"type", "Type"}, {"brightness", "Brightness"}});
            object.insert(QStringLiteral("name"), effect.value(QStringLiteral("Name")).toString());
            // The type decides which half of the effect exists, a colour list for 1 and the two
            // gradient colours otherwise; toDeviceData branches on the same value.
            if (intOf(effect, "Type") == 1) {
                QJsonArray colours;
                // No key is stored with a colour, so the order of the array is the only link
                // between a colour and its key and has to stay as read.
                for (const QVariant& colour : effect.value(QStringLiteral("DataList")).toList()) {
                    QJsonObject colourObject;
                    copyInts(colourObject, colour.toMap(), {{"r", "R"}, {"g", "G"}, {"b", "B"}});
                    qDebug().noquote() << "solidListObj: " << colourObject;
                    colours.append(colourObject);
                }
                object.insert(QStringLiteral("solidInfoList"), colours);
            } else {
                copyInts(object, effect, gradientFields);
            }
            array.append(object);
        }
        profile.insert(QStringLiteral("customLight"), array);
    }

    putWhenRead("backLightSwitch", fieldOf("backLightSwitch", "State"));

    // The three switches go in together or not at all; a missing one would otherwise be read back
    // as 0.
    const int charge = fieldOf("otherLightSwitch", "ChargeLight");
    const int atmosphere = fieldOf("otherLightSwitch", "AtmosphereLight");
    const int side = fieldOf("otherLightSwitch", "SideLight");
    if (charge != -1 && atmosphere != -1 && side != -1)
        profile.insert(QStringLiteral("otherLightSwitch"), QJsonObject{{QStringLiteral("chargeLight"), charge},
                                                                       {QStringLiteral("aumosphereLight"), atmosphere},
                                                                       {QStringLiteral("sideLight"), side}});

    // The answer is named with a capital C, the document group with a small one. When the side
    // light effects are an array, sideLightObject depends on this value to pick one.
    const int sideModel = fieldOf("CurSideLightModel", "ModelID");
    qDebug().noquote() << "curSideLightModel: " << sideModel;
    putWhenRead("curSideLightModel", sideModel);

    const QVariantMap chargeLight = dataMapOf("chargeLightModelInfo");
    if (!chargeLight.isEmpty())
        profile.insert(QStringLiteral("chargeLightModelInfo"), lightingObject(chargeLight));
    // Three spellings meet here: "atmosphereLightModelInfo" is the answer,
    // "atmoSphereLightModelInfo" the document group, and "AtmosphereLightModelInfo" the entry the
    // readers produce. The middle one is also the key of a page save.
    const QVariantMap atmosphereLight = dataMapOf("atmosphereLightModelInfo");
    if (!atmosphereLight.isEmpty()) {
        qDebug().noquote() << "atmoSphereLightModelInfoMap: " << atmosphereLight;
        profile.insert(QStringLiteral("atmoSphereLightModelInfo"), lightingObject(atmosphereLight));
    }
    // All side light effects are kept as an array, where a page save stores a single object;
    // sideLightObject resolves the two forms.
    const QVariantList sideLights = dataListOf("sideLightModelInfo");
    if (!sideLights.isEmpty())
        profile.insert(QStringLiteral("sideLightModelInfo"), effectArray(sideLights));

    // With an empty path the member is looked up in the data map itself, so "key" has no "DataMap"
    // level around it. Below it there is one entry per layer.
    const QVariantMap layers = getNestedValue(dataMap, {}, QStringLiteral("key"), QVariantMap());
    if (!layers.isEmpty()) {
        QJsonArray keyArray;
        // The map is walked in the order of its names as text, so a layer "10" would come before a
        // layer "2".
        for (auto layer = layers.cbegin(); layer != layers.cend(); ++layer) {
            qDebug().noquote() << "keyValue:" << layer.key();
            // A layer without keys is left out altogether. If that is so for all of them, the
            // group is still inserted, as an empty array.
            const QVariantList keys = getNestedValue(layers, {layer.key()}, QStringLiteral("DataList"), QVariantList());
            if (keys.isEmpty())
                continue;
            QJsonArray entries;
            for (const QVariant& element : keys) {
                const QVariantMap key = element.toMap();
                QJsonObject entry;
                copySameInts(entry, key, {"KeyID", "KeyType"});
                QJsonObject info;
                // Key types without key information get no "KeyInfo" member at all.
                if (keyboardKeyInfoObject(intOf(key, "KeyType"), key.value(QStringLiteral("KeyInfo")).toMap(), &info))
                    entry.insert(QStringLiteral("KeyInfo"), info);
                entries.append(entry);
            }
            // Each layer becomes an object with one member, named after the layer and holding its
            // keys. toDeviceData recognises this form by that member being an array, so nothing
            // else should be added beside it without changing the test there.
            keyArray.append(QJsonObject{{layer.key(), entries}});
        }
        profile.insert(QStringLiteral("key"), keyArray);
    }

    const QVariantMap globalRT = dataMapOf("globalRTConfigID");
    if (!globalRT.isEmpty()) {
        QJsonArray infoList;
        const QVariantList configurations = globalRT.value(QStringLiteral("InfoList")).toList();
        for (int i = 0; i < configurations.size(); ++i) {
            // The id is the position in the list, so the third configuration gets "ID" 2. The
            // trigger fields lie flat beside it.
            QJsonObject configuration{{QStringLiteral("ID"), i}};
            copySameInts(configuration, configurations.at(i).toMap(), triggerFields);
            infoList.append(configuration);
        }
        profile.insert(QStringLiteral("globalRTConfigID"),
                       QJsonObject{{QStringLiteral("CurrentID"), intOf(globalRT, "ID")},
                                   {QStringLiteral("InfoList"), infoList}});
    }

    const QVariantList triggers = dataListOf("triggerInfoList");
    if (!triggers.isEmpty()) {
        QJsonArray array;
        // These elements carry no id, so only their order tells them apart. For that reason an
        // element that is no map still yields an object.
        for (const QVariant& element : triggers) {
            QJsonObject trigger;
            copySameInts(trigger, element.toMap(), triggerFields);
            array.append(trigger);
        }
        profile.insert(QStringLiteral("triggerInfoList"), array);
    }

    const QVariantList macros = dataListOf("macro");
    if (!macros.isEmpty()) {
        QJsonArray array;
        for (const QVariant& element : macros) {
            const QVariantMap macro = element.toMap();
            QJsonObject object;
            // "IgnoreDelay" goes in as an integer here but as a boolean in patchGroup, which is
            // why readFlag accepts both.
            copySameInts(object, macro, {"IgnoreDelay", "PlayType", "CycleNumber", "ID"});
            object.insert(QStringLiteral("Name"), macro.value(QStringLiteral("Name")).toString());
            object.insert(QStringLiteral("InfoList"), macroSteps(macro.value(QStringLiteral("InfoList"))));
            array.append(object);
        }
        profile.insert(QStringLiteral("macro"), array);
    }
    return profile;
}

// ---------------------------------------------------------------------------
// Saving one group

void KeyboardProfile::patchGroup(const QString& key, const QVariantMap& data, QJsonObject& profile,
                                 const QString& deviceName, int chipType)
{
    // Takes the value from the entry of the page's map and stores it as a plain number, replacing
    // whatever the group held, an object included.
    auto setInt = [&profile, &data](const char* group, const char* entry) {
        profile.insert(QLatin1String(group), intOf(data, entry));
    };

    // The key selects one group and each branch changes that group alone. For a key that no branch
    // and no row of travelGroups knows, only the device name and chip type at the end are set.
    if (key == QLatin1String("sleepTime")) {
        setInt("sleepTime", "sleepTime");
    } else if (key == QLatin1String("performanceMode")) {
        // The performance page sends the mode as "ModeID", as the keyboard
        // reports it; "ModelID" is taken where that is missing.
        const int mode = isPresent(data, "ModeID") ? intOf(data, "ModeID") : intOf(data, "ModelID");
        profile.insert(QStringLiteral("performanceMode"), QJsonObject{{QStringLiteral("modelID"), mode}});
    } else if (key == QLatin1String("autoSupernucleus")) {
        setInt("autoSupernucleus", "AutoSupernucleus");
    } else if (key == QLatin1String("returnRate")) {
        // Replaces the object of a full read by a single number, which toDeviceData then uses for
        // both the wireless and the wired rate.
        setInt("returnRate", "returnRate");
    } else if (key == QLatin1String("curLightModel")) {
        setInt("curLightModel", "ModelID");
    } else if (key == QLatin1String("trendLightModelInfo")) {
        // The common pattern of the array groups: copy the array, find the element by its id,
        // change it or start an empty one, then store the element and the array. Leaving out
        // either store would lose the change.
        QJsonArray array = profile.value(key).toArray();
        const int index = indexOfElement(array, {{"id", intOf(data, "ID")}});
        QJsonObject element = index >= 0 ? array.at(index).toObject() : QJsonObject();
        element.insert(QStringLiteral("id"), intOf(data, "ID"));
        copyInts(element, data, lightingFields);
        storeElement(array, index, element);
        profile.insert(key, array);
    } else if (key == QLatin1String("customLight")) {
        QJsonArray array = profile.value(key).toArray();
        const int id = intOf(data, "ID");
        const int index = indexOfElement(array, {{"id", id}});
        QJsonObject element = index >= 0 ? array.at(index).toObject() : QJsonObject();
        // Only a per-key effect gets key colours: a colouring of an effect this
        // profile does not hold yet (one the keyboard came with) starts it as one,
        // or the colours would be lost and the effect written back as a gradient.
        const bool colouring = index < 0 && data.value(QStringLiteral("KeyInfo")).type() == QVariant::List
            && (!isPresent(data, "Type") || intOf(data, "Type") == 1);
        // Decided by the type stored so far, not by the one sent, since "Type" is copied further
        // down. An effect already held with type 0 therefore gets gradient colours even when the
        // page sends a key list.
        if (element.value(QStringLiteral("type")).toInt() == 1 || colouring) {
            if (colouring)
                element.insert(QStringLiteral("type"), 1);
            // The page sends the keys it just coloured; the keys coloured before
            // keep their colours.
            QJsonArray colours = element.value(QStringLiteral("solidInfoList")).toArray();
            // All keys of one save get the same colour. If keys 4 and 7 are stored and the page
            // sends 7 and 9 in red, 7 is replaced in place, 9 is appended and 4 keeps its colour.
            for (const QVariant& keyId : data.value(QStringLiteral("KeyInfo")).toList()) {
                QJsonObject colour;
                copyInts(colour, data, {{"r", "R"}, {"g", "G"}, {"b", "B"}});
                colour.insert(QStringLiteral("keyID"), keyId.toInt());
                storeElement(colours, indexOfElement(colours, {{"keyID", keyId.toInt()}}), colour);
            }
            element.insert(QStringLiteral("solidInfoList"), colours);
        } else {
            copyInts(element, data, gradientFields);
        }
        // From here on only what the page sent is copied, so a save that just changes the
        // brightness leaves name and type as they were.
        if (isPresent(data, "ID"))
            element.insert(QStringLiteral("id"), id);
        if (isPresent(data, "Name"))
            element.insert(QStringLiteral("name"), data.value(QStringLiteral("Name")).toString());
        if (isPresent(data, "Brightness"))
            element.insert(QStringLiteral("brightness"), intOf(data, "Brightness"));
        if (isPresent(data, "Type"))
            element.insert(QStringLiteral("type"), intOf(data, "Type"));
        // A mode the user added, not one the keyboard came with.
        if (data.value(QStringLiteral("Added")).toBool())
            element.insert(QStringLiteral("added"), true);
        // A deletion discards the element prepared above. For an id the profile does not hold
        // there is nothing to remove and the array stays as it was; it must not be stored, or
        // deleting would create the effect.
        if (data.value(QStringLiteral("delete")).toBool()) {
            if (index >= 0)
                array.removeAt(index);
            qDebug().noquote() << "delete id: " << id;
            qDebug().noquote() << "delete index:" << index;
        } else {
            storeElement(array, index, element);
        }
        profile.insert(key, array);
    } else if (key == QLatin1String("backLightSwitch")) {
        setInt("backLightSwitch", "State");
    } else if (key == QLatin1String("otherLightSwitch")) {
        // The group is rebuilt from the map, so all three switches are expected in each save.
        QJsonObject object;
        copyInts(object, data,
                 {{"chargeLight", "ChargeLight"}, {"aumosphereLight", "AtmosphereLight"}, {"sideLight", "SideLight"}});
        profile.insert(key, object);
    } else if (key == QLatin1String("curSideLightModel")) {
        setInt("curSideLightModel", "ModelID");
    } else if (key == QLatin1String("chargeLightModelInfo") || key == QLatin1String("atmoSphereLightModelInfo")) {
        profile.insert(key, lightingObject(data));
    } else if (key == QLatin1String("sideLightModelInfo")) {
        // One object takes the place of any array from a full read. sideLightObject then returns
        // it without comparing its id with the current side mode.
        QJsonObject object = lightingObject(data);
        object.insert(QStringLiteral("id"), intOf(data, "ID"));
        profile.insert(key, object);
    } else if (key == QLatin1String("key")) {
        // Saves a flat entry that names its own layer, unlike the layer objects of a full read.
        // One array can hold both forms; toDeviceData decides for each element which it is.
        const int keyId = intOf(data, "KeyID");
        const int keyType = intOf(data, "KeyType");
        const int layout = intOf(data, "LayoutID");
        QJsonArray array = profile.value(key).toArray();
        // A key has one function per layer: the layers are matched apart.
        const int index = indexOfElement(array, {{"KeyID", keyId}, {"LayoutID", layout}});
        QJsonObject element = index >= 0 ? array.at(index).toObject() : QJsonObject();
        element.insert(QStringLiteral("KeyID"), keyId);
        element.insert(QStringLiteral("KeyType"), keyType);
        element.insert(QStringLiteral("LayoutID"), layout);
        QJsonObject info;
        // For a type without key information an earlier "KeyInfo" stays in the entry; keyInfoMap
        // ignores it, as it goes by the new type.
        if (keyboardKeyInfoObject(keyType, data.value(QStringLiteral("KeyInfo")).toMap(), &info))
            element.insert(QStringLiteral("KeyInfo"), info);
        storeElement(array, index, element);
        qDebug().noquote() << "keyObj: " << element;
        profile.insert(key, array);
    } else if (key == QLatin1String("globalRTConfigID")) {
        setInt("globalRTConfigID", "ID");
    } else if (key == QLatin1String("globalRTConfigInfo")) {
        QJsonArray array = profile.value(key).toArray();
        const int index = indexOfElement(array, {{"ID", intOf(data, "ID")}});
        QJsonObject element = index >= 0 ? array.at(index).toObject() : QJsonObject();
        element.insert(QStringLiteral("ID"), intOf(data, "ID"));
        // The nested object is built anew and replaces the stored one as a whole.
        QJsonObject info;
        copySameInts(info, data.value(QStringLiteral("KeyInfo")).toMap(), triggerFields);
        element.insert(QStringLiteral("KeyInfo"), info);
        storeElement(array, index, element);
        profile.insert(key, array);
    } else if (key == QLatin1String("macro")) {
        QJsonArray array = profile.value(key).toArray();
        const int index = indexOfElement(array, {{"ID", intOf(data, "ID")}});
        QJsonObject element = index >= 0 ? array.at(index).toObject() : QJsonObject();
        element.insert(QStringLiteral("IgnoreDelay"), data.value(QStringLiteral("IgnoreDelay")).toBool());
        copySameInts(element, data, {"PlayType", "CycleNumber", "ID"});
        element.insert(QStringLiteral("Name"), data.value(QStringLiteral("Name")).toString());
        // The step list is replaced, not merged, so steps removed on the page disappear from the
        // profile too.
        element.insert(QStringLiteral("InfoList"), macroSteps(data.value(QStringLiteral("InfoList"))));
        storeElement(array, index, element);
        profile.insert(key, array);
    } else {
        for (const TravelGroup& group : travelGroups) {
            if (key == QLatin1String(group.name)) {
                // A key is at most one row of the table, so the search ends at the first match.
                patchIdArray(profile, key, data, group.fields);
                break;
            }
        }
    }

    // Set on every save, whichever group it was, so a document that began empty also names its
    // keyboard.
    profile.insert(QStringLiteral("deviceName"), deviceName);
    profile.insert(QStringLiteral("chipType"), chipType);
}

void KeyboardProfile::patchGroups(const QVector<GroupSave>& saves, QJsonObject& profile, const QString& deviceName,
                                  int chipType)
{
    // Gives the same document as calling patchGroup for each save in turn. The gain is in the
    // travel groups: 60 saves of "TriggerTravel" followed by 60 of "DeadZone" copy and store two
    // arrays, not 120. Only neighbouring saves are joined, so the order of the saves is kept.
    int i = 0;
    while (i < saves.size()) {
        const QString key = saves.at(i).key;
        // Points into the static table, or stays null for a group that is not a travel group and
        // takes the ordinary way below.
        const TravelGroup* group = nullptr;
        for (const TravelGroup& travel : travelGroups) {
            if (key == QLatin1String(travel.name))
                group = &travel;
        }
        if (!group) {
            patchGroup(key, saves.at(i).data, profile, deviceName, chipType);
            ++i;
            continue;
        }
        // The run of this group's saves on one copy of its array, its elements
        // found by "ID" (the first element of an id, as patchGroup finds it).
        QJsonArray array = profile.value(key).toArray();
        // From id to index in the array, so that each save finds its element without a search. It
        // has to follow every append made below.
        QHash<int, int> positions;
        for (int j = 0; j < array.size(); ++j) {
            if (array.at(j).isObject()) {
                const int id = array.at(j).toObject().value(QLatin1String("ID")).toInt();
                // The first element of an id wins, and elements that are no objects are left out,
                // exactly as indexOfElement does it. Overwriting here would make a batch patch a
                // different duplicate than a single save.
                if (!positions.contains(id))
                    positions.insert(id, j);
            }
        }
        // Its condition holds for the save that started the run, so i moves on by at least one and
        // the outer loop ends.
        for (; i < saves.size() && saves.at(i).key == key; ++i) {
            const QVariantMap& data = saves.at(i).data;
            const int id = intOf(data, "ID");
            const int position = positions.value(id, -1);
            QJsonObject element = position >= 0 ? array.at(position).toObject() : QJsonObject();
            copySameInts(element, data, {"ID"});
            copySameInts(element, data, group->fields);
            // Noted before the append, while the size is still the index the new element will get:
            // with three elements stored it becomes index 3. Without this a second save of the
            // same new id in the run would append a duplicate.
            if (position < 0)
                positions.insert(id, array.size());
            storeElement(array, position, element);
        }
        // The run takes effect in the profile only here, once for all its saves. The two inserts
        // after it repeat what patchGroup does at its end.
        profile.insert(key, array);
        profile.insert(QStringLiteral("deviceName"), deviceName);
        profile.insert(QStringLiteral("chipType"), chipType);
    }
}

// ---------------------------------------------------------------------------
// One group as device data

void KeyboardProfile::readGroup(const QString& key, QVariantMap& result, const QJsonObject& profile)
{
    // An empty profile leaves the result untouched. In any other profile a missing group mostly
    // reads as 0 or an empty list: without "sleepTime" the result has "SleepTime" 0. toDeviceData,
    // in contrast, leaves missing groups out.
    if (profile.isEmpty())
        return;
    const QJsonValue value = profile.value(key);
    // The value is held once for all branches; only the name of the result entry differs, and it
    // is often not the name of the group.
    auto intEntry = [&result, &value](const char* entry) { result.insert(QLatin1String(entry), readInt(value)); };

    if (key == QLatin1String("sleepTime")) {
        intEntry("SleepTime");
    } else if (key == QLatin1String("performanceMode")) {
        result.insert(QStringLiteral("PerformanceModelID"), readInt(value.toObject().value(QStringLiteral("modelID"))));
    } else if (key == QLatin1String("autoSupernucleus")) {
        intEntry("AutoSupernucleus");
    } else if (key == QLatin1String("returnRate")) {
        intEntry("WirelessReturnRate");
        intEntry("WiredReturnRate");
        // A single stored rate says nothing about this switch, so -1 is given, as in toDeviceData.
        result.insert(QStringLiteral("Wireless8KSwitch"), -1);
    } else if (key == QLatin1String("curLightModel")) {
        intEntry("CurLightModel");
    } else if (key == QLatin1String("trendLightModelInfo")) {
        result.insert(QStringLiteral("trendLightModelInfo"), readElements(value, true, trendMap));
    } else if (key == QLatin1String("customLight")) {
        result.insert(QStringLiteral("customLightModelInfo"), readElements(value, true, [](const QJsonObject& effect) {
                          QVariantMap map;
                          const int type = readInt(effect.value(QStringLiteral("type")));
                          readInts(map, effect, {{"id", "ID"}, {"type", "Type"}});
                          map.insert(QStringLiteral("Name"), readText(effect.value(QStringLiteral("name"))));
                          // Given only when it is stored as true; an effect without the entry is
                          // not marked as added.
                          if (effect.value(QStringLiteral("added")).toBool())
                              map.insert(QStringLiteral("Added"), true);
                          if (type == 1) {
                              readInts(map, effect, {{"r", "R"}, {"g", "G"}, {"b", "B"}});
                          } else {
                              readInts(map, effect, {{"brightness", "Brightness"}});
                              readInts(map, effect, gradientFields);
                          }
                          return map;
                      }));
    } else if (key == QLatin1String("backLightSwitch")) {
        intEntry("BackLightSwitch");
    } else if (key == QLatin1String("otherLightSwitch")) {
        readOtherLightSwitch(result, value.toObject());
    } else if (key == QLatin1String("curSideLightModel")) {
        intEntry("CurSideLightModel");
    } else if (key == QLatin1String("chargeLightModelInfo")) {
        result.insert(QStringLiteral("ChargeLightModelInfo"), lightingMap(value.toObject()));
    } else if (key == QLatin1String("atmoSphereLightModelInfo")) {
        result.insert(QStringLiteral("AtmosphereLightModelInfo"), lightingMap(value.toObject()));
    } else if (key == QLatin1String("sideLightModelInfo")) {
        QJsonObject effect;
        // No entry is made when the current side mode has no stored effect, so the caller has to
        // expect it to be missing.
        if (sideLightObject(profile, &effect))
            result.insert(QStringLiteral("SideLightModelInfo"), sideLightMap(effect));
    } else if (key == QLatin1String("key")) {
        result.insert(QStringLiteral("key"),
                      readElements(value, true, [](const QJsonObject& entry) { return keyMap(entry, true); }));
    } else if (key == QLatin1String("globalRTConfigID")) {
        intEntry("globalRTConfigID");
    } else if (key == QLatin1String("globalRTConfigInfo")) {
        // Every element is read here, while most list groups above skip those that are not
        // objects.
        result.insert(QStringLiteral("globalRTConfigInfo"), readElements(value, false, globalRTInfoMap));
    } else if (key == QLatin1String("macro")) {
        result.insert(QStringLiteral("macro"), readElements(value, true, macroMap));
    } else {
        for (const TravelGroup& group : travelGroups) {
            if (key == QLatin1String(group.name)) {
                // The result entry has the same name as the group. An unknown key falls through
                // the loop and adds nothing.
                result.insert(key, travelList(value, group.fields));
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The whole document as device data

QVariantMap KeyboardProfile::toDeviceData(const QJsonObject& profile)
{
    // Walks through the known groups and adds an entry for each one the document has. Groups it
    // does not know are ignored, and the names of the entries are those of the device data, not of
    // the document.
    QVariantMap result;
    // Asks only whether the member is there. One holding null counts as present and is then read
    // as 0 or empty.
    auto has = [&profile](const char* name) { return !isJsonValueUndefined(profile, QLatin1String(name)); };
    auto valueOf = [&profile](const char* name) { return profile.value(QLatin1String(name)); };

    if (has("sleepTime")) {
        const int sleepTime = readInt(valueOf("sleepTime"));
        qDebug().noquote() << "keyboard sleepTime: " << sleepTime;
        result.insert(QStringLiteral("SleepTime"), sleepTime);
    }
    if (has("performanceMode")) {
        const QJsonObject mode = valueOf("performanceMode").toObject();
        // Both entries are set whenever the group exists, with "AutoSupernucleus" at 0 if the
        // object lacks it; the next group may correct that.
        readInts(result, mode, {{"modelID", "PerformanceModelID"}, {"autoSupernucleus", "AutoSupernucleus"}});
    }
    // Has to come after the performance mode, because a later insert replaces the entry. With
    // {"modelID": 2} in that group and 1 stored here, the result is first 0 and then 1.
    if (has("autoSupernucleus"))
        result.insert(QStringLiteral("AutoSupernucleus"), readInt(valueOf("autoSupernucleus")));
    if (has("returnRate")) {
        const QJsonValue rate = valueOf("returnRate");
        // An object comes from a full read and has a value for each field; a number comes from a
        // page save.
        if (rate.isObject()) {
            readInts(result, rate.toObject(),
                     {{"wirelessReturnRate", "WirelessReturnRate"}, {"wireless8KSwitch", "Wireless8KSwitch"},
                      {"wiredReturnRate", "WiredReturnRate"}});
        } else {
            // The one number stands for both connections, so a stored 3 gives 3 and 3; the 8K
            // switch is unknown in this form and gets -1.
            result.insert(QStringLiteral("WirelessReturnRate"), readInt(rate));
            result.insert(QStringLiteral("WiredReturnRate"), readInt(rate));
            result.insert(QStringLiteral("Wireless8KSwitch"), -1);
        }
    }
    if (has("curLightModel"))
        result.insert(QStringLiteral("CurLightModel"), readInt(valueOf("curLightModel")));
    if (has("trendLightModelInfo"))
        result.insert(QStringLiteral("trendLightModelInfo"), readElements(valueOf("trendLightModelInfo"), true, trendMap));
    if (has("customLight")) {
        result.insert(QStringLiteral("customLightModelInfo"),
                      readElements(valueOf("customLight"), true, [](const QJsonObject& effect) {
                          QVariantMap map;
                          readInts(map, effect, {{"id", "ID"}, {"brightness", "Brightness"}, {"type", "Type"}});
                          map.insert(QStringLiteral("Name"), readText(effect.value(QStringLiteral("name"))));
                          // Colours for type 1, gradient for the rest, as in fromFullRead. Reading
                          // the wrong half would give zeros, since the writers store just the one
                          // that fits the type.
                          if (readInt(effect.value(QStringLiteral("type"))) == 1) {
                              map.insert(SolidInfoListEntry,
                                         readElements(effect.value(QStringLiteral("solidInfoList")), true,
                                                      [](const QJsonObject& colour) {
                                                          QVariantMap colourMap;
                                                          readInts(colourMap, colour, {{"r", "R"}, {"g", "G"}, {"b", "B"}});
                                                          // Colours of a full read carry no key: the
                                                          // keyboard takes them by position.
                                                          if (colour.contains(QStringLiteral("keyID")))
                                                              readInts(colourMap, colour, {{"keyID", "KeyID"}});
                                                          return colourMap;
                                                      }));
                          } else {
                              readInts(map, effect, gradientFields);
                          }
                          return map;
                      }));
    }
    if (has("customLightModel")) {
        result.insert(QStringLiteral("customLightModel"),
                      readElements(valueOf("customLightModel"), true, [](const QJsonObject& colour) {
                          QVariantMap map;
                          readInts(map, colour, {{"r", "R"}, {"g", "G"}, {"b", "B"}});
                          return map;
                      }));
    }
    if (has("backLightSwitch"))
        result.insert(QStringLiteral("BackLightSwitch"), readInt(valueOf("backLightSwitch")));
    // Adds its three entries to the result directly, next to those of the other groups.
    if (has("otherLightSwitch"))
        readOtherLightSwitch(result, valueOf("otherLightSwitch").toObject());
    if (has("curSideLightModel"))
        result.insert(QStringLiteral("CurSideLightModel"), readInt(valueOf("curSideLightModel")));
    if (has("chargeLightModelInfo"))
        result.insert(QStringLiteral("ChargeLightModelInfo"), lightingMap(valueOf("chargeLightModelInfo").toObject()));
    if (has("atmoSphereLightModelInfo"))
        result.insert(QStringLiteral("AtmosphereLightModelInfo"),
                      lightingMap(valueOf("atmoSphereLightModelInfo").toObject()));
    // Presence is tested first, since sideLightObject reports success with an empty object for a
    // missing group, and that would become an effect of zeros.
    QJsonObject sideEffect;
    if (has("sideLightModelInfo") && sideLightObject(profile, &sideEffect))
        result.insert(QStringLiteral("SideLightModelInfo"), sideLightMap(sideEffect));
    if (has("key")) {
        result.insert(QStringLiteral("key"), readElements(valueOf("key"), true, [](const QJsonObject& element) {
                          // A layer object of a full read: its first member holds the
                          // layer's keys.
                          const QStringList names = element.keys();
                          // QJsonObject returns its names sorted. In a flat entry the first is
                          // "KeyID", a number, so it is not taken for a layer object; an object
                          // without members goes the flat way too and gives zeros.
                          if (!names.isEmpty() && element.value(names.first()).isArray()) {
                              QVariantMap layers;
                              for (const QString& name : names) {
                                  // The layer name becomes the name of the list, and the keys go
                                  // without "LayoutID".
                                  layers.insert(name, readElements(element.value(name), true, [](const QJsonObject& key) {
                                                    return keyMap(key, false);
                                                }));
                              }
                              return layers;
                          }
                          // A flat entry from a page save, which brings its own layer.
                          const QVariantMap key = keyMap(element, true);
                          qDebug().noquote() << "LayoutID: " << key.value(QStringLiteral("LayoutID")).toInt();
                          return key;
                      }));
    }
    if (has("globalRTConfigID")) {
        const QJsonObject configuration = valueOf("globalRTConfigID").toObject();
        result.insert(QStringLiteral("globalRTConfigID"), readInt(configuration.value(QStringLiteral("CurrentID"))));
        result.insert(QStringLiteral("globalRTInfoList"),
                      readElements(configuration.value(QStringLiteral("InfoList")), false, [](const QJsonObject& element) {
                          // The fields lie beside "ID" in this list, so triggerMap gets the
                          // element itself; the result has the same shape as globalRTInfoMap gives
                          // for the nested form.
                          return QVariantMap{{QStringLiteral("ID"), readInt(element.value(QStringLiteral("ID")))},
                                             {QStringLiteral("KeyInfo"), triggerMap(element)}};
                      }));
    }
    if (has("globalRTConfigInfo"))
        result.insert(QStringLiteral("globalRTConfigInfo"), readElements(valueOf("globalRTConfigInfo"), false, globalRTInfoMap));
    // Every element is read because the position is all that identifies it; skipping a damaged one
    // would shift the settings after it to other places.
    if (has("triggerInfoList"))
        result.insert(QStringLiteral("triggerInfoList"), readElements(valueOf("triggerInfoList"), false, triggerMap));
    if (has("macro"))
        result.insert(QStringLiteral("macro"), readElements(valueOf("macro"), true, macroMap));
    // Each group present gives a list under its own name, in the form readGroup returns for that
    // group alone.
    for (const TravelGroup& group : travelGroups) {
        if (has(group.name))
            result.insert(QLatin1String(group.name), travelList(valueOf(group.name), group.fields));
    }
    return result;
}
