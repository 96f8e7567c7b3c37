// The lighting page manager: construction, properties, the read chain, zones,
// showing and saving a dynamic light mode, the backlight switch.

#include "KBLightingManager.h"

#include "BaseDevice.h"
#include "ConfigManager.h"
#include "DynamicLightingEffect.h"
#include "InteractiveManager.h"
#include "KBServiceManager.h"
#include "LatestAnswer.h"
#include "LightModeModel.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "VariantMaps.h"

#include <QCoreApplication>
#include <QDebug>

using namespace VariantMaps;

namespace {
} // namespace

// The service comes from a lookup and a qobject_cast and may be null, so methods test m_service
// and m_device before using them. Both mode tables are loaded here, before a read can answer,
// because onDynamicLightList filters the keyboard's modes by them.
KBLightingManager::KBLightingManager(KBServiceManager* service, BaseDevice* device, PromptManager* prompt,
                                     QString deviceName, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_device(device)
    , m_prompt(prompt)
    , m_deviceName(std::move(deviceName))
    , m_lightModeModel(new LightModeModel)
    , m_sideLightModeModel(new LightModeModel)
{
    loadLightModeConfig();
    // The device's own status light signal goes straight into the sideLight property, so the page
    // follows a switch made outside it. The connection handle is kept for the destructor.
    if (m_device) {
        disconnect(m_device, &BaseDevice::emitStatusLightSwitch, this, &KBLightingManager::setSideLight);
        m_statusLight = connect(m_device, &BaseDevice::emitStatusLightSwitch, this, &KBLightingManager::setSideLight);
    }
}

KBLightingManager::~KBLightingManager()
{
    // The two models were made without a parent, so they are deleted here. A model already
    // destroyed leaves its QPointer null, and deleting null does nothing.
    delete m_lightModeModel.data();
    delete m_sideLightModeModel.data();
    disconnect(m_statusLight);
}

PageManagerRow KBLightingManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("kb_lighting_manager");
    row.deviceTypes = {0};
    // Looks up the keyboard picture's manager by name among those the context offers. With no
    // lookup function, or an object of another type, the page is still made, but with a null
    // service: it then shows settings and paints no preview.
    row.create = [](const PageManagerContext& context) -> QObject* {
        auto* keyboardView = context.earlier
                                 ? qobject_cast<KBServiceManager*>(context.earlier(QStringLiteral("kb_service_manager")))
                                 : nullptr;
        return new KBLightingManager(keyboardView, context.device, context.prompt, context.name, nullptr);
    };
    // Connects the page to the request worker. Both casts must succeed, otherwise nothing is
    // connected and the read requests of the page reach nobody.
    row.wire = [](QObject* manager, QObject* reader) {
        auto* lighting = qobject_cast<KBLightingManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!lighting || !worker)
            return;
        lighting->setWorker(worker);
        // The page's read chain goes on only while the user stays on the page.
        using R = ReadDataHandler;
        // The same five kinds go with each answer connection below, as the reads form one chain. A
        // read added to the chain needs its kind here as well as its own pair of connections.
        const auto kinds = {int(R::ReadDynamicLightList), int(R::ReadFixedLightList), int(R::ReadCurLightModel),
                            int(R::ReadFixedCustomLightNum), int(R::ReadBacklightSwitch)};
        // Each pair below joins a request signal to the worker and the worker's answer to a slot
        // of the page. The slots drive the order: each of the first four emits the next request
        // when it is done, so a slot that returns early on a failed answer ends the chain there.
        connect(lighting, &KBLightingManager::emitGetDynamicLightList, worker, &ReadDataHandler::setReadDynamicLightList);
        connectLatestAnswer(worker, &ReadDataHandler::emitDynamicLightListChanged, kinds, lighting, &KBLightingManager::onDynamicLightList);
        connect(lighting, &KBLightingManager::emitGetFixedLightList, worker, &ReadDataHandler::setReadFixedLightList);
        connectLatestAnswer(worker, &ReadDataHandler::emitFixedLightListChanged, kinds, lighting, &KBLightingManager::onFixedLightList);
        connect(lighting, &KBLightingManager::emitGetCurLightModel, worker, &ReadDataHandler::setReadCurLightModel);
        connectLatestAnswer(worker, &ReadDataHandler::emitCurLightModelChanged, kinds, lighting, &KBLightingManager::onCurLightModel);
        connect(lighting, &KBLightingManager::emitGetFixedCustomLightNum, worker,
                &ReadDataHandler::setReadFixedCustomLightNum);
        connectLatestAnswer(worker, &ReadDataHandler::emitFixedCustomLightNum, kinds, lighting,
                            &KBLightingManager::onGetFixedCustomLightNum);
        connect(lighting, &KBLightingManager::emitGetBacklightSwitch, worker, &ReadDataHandler::setReadBacklightSwitch);
        connectLatestAnswer(worker, &ReadDataHandler::emitGetBacklightSwitch, kinds, lighting, &KBLightingManager::onGetBacklightSwitch);
    };
    return row;
}

