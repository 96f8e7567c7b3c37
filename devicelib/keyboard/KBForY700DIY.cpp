/*
 * Answers the keyboard interface from fixed records built on the spot. Apart from
 * updateCurLightModeInfo, the methods here do not use m_protocol: getters return constants, shaped
 * in places by their arguments, and setters ignore their arguments and return true. A getter
 * called after a setter therefore gives the same data as before. updateCurLightModeInfo packs its
 * map into eight bytes and writes them to the keyboard's memory under the exchange mutex.
 */
#include "KBForY700DIY.h"

#include "BaseProtocol.h"

#include <QMutexLocker>

namespace {

constexpr quint32 CurLightRecordAddress = 0xA081;

// Only the key code varies. The flags are set for a press at positions one and three and for a
// release at positions two and four.
QVariantMap dksPosition(int keyCode)
{
    return {{QStringLiteral("KeyID"), 0},
            {QStringLiteral("KeyCode"), keyCode},
            {QStringLiteral("PositionOnePress"), 1},
            {QStringLiteral("PositionOneRelease"), 0},
            {QStringLiteral("PositionTwoPress"), 0},
            {QStringLiteral("PositionTwoRelease"), 1},
            {QStringLiteral("PositionThreePress"), 1},
            {QStringLiteral("PositionThreeRelease"), 0},
            {QStringLiteral("PositionFourPress"), 0},
            {QStringLiteral("PositionFourRelease"), 1}};
}

// A key record with a single code and an empty modifier list; the code is wrapped in a list
// because "KeyCodeList" holds a list even for one key.
QVariantMap plainKey(int keyCode)
{
    return {{QStringLiteral("SKeyType"), 0},
            {QStringLiteral("KeyCodeList"), QVariantList{keyCode}},
            {QStringLiteral("ModifyKeyList"), QVariantList()}};
}

// Puts the list under "DataList" directly, as getCurLightModel does with its map, for answers that
// are not built by getReturnResults.
QVariantMap listAnswer(const QString& msg, const QVariantList& list)
{
    return {{QStringLiteral("code"), QStringLiteral("1")},
            {QStringLiteral("msg"), msg},
            {QStringLiteral("DataList"), list}};
}

// The second pair is optional: a delay event passes one key, a position event passes "X" and "Y".
// A null key2 leaves the pair out of the map.
QVariantMap macroEvent(int type, const char* key, int value, const char* key2 = nullptr, int value2 = 0)
{
    QVariantMap map{{QStringLiteral("Type"), type}, {QLatin1String(key), value}};
    if (key2)
        map.insert(QLatin1String(key2), value2);
    return map;
}

} // namespace

KBForY700DIY::KBForY700DIY(QString deviceName, QString connectType, QObject* parent)
    : KeyBoard(deviceName, connectType, parent)
{
    // Set in the body because a base class member can't stand in this constructor's initialiser
    // list.
    m_fixedCurLightAddr = CurLightRecordAddress;
}

ResultMap KBForY700DIY::getSupportParameterInfo()
{
    QVariantMap flags;
    for (const char* on : {"supSleepTime", "supReturnRate", "supCurFwVersion", "supCurLightModel",
                           "supTrendLightModeInfo", "supCustomLight", "supBackLightSwitch",
                           "supOtherLightSwitch", "supCurSideLightModel", "supChargeLightModelInfo",
                           "supAtmosphereLightModelInfo", "supSideLightModeInfo", "supKey",
                           "supMacro"})
        flags.insert(QLatin1String(on), true);
    // The key and trigger features are reported as false explicitly, so each flag named here is
    // present in the map.
    for (const char* off : {"supPerformanceMode", "supEvaluationMode", "supWaveFilter",
                            "supWASDSwitch", "supFullKeyLock", "supWinLock", "supGlobalRTConfigID",
                            "supTriggerInfoList"})
        flags.insert(QLatin1String(off), false);
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取设备支持的参数信息成功!"), flags);
}

ResultMap KBForY700DIY::getCurLightModel()
{
    // The record stands under "DataList", as a map.
    return {{QStringLiteral("code"), QStringLiteral("1")},
            {QStringLiteral("msg"), QStringLiteral("获取自定义灯效模式矩阵信息成功！")},
            {QStringLiteral("DataList"), QVariantMap{{QStringLiteral("ModelID"), 0}}}};
}

// The model number is ignored, so getCurLightModel goes on reporting ModelID 0.
bool KBForY700DIY::changeCurLightModel(int)
{
    return true;
}

