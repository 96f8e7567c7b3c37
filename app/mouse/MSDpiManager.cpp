/*
 * Loads a mouse's DPI limits, levels and key functions for its page and carries the user's edits
 * back to the mouse. loadInfo takes the limits from the device and asks for the level table; the
 * answer fills the level model and leads on to the key layout, whose functions arrive in a further
 * answer. An edit works on a copy of the rows, turns it into a table map and hands that to
 * writeThen, and the callback updates model and profile if the mouse accepted it. Row 0 of the
 * level model is a placeholder throughout, so a level's number is also its row index.
 */
#include "MSDpiManager.h"
#include "LatestAnswer.h"

#include "BaseDevice.h"
#include "ConfigManager.h"
#include "DeviceProfile.h"
#include "DpiModel.h"
#include "DpiValueList.h"
#include "KeyModel.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "ReadDataHandler.h"
#include "PromptManager.h"
#include "VariantMaps.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

using namespace VariantMaps;

namespace {
// The key-code table's type of the DPI functions ("DPI+", "DPI-", "DPI cycle+", "DPI cycle-").
constexpr int DpiFunctionType = 50;

DpiInfo placeholderRow()
{
    return {0, -1, -1, false};
}
} // namespace

// Stores and announces a value only when it differs from the old one, so bindings are not woken
// for nothing. The macro returns from the function it stands in and expects the parameter to be
// called `value`, so it has to be the last thing in a setter.
#define KBAY_SETTER(member, signal)                                                                          \
    if (member == value)                                                                                     \
        return;                                                                                              \
    member = value;                                                                                          \
    emit signal();

// Both models are children of the manager and go with it. The key-code table is loaded once here
// and later serves to look up functions by keyword and by code.
MSDpiManager::MSDpiManager(BaseDevice* device, PromptManager* prompt, const QString& deviceName,
                           const QString& connectType, QObject* parent)
    : QObject(parent)
    , m_device(device)
    , m_prompt(prompt)
    , m_connectType(connectType)
    , m_keyCodeTable(KeyBoardDataHandler::loadKeyCodeTable({{QStringLiteral("country"), QStringLiteral("standard")}}))
    , m_dpiModel(new DpiModel(this))
    , m_keyModel(new KeyModel(this))
    , m_deviceName(deviceName)
{
    // A manager can be made without a device; loadInfo and levelsKnown check for that again, as
    // the QPointer also turns null when the device is deleted later.
    if (m_device)
        connect(m_device.data(), &BaseDevice::emitCustomChange, this, &MSDpiManager::slot_CustomChange);
}

MSDpiManager::~MSDpiManager() = default;

// Describes to the page manager how this page's object is built and joined to the reader. The
// object is created without a parent, so its lifetime is up to whoever calls create.
PageManagerRow MSDpiManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("ms_dpi_manager");
    row.deviceTypes = {1};
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new MSDpiManager(context.device, context.prompt, context.name, context.connectType, nullptr);
    };
    // Both objects arrive as plain QObjects; if either has another type, nothing is connected and
    // no worker is set.
    row.wire = [](QObject* manager, QObject* reader) {
        auto* dpi = qobject_cast<MSDpiManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!dpi || !worker)
            return;
        dpi->setWorker(worker);
        QObject::connect(dpi, &MSDpiManager::sigGetDPIInfoChanged, worker, &ReadDataHandler::requestDPIListInfo);
        QObject::connect(dpi, &MSDpiManager::sigGetDPIKeyInfoList, worker,
                         &ReadDataHandler::requestDPIKeyInfoList);
        QObject::connect(dpi, &MSDpiManager::sigGetDPICurLevelInfo, worker, &ReadDataHandler::requestCurDPILevel);
        // The page's read chain goes on only while the user stays on the page.
        using R = ReadDataHandler;
        // The three reads of this page form one group, and each answer connection below is given
        // the whole group.
        const auto kinds = {int(R::ReadDPIListInfo), int(R::ReadDPIKeyInfoList), int(R::ReadCurDPILevel)};
        connectLatestAnswer(worker, &ReadDataHandler::emitCurDPIListInfoChanged, kinds, dpi,
                            &MSDpiManager::slot_curDPIInfoListChanged);
        connectLatestAnswer(worker, &ReadDataHandler::emitDPIKeyInfoListChanged, kinds, dpi,
                            &MSDpiManager::slot_DPIKeyInfoListChanged);
        connectLatestAnswer(worker, &ReadDataHandler::emitCurDPILevelInfoChanged, kinds, dpi,
                            &MSDpiManager::slot_DPICurLevelInfoChanged);
    };
    return row;
}