// Each channel is written as two hex digits padded with zero: 255, 128, 0 gives "#FF8000".
// Channels must lie in 0..255, since the width of 2 is a minimum and 256 would give three digits.
QString KBLightingManager::colorString(int r, int g, int b)
{
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// An empty string, or one QColor does not know, such as the "Rainbow" that latestColor may hold,
// becomes black, so callers get a valid colour to take channels from.
QColor KBLightingManager::parse(const QString& color)
{
    const QColor parsed(color);
    return parsed.isValid() ? parsed : QColor(0, 0, 0);
}

// The text is both the key for the translation lookup and the fallback: where no translation is
// found, Qt returns it unchanged.
void KBLightingManager::prompt(const QString& state, const QString& text) const
{
    if (m_prompt)
        m_prompt->showPrompt(state, QCoreApplication::translate(TrContext, text.toUtf8().constData()), PromptMs);
}

void KBLightingManager::save(const QString& key, const QVariantMap& map) const
{
    if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
        config->saveConfig(key, map);
}

// Reads the tables for m_deviceName, one for the key backlight and one for the side lights. Empty
// tables are only logged here; the effect comes later, when onDynamicLightList drops each mode
// whose id the table does not hold.
void KBLightingManager::loadLightModeConfig()
{
    m_lightModeTable.clear();
    m_sideLightModeTable.clear();
    m_lightModeTable = LightModeTable::load(m_deviceName, QStringLiteral("lightMode"));
    m_sideLightModeTable = LightModeTable::load(m_deviceName, QStringLiteral("sidelightMode"));
    if (m_lightModeTable.isEmpty() && m_sideLightModeTable.isEmpty())
        qDebug() << "KBLightingManager::loadLightModeConfig(): Failed.";
}

// ---------------------------------------------------------------------------
// Properties

#define KB_SET_ALWAYS(setter, member, signal)                                                                          \
    void KBLightingManager::setter                                                                                     \
    {                                                                                                                  \
        member = value;                                                                                                \
        emit signal();                                                                                                 \
    }
// Returns without a signal when the value is the same, so bindings are not run again for nothing.
// The variant above notifies even for an equal value, which makes QML read the property again.
// Both bodies use the name "value", so the setter's parameter must be called that.
#define KB_SET_ON_CHANGE(setter, member, signal)                                                                       \
    void KBLightingManager::setter                                                                                     \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        emit signal();                                                                                                 \
    }

// These setters change the page's copy and notify; they write nothing to the keyboard. For a
// dynamic mode the values reach it when saveLightMode gathers them.
KB_SET_ALWAYS(setType(int value), m_type, typeChanged)
KB_SET_ON_CHANGE(setSubmoduleNameList(const QStringList& value), m_submoduleNameList, submoduleNameListChanged)
KB_SET_ALWAYS(setHasSpeed(bool value), m_hasSpeed, hasSpeedChanged)
KB_SET_ALWAYS(setHasBrightness(bool value), m_hasBrightness, hasBrightnessChanged)
KB_SET_ALWAYS(setHasChangeableColor(bool value), m_hasChangeableColor, hasChangeableColorChanged)
KB_SET_ALWAYS(setBrightness(int value), m_brightness, brightnessChanged)
KB_SET_ALWAYS(setSpeed(int value), m_speed, speedChanged)
KB_SET_ALWAYS(setColorType(int value), m_colorType, colorTypeChanged)
KB_SET_ALWAYS(setMonochromeColor(QString value), m_monochromeColor, monochromeColorChanged)
KB_SET_ALWAYS(setGradientType(int value), m_gradientType, gradientTypeChanged)
KB_SET_ALWAYS(setEndColorDefined(bool value), m_endColorDefined, endColorDefinedChanged)
KB_SET_ALWAYS(setStartColor(QString value), m_startColor, startColorChanged)
KB_SET_ALWAYS(setEndColor(QString value), m_endColor, endColorChanged)
KB_SET_ALWAYS(setLatestColor(QString value), m_latestColor, latestColorChanged)
KB_SET_ON_CHANGE(setIndex(int value), m_index, indexChanged)
KB_SET_ON_CHANGE(setCountOfNonDeletableElements(int value), m_countOfNonDeletableElements,
                 countOfNonDeletableElementsChanged)