ResultMap KBForY700DIY::getTrendLightModelInfo()
{
    // The one level argument fills both "Brightness" and "Speed", so the first record has 50 for
    // both and the other six have 90.
    auto record = [](int id, int level, int colorType, int r, int g, int b) {
        return QVariantMap{{QStringLiteral("ID"), id},        {QStringLiteral("Brightness"), level},
                           {QStringLiteral("Speed"), level},  {QStringLiteral("ColorType"), colorType},
                           {QStringLiteral("R"), r},          {QStringLiteral("G"), g},
                           {QStringLiteral("B"), b}};
    };
    QVariantList records{record(100, 50, 0, 0, 255, 21)};
    // Adds ids 101 to 106, which differ only in their id; with record 100 the list has seven
    // entries.
    for (int id = 101; id <= 106; ++id)
        records.append(record(id, 90, 1, 255, 255, 0));
    return listAnswer(QStringLiteral("获取动态灯效模式信息成功！"), records);
}

bool KBForY700DIY::updateTrendLightModeInfo(QVariantMap)
{
    return true;
}

ResultMap KBForY700DIY::getCustomLightModelInfo()
{
    QVariantList records;
    for (int id = 0; id < 5; ++id) {
        // Ids 0 and 1 get type 1, ids 2 and 3 type 2, and id 4 type 3.
        const int type = id < 2 ? 1 : id < 4 ? 2 : 3;
        const bool first = type == 1;
        // Type 1 runs from (0, 255, 255) to (255, 255, 0), types 2 and 3 from (0, 255, 0) to (0,
        // 0, 255).
        records.append(QVariantMap{{QStringLiteral("ID"), id},
                                   {QStringLiteral("Name"), QString::number(id)},
                                   {QStringLiteral("Type"), type},
                                   {QStringLiteral("Brightness"), 80},
                                   {QStringLiteral("StartR"), 0},
                                   {QStringLiteral("StartG"), 255},
                                   {QStringLiteral("StartB"), first ? 255 : 0},
                                   {QStringLiteral("EndR"), first ? 255 : 0},
                                   {QStringLiteral("EndG"), first ? 255 : 0},
                                   {QStringLiteral("EndB"), first ? 0 : 255}});
    }
    return listAnswer(QStringLiteral("获取自定义灯效模式信息成功！"), records);
}

bool KBForY700DIY::addCustomLightModeInfo(QVariantMap)
{
    return true;
}

bool KBForY700DIY::updateCustomLightModeInfo(QVariantMap)
{
    return true;
}

ResultMap KBForY700DIY::getCustomLightModel(int, QVariantList keys)
{
    QVariantList colours;
    // Gives one colour for each requested key, in the same number: three keys give three equal
    // entries, an empty list gives none. The values of the keys are not looked at.
    for (int i = 0; i < keys.size(); ++i)
        colours.append(QVariantMap{{QStringLiteral("R"), 255}, {QStringLiteral("G"), 0},
                                   {QStringLiteral("B"), 255}});
    return listAnswer(QStringLiteral("获取自定义灯效模式矩阵信息成功！"), colours);
}

bool KBForY700DIY::updateCustomLightMode(QVariantMap)
{
    return true;
}

bool KBForY700DIY::deleteCustomLighMode(int)
{
    return true;
}