// ---- loading

void MSDpiManager::loadInfo()
{
    // Returning here also skips the read request at the end, so this call leaves limits, levels
    // and keys as they are.
    if (m_isFirmUpgrade) {
        setIsFirmUpgrade(false);
        return;
    }
    if (!m_device) {
        qDebug().noquote() << "MSDpiManager::loadInfo: the mouse has gone";
        return;
    }
    // Over Bluetooth the limits come from a call of their own; every other connection type uses
    // the common one. Both answers are read in the same way below.
    const QVariantMap limits
        = m_connectType == QLatin1String("ble") ? m_device->getBleDPISupportInfo() : m_device->getDPISupportInfo();
    if (succeeded(limits)) {
        const QVariantMap data = limits.value(QStringLiteral("DataMap")).toMap();
        setMaximumNum(data.value(QStringLiteral("MaxGear")).toInt());
        setMinValue(data.value(QStringLiteral("MinValue")).toInt());
        setMaxValue(data.value(QStringLiteral("MaxValue")).toInt());
        setType(data.value(QStringLiteral("Type")).toInt());
        setSupDPIXY(data.value(QStringLiteral("supXY")).toBool());
        // The same data map feeds the plain properties above and the value list. When the list
        // comes out empty, stepValue and inputDpiValue refuse to work, while adding, deleting and
        // choosing levels do not depend on it.
        const DpiValueList list = DpiValueList::fromLimits(data);
        if (list.values.isEmpty())
            qDebug().noquote() << "MSDpiManager: the DPI limits give no values" << data;
        setMidIndex(list.midIndex);
        setOptionalValueList(list.values);
        setMaxIndex(list.values.size());
        setScaleIndexList(list.scaleIndices);
    } else {
        qDebug().noquote() << "MSDpiManager: no DPI limits:" << limits.value(QStringLiteral("msg")).toString();
    }
    // The levels are requested even when the limits failed, since they can be shown and selected
    // without a value list.
    emit sigGetDPIInfoChanged();
}