KB_SET_ON_CHANGE(setEndColorSet(bool value), m_endColorSet, endColorSetChanged)
KB_SET_ON_CHANGE(setChargeLight(int value), m_chargeLight, chargeLightChanged)
KB_SET_ON_CHANGE(setAtmosphereLight(int value), m_atmosphereLight, atmosphereLightChanged)
KB_SET_ON_CHANGE(setSideLight(int value), m_sideLight, sideLightChanged)
KB_SET_ON_CHANGE(setIsFirmUpgrade(bool value), m_isFirmUpgrade, isFirmUpgradeChanged)
KB_SET_ON_CHANGE(setBacklightSwitch(bool value), m_backlightSwitch, backlightSwitchChanged)

#undef KB_SET_ALWAYS
#undef KB_SET_ON_CHANGE

void KBLightingManager::setModuleName(QString newModuleName)
{
    // Choosing the zone already on show does not load it again.
    if (newModuleName == m_moduleName)
        return;
    // The name is stored before the zone loads, so code run by the load sees the new zone, while
    // moduleNameChanged comes last. A name other than the three below is stored and announced
    // without loading anything.
    m_moduleName = newModuleName;
    if (m_moduleName == QLatin1String("UnderShaft")) {
        // Starts the whole read chain again, which ends by showing the keyboard's current mode and
        // reading the backlight switch.
        emit emitGetDynamicLightList();
    } else if (m_moduleName == QLatin1String("SideLights")) {
        if (m_service)
            m_service->clearSelection();
        loadSideLightList();
    } else if (m_moduleName == QLatin1String("RgbIndicator")) {
        if (m_service)
            m_service->clearSelection();
        initAtmosphereDynamicLightMode();
    }
    emit moduleNameChanged();
}

// ---------------------------------------------------------------------------
// Page load and the read chain

void KBLightingManager::setKeyboardTopItem(int pageIndex, QQuickItem* parent)
{
    if (!m_service)
        return;
    m_service->setDisplayMode(1);
    // Moves the picture's top item under the calling page's item and tags it with that page's
    // index.
    if (QQuickItem* top = m_service->topItem()) {
        top->setParentItem(parent);
        top->setProperty("pageIndex", pageIndex);
    }
    // The keys not made yet (the page just entered) get the same when made.
    m_service->setKeySetup([](QQuickItem* item) {
        // The colours the painters write are visible as a glow only in this state, so a key
        // without it would look unpainted. The centre text is taken over from the key's bottom
        // right text.
        item->setProperty("state", QStringLiteral("lighting"));
        item->setProperty("centerText", item->property("rightBottomText").toString());
    });
    m_keyLayout = m_service->layoutKeys();
}

void KBLightingManager::loadInfo(int pageIndex)
{
    Q_UNUSED(pageIndex)
    if (m_isFirmUpgrade) {
        // The flag skips one load: this call clears it and reads nothing, and the next call loads
        // the page as usual.
        setIsFirmUpgrade(false);
        return;
    }
    // Type and name are refreshed before the zone list is asked for, because that list depends on
    // both. Without a device the values held so far stay in use.
    if (m_device) {
        const QVariantMap info = m_device->getDeviceInfo();
        m_deviceType = info.value(QStringLiteral("DeviceType")).toInt();
        m_deviceName = info.value(QStringLiteral("DeviceName")).toString();
    }
    setSubmoduleNameList(InteractiveManager::getLightZoneList(m_deviceType, m_deviceName));
    if (m_service) {
        m_service->clearSelection();
        // With a null receiver this drops the signal's connections to all receivers, not just to
        // this page. It also keeps repeated page loads from stacking connections, which would run
        // the slot several times for one click.
        disconnect(m_service, &KBServiceManager::deviceKeyClicked, nullptr, nullptr);
        connect(m_service, &KBServiceManager::deviceKeyClicked, this, &KBLightingManager::onDeviceKeyClicked);
    }
    emit emitGetDynamicLightList();
}