// Makes one record per requested key, its content chosen by mode and by the key's place in the
// list, not by the key id.
ResultMap KBForY700DIY::getKeyInfoList(QVariantList keyIds, int mode)
{
    QVariantList records;
    const int n = keyIds.size();
    // The mode test sits in the loop condition, so a mode outside 0 to 3 gives a successful answer
    // with an empty list.
    for (int i = 0; i < n && mode >= 0 && mode <= 3; ++i) {
        int type = 1;
        QVariantMap info;
        switch (mode) {
        case 0:
            // In mode 0 the last key of the request gets the four-position record and the ones
            // before it a plain key: of three ids, the first two have type 1 and the third type
            // 12. A single id gets type 12.
            if (i == n - 1) {
                type = 12;
                info = {{QStringLiteral("PressOne"), 10},
                        {QStringLiteral("PressTwo"), 330},
                        {QStringLiteral("ReleaseOne"), 330},
                        {QStringLiteral("ReleaseTwo"), 10},
                        {QStringLiteral("KeyList"), QVariantList{dksPosition(41), dksPosition(4)}}};
            } else {
                info = plainKey(41);
            }
            break;
        case 1:
            type = 2;
            info = {{QStringLiteral("KeyCode"), 547}};
            break;
        case 2:
            type = 3;
            // The macro id is the place in the request, so it depends on the order in which the
            // caller lists the keys.
            info = {{QStringLiteral("SKeyType"), 0},
                    {QStringLiteral("MacroID"), i},
                    {QStringLiteral("CycleNumber"), 1}};
            break;
        default:
            // Mode 3 keeps the initial type 1, as plain keys do in mode 0, but with key code 29.
            info = plainKey(29);
            break;
        }
        // "ID" is the place in the request and "KeyID" the caller's value: ids 7 and 9 give the
        // pairs 0, 7 and 1, 9. An entry that can't be converted to a number becomes KeyID 0.
        records.append(QVariantMap{{QStringLiteral("ID"), i},
                                   {QStringLiteral("KeyID"), keyIds.at(i).toInt()},
                                   {QStringLiteral("KeyType"), type},
                                   {QStringLiteral("KeyInfo"), info}});
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取键盘按键信息成功！"), records);
}

bool KBForY700DIY::setKey(QVariantMap)
{
    return true;
}

// The calibration calls from here to saveAtiCalib report success at once, without sending anything
// or keeping any state.
bool KBForY700DIY::inCalibration(int, bool, bool)
{
    return true;
}

bool KBForY700DIY::inMaxDeltaCalib()
{
    return true;
}

bool KBForY700DIY::saveMaxDeltaCalib(QSet<int>)
{
    return true;
}

bool KBForY700DIY::inAtiCalib(QVariantMap)
{
    return true;
}

bool KBForY700DIY::saveAtiCalib(QSet<int>)
{
    return true;
}

ResultMap KBForY700DIY::getMacroInfo()
{
    QVariantList entries;
    // The bound is inclusive, so the list has m_maxMacroNum - 10 entries: 12 would give ids 0 and
    // 1, and a value of 10 or less an empty list.
    for (int i = 0; i <= m_maxMacroNum - 11; ++i)
        entries.append(QVariantMap{{QStringLiteral("ID"), i},
                                   {QStringLiteral("Name"), QStringLiteral("Macro%1").arg(i)}});
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取宏信息成功！"), entries);
}

ResultMap KBForY700DIY::getMacro(int id)
{
    // These defaults are the answer for ids other than 0 and 1: one cycle, delays kept and no
    // events.
    int playType = 1;
    int cycles = 1;
    bool ignoreDelay = false;
    QVariantList events;
    // Both macros have the same four steps: a position, a key press, a delay of 1000 and the
    // release of that key. Id 0 uses position 100, 100 and code 240 with 8 cycles; id 1 uses 122,
    // 122 and code 41 with 9.
    if (id == 0 || id == 1) {
        const int position = id == 0 ? 100 : 122;
        const int keyType = id == 0 ? 1 : 0;
        const int keyCode = id == 0 ? 240 : 41;
        playType = id == 0 ? 1 : 2;
        cycles = id == 0 ? 8 : 9;
        ignoreDelay = id == 0;
        events = {macroEvent(3, "X", position, "Y", position),
                  QVariantMap{{QStringLiteral("Type"), keyType},
                              {QStringLiteral("KeyCode"), keyCode},
                              {QStringLiteral("Action"), 1}},
                  macroEvent(2, "Delay", 1000),
                  QVariantMap{{QStringLiteral("Type"), keyType},
                              {QStringLiteral("KeyCode"), keyCode},
                              {QStringLiteral("Action"), 0}}};
    }
    return {{QStringLiteral("ID"), 0},
            {QStringLiteral("PlayType"), playType},
            {QStringLiteral("CycleNumber"), cycles},
            {QStringLiteral("IgnoreDelay"), ignoreDelay},
            {QStringLiteral("InfoList"), events}};
}

// Stores nothing, so getMacro and getMacroInfo give the same answers after this call, a rename or
// a delete.
bool KBForY700DIY::setMacro(QVariantMap)
{
    return true;
}

bool KBForY700DIY::setMacroName(int, QString)
{
    return true;
}

bool KBForY700DIY::deleteMacro(int)
{
    return true;
}

bool KBForY700DIY::updateCurLightModeInfo(QVariantMap info)
{
    // Must come before the lock, which is reached through m_protocol.
    if (!m_protocol)
        return false;
    QByteArray record;
    // The order of the keys is the byte order of the record. A missing key is stored as 0, and a
    // value keeps only its low eight bits: 300 would be written as 44.
    for (const char* key : {"ModelID", "Brightness", "Speed", "Direction", "ColorFlag", "R", "G", "B"})
        record.append(char(info.value(QLatin1String(key)).toInt()));
    // Taken only once the record is complete, so the mutex is held for the write alone.
    QMutexLocker lock(m_protocol->exchangeMutex());
    return writeMemory(curLightAddress(), record);
}