// Takes over the level table the mouse answered: rebuilds the rows, works out which levels keep
// their independent X/Y flag, and moves on to the key layout. It can run twice for one answer, the
// second time when the profile has been loaded.
void MSDpiManager::slot_curDPIInfoListChanged(QVariantMap map)
{
    if (succeeded(map)) {
        const QVariantMap data = map.value(QStringLiteral("DataMap")).toMap();
        const QVariantList listX = data.value(QStringLiteral("DPIListX")).toList();
        const QVariantList listY = data.value(QStringLiteral("DPIListY")).toList();
        const int size = data.value(QStringLiteral("Size")).toInt();
        // The loop below reads both lists with at(), which needs an entry for each of the `size`
        // levels. A table that is too short leaves the shown levels and m_levelsRead untouched and
        // does not go on to the keys.
        if (size < 1 || listX.size() < size || listY.size() < size) {
            qDebug().noquote() << "MSDpiManager: a DPI table that does not hold its levels:" << data;
            return;
        }
        // The mouse keeps no independent X/Y flag: a level with equal values that
        // the user switched to independent mode reads back as a plain level. The
        // flag stays while the level still holds the values it had: those on the
        // page, or, at the first read after a start, those of the profile, which
        // follows the flags the read leaves.
        const QVector<DpiInfo> before = m_dpiModel->dpiList();
        // One row is the placeholder alone, so no level has been shown yet and only the profile
        // can tell which flags were set.
        const bool firstRead = before.size() <= 1;
        // The profile's flags are known once it is loaded; the page shows the
        // levels then.
        ConfigManager* config = PointerCenter::getInstance()->getConfigManager();
        // True means that the call has been put off: the lambda holds its own copy of the answer
        // and runs this slot again, which works out firstRead anew.
        if (firstRead && config
            && config->whenProfileLoaded(this, [this, map] { slot_curDPIInfoListChanged(map); }))
            return;
        const QVariantMap saved = firstRead ? savedLevels() : QVariantMap();
        const QVariantList savedX = saved.value(QStringLiteral("DPIListX")).toList();
        const QVariantList savedY = saved.value(QStringLiteral("DPIListY")).toList();
        const QVariantList savedOpen = saved.value(QStringLiteral("DPIXYOpen")).toList();
        QVector<DpiInfo> rows{placeholderRow()};
        bool flagDropped = false;
        for (int i = 0; i < size; ++i) {
            const int x = listX.at(i).toInt();
            const int y = listY.at(i).toInt();
            // List entry i belongs to row i + 1. A level the page did not have yet gets the
            // placeholder, whose flag is off.
            const DpiInfo old = before.value(i + 1, placeholderRow());
            // A level at 800/800 with the flag set keeps it when 800/800 is read back; if the
            // mouse now says 1200/1200, the level was changed elsewhere and the flag goes.
            const bool keptOpen = firstRead
                ? savedOpen.value(i).toBool() && savedX.value(i).toInt() == x && savedY.value(i).toInt() == y
                : old.openXY && old.dpiX == x && old.dpiY == y;
            // Only a flag that was set on the page counts. At a first read there are no old
            // levels, so this stays false and the profile is not written back.
            flagDropped = flagDropped || (old.openXY && x == y && !keptOpen);
            // Different values on the two axes are independent by themselves, whatever was
            // remembered.
            rows.append({i + 1, x, y, x != y || keptOpen});
        }
        m_dpiModel->setDpiList(rows);
        m_levelsRead = true;
        // The rows must be in the model by now, because setGridViewIndex reads the current X, Y
        // and flag from them.
        setGridViewIndex(data.value(QStringLiteral("CurDpiGear")).toInt());
        // The profile still holds the dropped flag and would bring it back at the next first read
        // if the values matched again. Saving after setGridViewIndex puts the level just read into
        // the table.
        if (flagDropped)
            save(QStringLiteral("dpi"), tableMap(rows, m_gridViewIndex));
    } else {
        // Levels made up here would be written over the mouse's own by the next
        // edit: the page shows none and edits wait for a read that succeeds.
        m_levelsRead = false;
        m_dpiModel->setDpiList({placeholderRow()});
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to get DPI information"));
    }
    // Reached after a failed level read too, so the buttons are shown even when the levels are
    // not.
    loadKeyLayout();
}

// Builds the button list from the "layout" array of the device profile and then asks for the
// functions the buttons have now. Without a profile the key model stays as it was and no request
// is sent.
void MSDpiManager::loadKeyLayout()
{
    QJsonObject profile;
    if (!DeviceProfile::load(m_deviceName, &profile))
        return;
    QVector<LayoutKeyInfo> keys;
    QVariantList keyList;
    for (const QJsonValue& element : profile.value(QStringLiteral("layout")).toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        LayoutKeyInfo key;
        key.id = 0;
        // -1 marks a position or key number that the layout does not give.
        key.x = object.value(QStringLiteral("x")).toInt(-1);
        key.y = object.value(QStringLiteral("y")).toInt(-1);
        key.layoutID = object.value(QStringLiteral("key")).toInt(-1);
        key.alignLeft = object.value(QStringLiteral("alignLeft")).toBool(true);
        key.stype = -1;
        if (object.contains(QStringLiteral("keywords"))) {
            // The table is keyed by keyword; an unknown one yields a default-constructed
            // KeyCodeInfo, so the key still gets its entry.
            const KeyCodeInfo function = m_keyCodeTable.value(object.value(QStringLiteral("keywords")).toString());
            key.type = 0;
            key.code = function.code;
            key.name = function.alias;
            key.img = function.name;
        } else {
            key.type = -1;
            key.code = -1;
        }
        // Only entries that name a key are asked for. The others are in the model as well, with
        // layoutID -1.
        if (object.contains(QStringLiteral("key")))
            keyList.append(key.layoutID);
        keys.append(key);
    }
    // The model is filled before the request goes out, because the answer changes entries of this
    // list.
    m_keyModel->setKeyList(keys);
    emit sigGetDPIKeyInfoList(keyList, 0);
}