// Serves both an entry reported by the keyboard and the map built by saveLightMode, so the two
// must use the same keys. Id and name are passed in, as the displayed name comes from the mode
// table or from the record being replaced.
DynamicLightRecord KBLightingManager::dynamicRecord(const QVariantMap& entry, int id, const QString& name)
{
    DynamicLightRecord record;
    record.id = id;
    record.name = name;
    record.brightness = intOf(entry, "Brightness");
    record.speed = intOf(entry, "Speed");
    record.colorType = intOf(entry, "ColorType");
    record.r = intOf(entry, "R");
    record.g = intOf(entry, "G");
    record.b = intOf(entry, "B");
    return record;
}

void KBLightingManager::onDynamicLightList(QVariantMap retMap)
{
    // A failed answer ends the chain here and leaves the records and the list as they were, since
    // they are cleared only after this test.
    if (!hasNonZeroCode(retMap)) {
        prompt(QStringLiteral("Error"), QStringLiteral("Failed to get dynamic lighting effects"));
        return;
    }
    m_dynamicRecords.clear();
    for (const QVariant& value : retMap.value(QStringLiteral("DataList")).toList()) {
        const QVariantMap entry = value.toMap();
        const int id = intOf(entry, "ID");
        const LightModeConfig config = LightModeTable::entry(m_lightModeTable, id);
        // A mode the keyboard reports is listed only if the model's table knows its id and has a
        // text for it. Record positions therefore follow the kept modes, not the positions in the
        // keyboard's answer.
        if (!m_lightModeTable.contains(id) || config.text.isEmpty())
            continue;
        m_dynamicRecords.append(dynamicRecord(entry, id, config.text));
    }
    emit emitGetFixedLightList();
}

void KBLightingManager::onFixedLightList(QVariantMap retMap)
{
    if (!hasNonZeroCode(retMap)) {
        prompt(QStringLiteral("Error"), QStringLiteral("Failed to get static lighting effects"));
        return;
    }
    m_customRecords.clear();
    for (const QVariant& value : retMap.value(QStringLiteral("DataList")).toList()) {
        const QVariantMap entry = value.toMap();
        CustomLightRecord record;
        record.id = intOf(entry, "ID");
        record.name = entry.value(QStringLiteral("Name")).toString();
        record.type = intOf(entry, "Type");
        record.brightness = intOf(entry, "Brightness");
        record.startR = intOf(entry, "StartR");
        record.startG = intOf(entry, "StartG");
        record.startB = intOf(entry, "StartB");
        record.endR = intOf(entry, "EndR");
        record.endG = intOf(entry, "EndG");
        record.endB = intOf(entry, "EndB");
        m_customRecords.append(record);
    }
    // The list is built now that both kinds of records are in, and before the current mode is
    // asked for, because onCurLightModel searches the rows for its id.
    rebuildLightModeModel();
    emit emitGetCurLightModel();
}

void KBLightingManager::rebuildLightModeModel()
{
    QVector<LightModeInfo> rows;
    // Row 0 is the add cell, marked by id -1. Dynamic record k is therefore at row k + 1, and the
    // custom records follow: with 3 dynamic and 2 custom modes, rows 1 to 3 are dynamic and rows 4
    // and 5 custom. Other methods count on this order.
    rows.append(LightModeInfo{-1, QString(), -1});
    for (const DynamicLightRecord& record : qAsConst(m_dynamicRecords))
        rows.append(LightModeInfo{record.id, record.name, 1});
    for (const CustomLightRecord& record : qAsConst(m_customRecords))
        rows.append(LightModeInfo{record.id, record.name, 2});
    // The page shown again with the keyboard's modes unchanged keeps its list
    // and the rows the list made of it.
    bool same = rows.size() == m_lightModeModel->rowCount();
    // Stops at the first difference. Only id, name and type are compared, as a row holds nothing
    // else: a changed brightness or colour does not reset the list.
    for (int row = 0; same && row < rows.size(); ++row) {
        const LightModeInfo held = m_lightModeModel->get(row);
        same = held.id == rows.at(row).id && held.name == rows.at(row).name && held.type == rows.at(row).type;
    }
    if (!same)
        m_lightModeModel->setLightModeList(rows);
}