// The answer to this page's own request: only buttons with a DPI function are updated, and the
// rest keep what the layout gave them.
void MSDpiManager::slot_DPIKeyInfoListChanged(QVariantMap map)
{
    markDpiKeys(map, false);
}

// Unlike the slot above, this one takes over the function of every key in the answer, whatever its
// type.
void MSDpiManager::slot_KeyInfoListChanged(QVariantMap map)
{
    markDpiKeys(map, true);
}

// Translates each answered key's type and code into a function from the key-code table and hands
// its name and image to the key model under the key's ID.
void MSDpiManager::markDpiKeys(const QVariantMap& answer, bool dpiEntriesOnly)
{
    // A missing "code" also reads as 0 and so counts as a failure.
    if (answer.value(QStringLiteral("code")).toInt() == 0) {
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to get key information"));
        return;
    }
    for (const QVariant& item : answer.value(QStringLiteral("DataList")).toList()) {
        const QVariantMap entry = item.toMap();
        const int keyType = entry.value(QStringLiteral("KeyType")).toInt();
        if (dpiEntriesOnly && keyType != DpiFunctionType)
            continue;
        const int code = entry.value(QStringLiteral("KeyInfo")).toMap().value(QStringLiteral("KeyCode")).toInt();
        KeyCodeInfo function;
        // The table is hashed by keyword, so finding an entry by code takes a walk through it.
        // Code and type must both match, as the code alone does not settle the function here.
        // Without a match `function` keeps its default values.
        for (const KeyCodeInfo& candidate : qAsConst(m_keyCodeTable)) {
            if (candidate.code == code && candidate.type == keyType) {
                function = candidate;
                break;
            }
        }
        m_keyModel->modifyAtIndex(function.type, function.name, function.image,
                                  entry.value(QStringLiteral("ID")).toInt());
    }
}

void MSDpiManager::slot_CustomChange(QVariantMap customData)
{
    // The change map may be about something else. Without this check a missing entry would read as
    // 0 and select the add button's cell.
    if (customData.contains(QStringLiteral("DpiCurrentLevel")))
        setGridViewIndex(customData.value(QStringLiteral("DpiCurrentLevel")).toInt());
}

void MSDpiManager::slot_DPICurLevelInfoChanged(QVariantMap map)
{
    // A failed read is passed over without a prompt and the page keeps the level it shows.
    if (succeeded(map))
        setGridViewIndex(map.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("CurDpiGear")).toInt());
}

// ---- changes

bool MSDpiManager::levelsKnown(const char* operation)
{
    // A missing device is only logged, whereas an unread table is also shown to the user.
    if (!m_device) {
        qDebug().noquote().nospace() << "MSDpiManager::" << operation << ": the mouse has gone";
        return false;
    }
    if (m_levelsRead)
        return true;
    qDebug().noquote().nospace() << "MSDpiManager::" << operation << ": refused, the DPI table has not been read";
    prompt(QStringLiteral("normal"), QT_TR_NOOP("The DPI levels have not been read from the mouse"));
    return false;
}

// Turns rows into the map that is both sent to the mouse and saved in the profile. The loop starts
// at 1 to leave out the placeholder: four rows give three entries in each list and a Size of 3.
// List entry 0 is therefore level 1, while CurDpiGear keeps counting from 1.
QVariantMap MSDpiManager::tableMap(const QVector<DpiInfo>& rows, int currentLevel)
{
    QVariantList listX;
    QVariantList listY;
    QVariantList openXY;
    for (int row = 1; row < rows.size(); ++row) {
        listX.append(rows.at(row).dpiX);
        listY.append(rows.at(row).dpiY);
        openXY.append(rows.at(row).openXY);
    }
    return {{QStringLiteral("DPIListX"), listX},
            {QStringLiteral("DPIListY"), listY},
            {QStringLiteral("DPIXYOpen"), openXY},
            {QStringLiteral("CurDpiGear"), currentLevel},
            {QStringLiteral("Size"), int(rows.size()) - 1}};
}