void KBLightingManager::onCurLightModel(QVariantMap retMap)
{
    if (!hasNonZeroCode(retMap)) {
        prompt(QStringLiteral("error"), QStringLiteral("Failed to get current lighting effect"));
        return;
    }
    const int id = intOf(dataMapOf(retMap), "ModelID");
    // Only the index is set here; the mode itself is shown at the next step of the chain. If no
    // row has the reported id, the index keeps its value and the chain still goes on.
    for (int row = 0; row < m_lightModeModel->rowCount(); ++row) {
        if (m_lightModeModel->get(row).id == id) {
            setIndex(row);
            break;
        }
    }
    emit emitGetFixedCustomLightNum();
}

void KBLightingManager::onGetFixedCustomLightNum(int num)
{
    // Which modes the user added is in the profile: known once it is loaded.
    ConfigManager* config = PointerCenter::getInstance()->getConfigManager();
    // When this returns true the work is put off, and the lambda runs the slot again with the same
    // count. Going on without the profile could count the user's modes as fixed ones.
    if (config && config->whenProfileLoaded(this, [this, num] { onGetFixedCustomLightNum(num); }))
        return;
    // The keyboard counts the fixed modes it was made with, also those it does not
    // list (a keyboard whose slots were never filled reports five): only listed
    // modes are rows, and a mode the user added is the user's own.
    takeAddedModesFromProfile();
    int listed = 0;
    for (const CustomLightRecord& record : qAsConst(m_customRecords)) {
        if (!m_addedCustomIds.contains(record.id))
            ++listed;
    }
    // The 1 is the add cell. With 8 dynamic modes, 5 fixed ones reported and 3 listed that the
    // user did not add, the result is 8 + min(5, 3) + 1 = 12, so rows 0 to 11 cannot be deleted.
    setCountOfNonDeletableElements(m_dynamicRecords.size() + qMin(num, listed) + 1);
    // The flag is false because the keyboard is already in this mode: the page shows it and writes
    // nothing. If the index still points at the add cell, the call does nothing.
    setCurrentLightMode(m_index, false);
    emit emitGetBacklightSwitch();
}

// Ids are only added to the set, so modes added in this run stay in it even if the profile does
// not list them yet. Repeated calls are harmless, since a set ignores duplicates.
void KBLightingManager::takeAddedModesFromProfile()
{
    ConfigManager* config = PointerCenter::getInstance()->getConfigManager();
    if (!config)
        return;
    const QVariantList modes
        = config->loadCurrentConfig(QStringLiteral("customLight")).value(QStringLiteral("customLightModelInfo")).toList();
    for (const QVariant& mode : modes) {
        const QVariantMap entry = mode.toMap();
        if (entry.value(QStringLiteral("Added")).toBool())
            m_addedCustomIds.insert(intOf(entry, "ID"));
    }
}

void KBLightingManager::onGetBacklightSwitch(QVariantMap retMap)
{
    if (!hasNonZeroCode(retMap)) {
        prompt(QStringLiteral("error"), QStringLiteral("Failed to get backlight switch"));
        return;
    }
    // Only a state of 1 counts as on; any other value shows the switch as off.
    setBacklightSwitch(intOf(dataMapOf(retMap), "State") == 1);
}

void KBLightingManager::onDeviceKeyClicked(QQuickItem* item)
{
    Q_UNUSED(item)
}

// ---------------------------------------------------------------------------
// Showing and saving a mode

void KBLightingManager::setWorker(ReadDataHandler* worker)
{
    m_writes.setWorker(worker);
}