void MSDpiManager::setWorker(ReadDataHandler* worker)
{
    m_worker = worker;
}

// Edits call this before anything else and pass themselves as `again`. A waiting edit thus runs
// from its start and checks its arguments against the rows left by the write before it, not
// against those at the time of the click. The edits return true in that case, which means taken
// on, not done.
bool MSDpiManager::waitsForTheWrite(std::function<void()> again)
{
    if (!m_writing)
        return false;
    m_waitingChanges.append(std::move(again));
    return true;
}

// Runs one exchange with the mouse and keeps m_writing set until its answer, which is what makes
// waitsForTheWrite hold back other edits.
void MSDpiManager::writeThen(std::function<bool(BaseDevice*)> exchange, std::function<void(bool)> then)
{
    // Set before the call, because without a worker the exchange and its callback run within
    // runWriteOn; set afterwards, the flag would stay on.
    m_writing = true;
    ReadDataHandler::runWriteOn(m_worker, m_device, this, std::move(exchange), [this, then](bool written) {
        // Cleared before `then`, so that `then` may start a write of its own.
        m_writing = false;
        then(written);
        // Tested again because `then` may have begun another write; the waiting change is then
        // left for that write's answer. The change is taken off the list before it runs, so it
        // cannot be started twice.
        if (!m_writing && !m_waitingChanges.isEmpty())
            m_waitingChanges.takeFirst()();
    });
}

void MSDpiManager::writeTable(const QVariantMap& table, std::function<void(bool)> then)
{
    // The lambda carries its own copy of the table, since it may run on the worker while the
    // manager goes on.
    writeThen([table](BaseDevice* device) { return device->setDPIListInfo(table); }, std::move(then));
}

// Makes a level current on the mouse. True means the write was handed over; whether the mouse took
// it shows in the callback, through the new selection or a prompt.
bool MSDpiManager::setCurrentDpiLevel(int index)
{
    if (waitsForTheWrite([this, index] { setCurrentDpiLevel(index); }))
        return true;
    if (!levelsKnown("setCurrentDpiLevel"))
        return false;
    // rowCount includes the placeholder, so with three levels it is 4 and the valid numbers are 1
    // to 3.
    if (index < 1 || index >= m_dpiModel->rowCount()) {
        qDebug().noquote() << "MSDpiManager::setCurrentDpiLevel: no level" << index;
        return false;
    }
    writeThen([index](BaseDevice* device) { return device->setCurDPIGear(index); }, [this, index](bool written) {
        if (written) {
            setGridViewIndex(index);
            // Only the level number is saved, under a key of its own; the table under "dpi" is not
            // rewritten here.
            save(QStringLiteral("dpiGear"), {{QStringLiteral("dpiGear"), index}});
        } else {
            prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to set current DPI level"));
        }
    });
    return true;
}

// Appends a level with NewLevelDpi on both axes. The row is added to a copy first and reaches the
// model only after the mouse has accepted the longer table.
bool MSDpiManager::addDpiInfo()
{
    if (waitsForTheWrite([this] { addDpiInfo(); }))
        return true;
    const int rowCount = m_dpiModel->rowCount();
    if (rowCount == 0) {
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to add DPI level"));
        return false;
    }
    if (!levelsKnown("addDpiInfo"))
        return false;
    // With the placeholder, rowCount is the number the new level would get. For a maximum of 5,
    // four levels give 5 and pass, five levels give 6 and are refused.
    if (m_maximumNum < rowCount) {
        prompt(QStringLiteral("normal"), QT_TR_NOOP("Adding reaches the maximum limit"));
        return false;
    }
    QVector<DpiInfo> rows = m_dpiModel->dpiList();
    rows.append({rowCount, NewLevelDpi, NewLevelDpi, false});
    const QVariantMap table = tableMap(rows, m_gridViewIndex);
    // The callback saves the very table that was sent, so the profile matches what the mouse
    // accepted.
    writeTable(table, [this, table](bool written) {
        if (written) {
            m_dpiModel->append(NewLevelDpi, NewLevelDpi, false);
            save(QStringLiteral("dpi"), table);
        } else {
            prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to add DPI level"));
        }
    });
    return true;
}

// Removes a level and works out which one is current afterwards. With level 3 current, deleting 2
// or 3 makes 2 current and deleting 4 changes nothing; with level 1 current, deleting 1 leaves the
// number at 1, which is then the following level.
bool MSDpiManager::deleteDpiInfo(int index)
{
    if (waitsForTheWrite([this, index] { deleteDpiInfo(index); }))
        return true;
    if (!levelsKnown("deleteDpiInfo"))
        return false;
    const int rowCount = m_dpiModel->rowCount();
    if (index < 1 || index >= rowCount) {
        qDebug().noquote() << "MSDpiManager::deleteDpiInfo: no level" << index;
        return false;
    }
    // Two rows are the placeholder and the last level.
    if (rowCount < 3) {
        prompt(QStringLiteral("normal"), QT_TR_NOOP("Keep at least one DPI level"));
        return false;
    }
    // A level below the current one goes: the same level stays current under its new number.
    const int current = m_gridViewIndex > 1 && m_gridViewIndex >= index ? m_gridViewIndex - 1 : m_gridViewIndex;
    QVector<DpiInfo> rows = m_dpiModel->dpiList();
    // tableMap goes by position and not by the rows' own numbers, so the later levels simply move
    // up by one in the table.
    rows.removeAt(index);
    const QVariantMap table = tableMap(rows, current);
    writeTable(table, [this, table, index, current](bool written) {
        if (written) {
            // The row goes first: setGridViewIndex then reads the current values at the shifted
            // position.
            m_dpiModel->deleteAtIndex(index);
            setGridViewIndex(current);
            save(QStringLiteral("dpi"), table);
        } else {
            prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to delete DPI level"));
        }
    });
    return true;
}

// Sets both axis values of one level, for the step buttons and for typed input. The rows are a
// copy, so the page keeps the old values until the mouse accepts the new ones.
bool MSDpiManager::applyLevelValues(int row, int x, int y)
{
    QVector<DpiInfo> rows = m_dpiModel->dpiList();
    if (row < 1 || row >= rows.size()) {
        qDebug().noquote() << "MSDpiManager: no current level to set the value of:" << row;
        return false;
    }
    rows[row].dpiX = x;
    rows[row].dpiY = y;
    QVariantMap table = tableMap(rows, m_gridViewIndex);
    // This entry is added for value changes only; the same map goes to the mouse and, once
    // accepted, into the profile.
    table.insert(QStringLiteral("supDPIXY"), m_supDPIXY);
    replaceLevels(rows, table, QT_TR_NOOP("Failed to set DPI value"));
    return true;
}

// The pointer `failure` is kept until the answer comes, so it must be a string literal or
// something else that lives as long.
void MSDpiManager::replaceLevels(const QVector<DpiInfo>& rows, const QVariantMap& table, const char* failure)
{
    writeTable(table, [this, rows, table, failure](bool written) {
        if (written) {
            m_dpiModel->setDpiList(rows);
            // Replacing the rows does not touch the current X, Y and flag properties, so they are
            // read again from the new rows.
            refreshCurrentValues(m_gridViewIndex);
            save(QStringLiteral("dpi"), table);
        } else {
            prompt(QStringLiteral("error"), failure);
        }
    });
}

// Switches a level between one common value and independent X/Y. Only leaving independent mode
// with different values alters the levels, as 800/1600 becoming 800/800, and needs a write. With
// equal values only the flag flips, which the mouse does not store, so model and profile are
// changed at once.
bool MSDpiManager::changeDpiXYOpen(int index)
{
    if (waitsForTheWrite([this, index] { changeDpiXYOpen(index); }))
        return true;
    QVector<DpiInfo> rows = m_dpiModel->dpiList();
    if (index < 1 || index >= rows.size()) {
        qDebug().noquote() << "MSDpiManager::changeDpiXYOpen: no level" << index;
        return false;
    }
    // A reference into the copied rows: the changes below end up in the list that is passed on.
    DpiInfo& level = rows[index];
    if (level.dpiX != level.dpiY && level.openXY) {
        // Leaving independent X/Y: the level takes its X value on both axes.
        if (!levelsKnown("changeDpiXYOpen"))
            return false;
        level.dpiY = level.dpiX;
        level.openXY = false;
        replaceLevels(rows, tableMap(rows, m_gridViewIndex),
                      QT_TR_NOOP("Failed to independently set DPI for X and Y axes"));
        return true;
    }
    level.openXY = !level.openXY;
    m_dpiModel->setDpiList(rows);
    refreshCurrentValues(m_gridViewIndex);
    // Rows that were not read from the mouse must not replace the levels in the profile.
    if (m_levelsRead)
        save(QStringLiteral("dpi"), tableMap(rows, m_gridViewIndex));
    return true;
}