// With the flag set the keyboard is switched to the row's mode; without it the mode is only shown,
// as the read chain does. The add cell has id -1 and is ignored in both cases.
void KBLightingManager::setCurrentLightMode(int currentIndex, bool flag)
{
    const LightModeInfo row = m_lightModeModel->get(currentIndex);
    if (row.id == -1)
        return;
    if (!flag) {
        showLightMode(currentIndex);
        return;
    }
    // If the write has to wait, this call ends here and the lambda repeats it later with the same
    // row.
    if (m_writes.waits([this, currentIndex] { setCurrentLightMode(currentIndex, true); }))
        return;
    // The row is chosen at once (what the user does next goes to that mode);
    // its settings are shown once the keyboard has taken the switch.
    const int id = row.id;
    // The previous mode and row are taken before they are overwritten, so that a refused switch
    // can be undone.
    const int previousId = m_currentModeId;
    const int previousIndex = m_index;
    m_currentModeId = id;
    setIndex(currentIndex);
    // The write function captures the id by value and uses no member of the page, as it is handed
    // to the request worker. Members are touched in the second function, which gets the result.
    m_writes.write(m_device, [id](BaseDevice* device) { return device->changeCurLightModel(id); },
                   [this, currentIndex, id, previousId, previousIndex](bool written) {
                       if (!written) {
                           // The keyboard still shows the previous mode: so does the
                           // page, and the next save goes to that mode.
                           if (m_currentModeId == id) {
                               // Undone only while the page is still on the mode that failed. If
                               // another mode was chosen or read meanwhile, that newer choice
                               // stays.
                               m_currentModeId = previousId;
                               setIndex(previousIndex);
                           }
                           prompt(QStringLiteral("error"), QStringLiteral("Failed to switch lighting effect"));
                           return;
                       }
                       // The profile is written only after the keyboard accepted the mode, so the
                       // two agree.
                       save(QStringLiteral("curLightModel"), {{QStringLiteral("ModelID"), id}});
                       // The list may have changed meanwhile: the mode is shown by its id.
                       for (int index = 0; index < m_lightModeModel->rowCount(); ++index) {
                           if (m_lightModeModel->get(index).id == id) {
                               showLightMode(index);
                               return;
                           }
                       }
                       showLightMode(currentIndex);
                   });
}

void KBLightingManager::showLightMode(int currentIndex)
{
    const LightModeInfo row = m_lightModeModel->get(currentIndex);
    if (row.id == -1)
        return;
    // The mode's id is set along with the row, because saveLightMode writes to m_currentModeId and
    // uses the row to find the record.
    m_currentModeId = row.id;
    setIndex(currentIndex);
    if (row.type == 2) {
        showCustomMode(currentIndex);
        return;
    }
    // Row 1 is record 0, hence the minus one. The bound matters between two answers of the read
    // chain: onDynamicLightList has already replaced the records while the rows are rebuilt only
    // in onFixedLightList, so an old row may lie past the new records.
    if (row.type != 1 || currentIndex - 1 >= m_dynamicRecords.size())
        return;
    const LightModeConfig config = LightModeTable::entry(m_lightModeTable, row.id);
    // Type and capabilities are set before the record is shown, since showDynamicRecord decides by
    // m_hasChangeableColor and saveLightMode by m_type.
    setType(1);
    setHasSpeed(config.hasSpeed);
    setHasBrightness(config.hasBrightness);
    setHasChangeableColor(config.hasChangeableColor);
    showDynamicRecord(m_dynamicRecords.at(currentIndex - 1));
}

QString KBLightingManager::showRecordSettings(const DynamicLightRecord& record)
{
    setBrightness(record.brightness);
    setSpeed(record.speed);
    setColorType(record.colorType);
    const QString color = colorString(record.r, record.g, record.b);
    setMonochromeColor(color);
    return color;
}

// The reverse of showRecordSettings: the colour string is split into channels again, and an
// invalid one is stored as black. The record's id and name stay untouched.
void KBLightingManager::keepSettings(DynamicLightRecord& record) const
{
    const QColor color = parse(m_monochromeColor);
    record.brightness = m_brightness;
    record.speed = m_speed;
    record.colorType = m_colorType;
    record.r = color.red();
    record.g = color.green();
    record.b = color.blue();
}

void KBLightingManager::showDynamicRecord(const DynamicLightRecord& record)
{
    const QString color = showRecordSettings(record);
    // Colour type 0 stands for the rainbow. A mode without a changeable colour is forced to 0
    // whatever its record says: colour type 1 with #FF0000 then still shows "Rainbow". The preview
    // is painted afterwards because it goes by m_colorType, not by the record's value.
    if (m_hasChangeableColor && m_colorType != 0) {
        setLatestColor(color);
    } else {
        setColorType(0);
        setLatestColor(QStringLiteral("Rainbow"));
    }
    paintDynamicPreview(record);
}