bool MSDpiManager::addDpiValue(int type)
{
    return stepValue(type, true);
}

bool MSDpiManager::reduceDpiValue(int type)
{
    return stepValue(type, false);
}

// Moves the current level one entry along the value list. At either end the value stays the same,
// but the table is still written.
bool MSDpiManager::stepValue(int type, bool up)
{
    if (waitsForTheWrite([this, type, up] { stepValue(type, up); }))
        return true;
    if (type < BothAxes || type > YAxis) {
        qDebug().noquote() << (up ? "AddDpiValue type error" : "ReduceDpiValue type error");
        return false;
    }
    if (m_optionalValueList.isEmpty()) {
        qDebug().noquote() << "MSDpiManager: no DPI values to step through";
        return false;
    }
    if (!levelsKnown(up ? "addDpiValue" : "reduceDpiValue"))
        return false;
    // Looks m_optionalValueList up when called, so a step that had to wait uses the values of that
    // moment.
    const auto step = [this, up](int v) {
        return up ? DpiValueList::stepUp(m_optionalValueList, v) : DpiValueList::stepDown(m_optionalValueList, v);
    };
    const int x = type == YAxis ? m_curValue : step(m_curValue);
    // For both axes Y takes the stepped X value and not a step of its own: with entries 800, 1600
    // and 2400, a level at 800/2400 goes up to 1600/1600.
    const int y = type == XAxis ? m_curYValue : type == YAxis ? step(m_curYValue) : x;
    return applyLevelValues(m_gridViewIndex, x, y);
}

// Sets a typed or dragged value on one axis or on both, after bringing it onto the value list. An
// axis that is not addressed keeps its current value.
bool MSDpiManager::inputDpiValue(int type, int value)
{
    if (waitsForTheWrite([this, type, value] { inputDpiValue(type, value); }))
        return true;
    if (m_optionalValueList.isEmpty()) {
        // No limits loaded, or limits that give no values: nothing to snap to.
        qDebug().noquote() << "MSDpiManager::inputDpiValue: no DPI values to choose from";
        return false;
    }
    if (type < BothAxes || type > YAxis) {
        qDebug().noquote() << "inputValue type error";
        return false;
    }
    if (!levelsKnown("inputDpiValue"))
        return false;
    // The check for an empty list above is what allows this call, as snap needs at least one
    // entry.
    const int snapped = DpiValueList::snap(m_optionalValueList, m_minValue, m_maxValue, value);
    const int x = type == YAxis ? m_curValue : snapped;
    const int y = type == XAxis ? m_curYValue : snapped;
    return applyLevelValues(m_gridViewIndex, x, y);
}

// Copies a level's values into the current-value properties that the page shows. For a row that is
// not a level they keep what they had.
void MSDpiManager::refreshCurrentValues(int row)
{
    // Row 0 is the add button's placeholder, not a level.
    if (row < 1 || row >= m_dpiModel->rowCount())
        return;
    const DpiInfo level = m_dpiModel->get(row);
    setCurValue(level.dpiX);
    setCurYValue(level.dpiY);
    setCurDpiXYOpen(level.openXY);
}

// Without a config manager the change stays on the mouse and the page and is not saved.
void MSDpiManager::save(const QString& key, const QVariantMap& data)
{
    if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
        config->saveConfig(key, data);
}

QVariantMap MSDpiManager::savedLevels() const
{
    ConfigManager* config = PointerCenter::getInstance()->getConfigManager();
    return config ? config->loadCurrentConfig(QStringLiteral("dpi")) : QVariantMap();
}

// Callers mark their texts with QT_TR_NOOP and pass them untranslated; tr() looks up the
// translation here, when the prompt is shown. With no prompt manager the message is dropped.
void MSDpiManager::prompt(const QString& state, const char* text)
{
    if (m_prompt)
        m_prompt->showPrompt(state, tr(text), PromptMs);
}

// ---- properties

int MSDpiManager::gridViewIndex() const { return m_gridViewIndex; }
// Moves the selection on the page without writing to the mouse, which setCurrentDpiLevel does. The
// number is not checked against the rows; refreshCurrentValues skips one that is no level.
void MSDpiManager::setGridViewIndex(int value)
{
    // Always stored and announced: the page reselects its cell on every write.
    m_gridViewIndex = value;
    emit gridViewIndexChanged();
    refreshCurrentValues(value);
}
DpiModel* MSDpiManager::dpiModel() const { return m_dpiModel; }
QString MSDpiManager::deviceName() const { return m_deviceName; }
void MSDpiManager::setDeviceName(const QString& value) { KBAY_SETTER(m_deviceName, deviceNameChanged) }
KeyModel* MSDpiManager::keyModel() const { return m_keyModel; }
int MSDpiManager::type() const { return m_type; }
void MSDpiManager::setType(int value) { KBAY_SETTER(m_type, typeChanged) }
int MSDpiManager::minValue() const { return m_minValue; }
void MSDpiManager::setMinValue(int value) { KBAY_SETTER(m_minValue, minValueChanged) }
int MSDpiManager::maxValue() const { return m_maxValue; }
void MSDpiManager::setMaxValue(int value) { KBAY_SETTER(m_maxValue, maxValueChanged) }
QVector<int> MSDpiManager::optionalValueList() const { return m_optionalValueList; }
QVariant MSDpiManager::optionalValues() const { return QVariant::fromValue(m_optionalValueList); }
void MSDpiManager::setOptionalValueList(const QVector<int>& value)
{
    // Compares the lists by content, so loading the same limits again does not make the pages
    // rebuild their sliders.
    KBAY_SETTER(m_optionalValueList, optionalValueListChanged)
}
int MSDpiManager::maxIndex() const { return m_maxIndex; }
void MSDpiManager::setMaxIndex(int value) { KBAY_SETTER(m_maxIndex, maxIndexChanged) }
int MSDpiManager::midIndex() const { return m_midIndex; }
void MSDpiManager::setMidIndex(int value) { KBAY_SETTER(m_midIndex, midIndexChanged) }
QVector<int> MSDpiManager::scaleIndexList() const { return m_scaleIndexList; }
void MSDpiManager::setScaleIndexList(const QVector<int>& value) { KBAY_SETTER(m_scaleIndexList, scaleIndexListChanged) }
bool MSDpiManager::supDPIXY() const { return m_supDPIXY; }
void MSDpiManager::setSupDPIXY(bool value) { KBAY_SETTER(m_supDPIXY, supDPIXYChanged) }
int MSDpiManager::curValue() const { return m_curValue; }
void MSDpiManager::setCurValue(int value) { KBAY_SETTER(m_curValue, curValueChanged) }
int MSDpiManager::curYValue() const { return m_curYValue; }
void MSDpiManager::setCurYValue(int value) { KBAY_SETTER(m_curYValue, curYValueChanged) }
bool MSDpiManager::curDpiXYOpen() const { return m_curDpiXYOpen; }
void MSDpiManager::setCurDpiXYOpen(bool value) { KBAY_SETTER(m_curDpiXYOpen, curDpiXYOpenChanged) }
int MSDpiManager::maximumNum() const { return m_maximumNum; }
void MSDpiManager::setMaximumNum(int value) { KBAY_SETTER(m_maximumNum, maximumNumChanged) }
bool MSDpiManager::isFirmUpgrade() const { return m_isFirmUpgrade; }
void MSDpiManager::setIsFirmUpgrade(bool value) { KBAY_SETTER(m_isFirmUpgrade, isFirmUpgradeChanged) }

#undef KBAY_SETTER