void KBLightingManager::paintDynamicPreview(const DynamicLightRecord& record)
{
    if (!m_service)
        return;
    // The keys made so far now, the others when they are made.
    if (m_colorType != 0) {
        const QColor color(record.r, record.g, record.b, 255);
        // The painter is kept for keys made later, so it captures the colour by value and refers
        // to neither the record nor the page.
        m_service->setKeyPaint(
            [color](const DynamicLightingEffect::KeyItems& keys) { DynamicLightingEffect::paintAll(keys, color); });
    } else {
        // A local copy, so the kept painter holds the name itself and not a pointer to this
        // manager.
        const QString device = m_deviceName;
        m_service->setKeyPaint([device](const DynamicLightingEffect::KeyItems& keys) {
            DynamicLightingEffect::paintRainbow(device, keys);
        });
    }
}

// True does not mean that the keyboard took the settings: a save that has to wait also returns
// true, and the outcome arrives in the callback. False comes back at once when no mode is chosen
// or the type is neither 1 nor 2.
bool KBLightingManager::saveLightMode()
{
    if (m_writes.waits([this] { saveLightMode(); }))
        return true;
    if (m_currentModeId == -1)
        return false;
    if (m_type == 2)
        return saveCustomMode();
    if (m_type != 1)
        return false;
    const QColor color = parse(m_monochromeColor);
    // A snapshot of the controls. The same map goes to the keyboard, the profile and the record,
    // so moving a control while the write is on its way does not change what is stored.
    const QVariantMap map{{QStringLiteral("ID"), m_currentModeId},   {QStringLiteral("Brightness"), m_brightness},
                          {QStringLiteral("Speed"), m_speed},        {QStringLiteral("ColorType"), m_colorType},
                          {QStringLiteral("R"), color.red()},        {QStringLiteral("G"), color.green()},
                          {QStringLiteral("B"), color.blue()}};
    // Lets the callback tell whether the page is still on the mode written. If so, row 3 leads to
    // record 2; if not, k is -1 and the controls and records are left alone, while an accepted
    // write still goes to the profile.
    const int id = m_currentModeId;
    return m_writes.write(
        m_device, [map](BaseDevice* device) { return device->updateTrendLightModeInfo(map); },
        [this, map, id](bool written) {
            // The record of the mode written, where the page holds it.
            const int k = m_currentModeId == id ? m_index - 1 : -1;
            if (!written) {
                prompt(QStringLiteral("error"), QStringLiteral("Failed to update dynamic lighting effect"));
                // The keyboard keeps the mode's settings it had: so do the page's
                // controls.
                if (k >= 0 && k < m_dynamicRecords.size())
                    showDynamicRecord(m_dynamicRecords.at(k));
                return;
            }
            save(QStringLiteral("trendLightModelInfo"), map);
            if (k >= 0 && k < m_dynamicRecords.size()) {
                // The record holds what the keyboard took, and the page shows
                // it (a read that came while the write was on its way showed
                // the settings before it).
                DynamicLightRecord& record = m_dynamicRecords[k];
                // The map carries no name, so id and name are taken from the record being
                // replaced.
                record = dynamicRecord(map, record.id, record.name);
                // Must come before the preview, which chooses between one colour and the rainbow
                // by the m_colorType set here.
                showRecordSettings(record);
                paintDynamicPreview(record);
            }
        });
}

void KBLightingManager::writeBacklightSwitch()
{
    if (m_writes.waits([this] { writeBacklightSwitch(); }))
        return;
    // Worked out after the wait, not before it: the property changes only once a write has
    // succeeded. If a second click waits until the first has turned the light off, it reads false
    // and writes 1; an earlier reading would have written 0 twice.
    const bool on = !m_backlightSwitch;
    m_writes.write(m_device, [on](BaseDevice* device) { return device->setBacklightSwitch(on ? 1 : 0); },
                   [this, on](bool written) {
                       // The property follows the keyboard: after a failed write it keeps its old
                       // value, and the next call tries the same change again.
                       if (written)
                           setBacklightSwitch(on);
                       else
                           prompt(QStringLiteral("Error"), QStringLiteral("Failed to set backlight switch"));
                   });
}
