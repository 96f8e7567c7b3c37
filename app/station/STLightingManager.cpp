/*
 * Drives the lighting page of a station: it reads the lighting of the zone on show, publishes it
 * as properties, and writes the user's changes back. The zone in m_lightType decides which rows
 * are listed, which device calls are made and how answers are read. A read runs in two steps for
 * the light strip and the nameplate: the current mode is asked for first, then showEntry asks for
 * that mode's values; the headset zone gets both in one answer. Writes go through m_writes with
 * copies of the values they need, and their result comes back in a callback that checks whether
 * the zone is still shown. A count of parameter writes keeps late read answers from overwriting
 * what the user has just set. The device profile must be loaded before any read, since it supplies
 * the default zone and the mode rows.
 */
#include "STLightingManager.h"

#include "BaseDevice.h"
#include "ClockTimer.h"
#include "DeviceProfile.h"
#include "LatestAnswer.h"
#include "LightModeModel.h"
#include "PageManagerTable.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "VariantMaps.h"

#include <QColor>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

using namespace VariantMaps;

namespace {

// The zones are the values of m_lightType and are also sent with the reads, so they have to match
// the profile's "defaultLightType" and the "LightType" of the answers.
constexpr int StripZone = 0;
constexpr int NameplateZone = 1;
constexpr int HeadsetZone = 2;
// The profile's gradientType for modes whose colours are set LED by LED. It has this effect only
// on the models isGradientModel names.
constexpr int SingleLedGradient = 3;
// The LED numbers a single-LED write can name: the first takes the start colour, the last the end
// colour.
constexpr int FirstLed = 0;
constexpr int LastLed = 15;

const QString DataMap = QStringLiteral("DataMap");

// Reads one mode of the profile. Keys that are missing or of another type give 0, false or an
// empty text, so an entry without "index" gets id 0, which showEntry treats as light off.
STLightEntry entryFrom(const QJsonObject& object)
{
    STLightEntry entry;
    entry.index = object.value(QStringLiteral("index")).toInt();
    entry.text = object.value(QStringLiteral("text")).toString();
    entry.type = object.value(QStringLiteral("type")).toInt();
    entry.hasSpeed = object.value(QStringLiteral("hasSpeed")).toBool();
    entry.hasBrightness = object.value(QStringLiteral("hasBrightness")).toBool();
    entry.hasChangeableColor = object.value(QStringLiteral("hasChangeableColor")).toBool();
    entry.gradientType = object.value(QStringLiteral("gradientType")).toInt();
    return entry;
}

// A zone's write (`write` with whether it is the light strip's), and the other
// zone's too when the zones are synchronised; false when either was refused.
bool writeZones(BaseDevice* device, int zone, bool sync, const std::function<bool(BaseDevice*, bool strip)>& write)
{
    bool ok = write(device, zone == StripZone);
    if (sync) {
        // Written into a variable first, so that the other zone is written even when the first
        // write was refused; inside the && it would be skipped. For the nameplate with sync on,
        // the calls are write(false) and then write(true).
        const bool other = write(device, zone != StripZone);
        ok = ok && other;
    }
    return ok;
}

} // namespace

// Starts the timer that loads the profile after LoadDelayMs, unless a read or a zone change loads
// it earlier. No device read is started here.
STLightingManager::STLightingManager(QQuickView* window, BaseDevice* device, PromptManager* promptManager,
                                     QString deviceName, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_device(device)
    , m_prompt(promptManager)
    , m_deviceName(std::move(deviceName))
{
    m_model = new LightModeModel(this);
    m_loadTimer = new ClockTimer(this);
    m_loadTimer->setSingleShot(true);
    connect(m_loadTimer, &ClockTimer::timeout, this, &STLightingManager::loadProfileNow);
    m_loadTimer->start(LoadDelayMs);
    // A write's refusal is told through the window's prompts, also when its
    // answer comes after the page has gone.
    m_writes.tellFailuresWith([prompt = m_prompt](const QString& failure) {
        // The lambda holds its own copy of the prompt pointer and not the manager, so it does not
        // depend on the manager still existing.
        if (prompt)
            prompt->showPrompt(QStringLiteral("error"), failure, PromptMs);
    });
    // The station counts its modes from 1 and the rows count from 0: a reported 1 selects row 0. A
    // reported 0 becomes -1, which switchLightMode ignores.
    if (m_device)
        connect(m_device.data(), &BaseDevice::emitLightChange, this, [this](int n) { switchLightMode(n - 1); });
}

// Describes how this manager is created for its device types and tied to the request worker.
// Requests run from the manager's signals to the worker's slots, and answers come back to the
// onGet slots.
PageManagerRow STLightingManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("st_lighting_manager");
    row.deviceTypes = {3, 4, 5, 6};
    row.create = [](const PageManagerContext& context) -> QObject* {
        // Created without a parent, so its lifetime is up to the caller of create.
        return new STLightingManager(context.view, context.device, context.prompt, context.name, nullptr);
    };
    row.wire = [](QObject* manager, QObject* reader) {
        auto* lighting = qobject_cast<STLightingManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!lighting || !worker)
            return;
        // The worker is handed over as well as connected, because the nameplate query and the
        // writes use it directly and not through signals.
        lighting->setWorker(worker);
        QObject::connect(lighting, &STLightingManager::emitGetDgCurLightModel, worker,
                         &ReadDataHandler::setReadDgCurLightModel);
        QObject::connect(lighting, &STLightingManager::emitGetDgLightModelInfo, worker,
                         &ReadDataHandler::setReadDgLightModelInfo);
        QObject::connect(lighting, &STLightingManager::emitGetSingleDgLightModelInfo, worker,
                         &ReadDataHandler::setReadSingleDgLightModelInfo);
        // Each answer signal is paired with the constant of its own request. A wrong pairing would
        // still compile, so the three have to be kept in step by hand.
        connectLatestAnswer(worker, &ReadDataHandler::emitGetDgCurLightModel, ReadDataHandler::ReadDgCurLightModel,
                            lighting, &STLightingManager::onGetDgCurLightModel);
        connectLatestAnswer(worker, &ReadDataHandler::emitGetDgLightModelInfo, ReadDataHandler::ReadDgLightModelInfo,
                            lighting, &STLightingManager::onGetDgLightModelInfo);
        connectLatestAnswer(worker, &ReadDataHandler::emitGetSingleDgLightModelInfo,
                            ReadDataHandler::ReadSingleDgLightModelInfo, lighting,
                            &STLightingManager::onGetDgSingleLightModelInfo);
    };
    return row;
}

// Models with modes that take a colour for single LEDs. The comparison is exact, including case
// and the space in the name.
bool STLightingManager::isGradientModel(const QString& deviceName)
{
    return deviceName == QLatin1String("U5 PLUS") || deviceName == QLatin1String("U6 PLUS");
}

// Models on which switching the sync on copies the shown zone's lighting to the other zone; see
// writeOtherZone.
bool STLightingManager::isSyncModel(const QString& deviceName)
{
    return deviceName == QLatin1String("RQPR7PRO") || deviceName == QLatin1String("RQPR8PRO")
        || deviceName == QLatin1String("RQPR7") || deviceName == QLatin1String("RQPR8");
}

// Formats a colour as "#RRGGBB" in capitals. Only the low eight bits of each part count, and each
// gives two digits: 255, 8, 300 becomes "#FF082C", as 300 & 0xFF is 44.
QString STLightingManager::colorText(int r, int g, int b)
{
    return QStringLiteral("#%1%2%3")
        .arg(r & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(g & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(b & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Hands the worker to the nameplate query and to the write queue; both must use the same one.
void STLightingManager::setWorker(ReadDataHandler* worker)
{
    m_worker = worker;
    m_writes.setWorker(worker);
}

// ---- profile

void STLightingManager::loadProfileNow()
{
    // The timer, loadInfo and switchLightType can all lead here, and only the first one loads. A
    // second load would reset the zone to the profile's default and append the nameplate rows
    // again.
    if (m_profileLoaded)
        return;
    // Set before loading, so a profile that cannot be read is not tried again on each later call.
    m_profileLoaded = true;
    m_loadTimer->stop();
    loadLightModeConfig();
    reloadLightModeModel();
}

// Fills the default zone, the picture size and the mode entries from the device's profile. When
// the profile cannot be loaded there are no strip entries, so entryAt returns null for every row
// and the mode writes do nothing.
void STLightingManager::loadLightModeConfig()
{
    m_stripEntries.clear();
    QJsonObject profile;
    if (!DeviceProfile::load(m_deviceName, &profile)) {
        qDebug().noquote() << "STLightingManager::loadLightModeConfig(): Failed.";
        return;
    }
    // Without a default in the profile the page starts on zone 0, the light strip.
    setLightType(profile.contains(QStringLiteral("defaultLightType"))
                     ? profile.value(QStringLiteral("defaultLightType")).toInt()
                     : 0);
    if (profile.contains(QStringLiteral("image"))) {
        const QJsonObject image = profile.value(QStringLiteral("image")).toObject();
        setImgHeight(image.value(QStringLiteral("height")).toInt());
        setImgWidth(image.value(QStringLiteral("width")).toInt());
    } else {
        setImgWidth(652);
        setImgHeight(350);
    }
    if (profile.contains(QStringLiteral("NameplateLightMode"))) {
        readNameplate();
        // Values that are not objects are skipped, which moves the later rows up. Nameplate rows
        // are matched to strip entries by position, so both arrays need the same modes in the same
        // order.
        for (const QJsonValue& value : profile.value(QStringLiteral("NameplateLightMode")).toArray()) {
            if (value.isObject())
                m_nameplateEntries.append(entryFrom(value.toObject()));
        }
    }
    for (const QJsonValue& value : profile.value(QStringLiteral("lightMode")).toArray()) {
        if (value.isObject())
            m_stripEntries.append(entryFrom(value.toObject()));
    }
}

// Finds out whether the station has a nameplate. It is called only for profiles that list
// nameplate modes, and the result arrives later, after the rows have been filled.
void STLightingManager::readNameplate()
{
    if (!m_device) {
        setHasNameplate(false);
        return;
    }
    // The station answers its configuration over USB: asked on the request
    // worker, shown once the answer is back.
    ReadDataHandler::runExchangeOn(
        m_worker, m_device, this,
        [](BaseDevice* device) -> QVariant { return device->getBaseStationConfig(); },
        [this](const QVariant& answer) {
            // Not asked (the station no longer the current device): nothing to show.
            if (!answer.isValid())
                return;
            const QVariantMap config = answer.toMap();
            bool nameplate = false;
            // A station that reports a screen has no nameplate. A code of 0 gives false; an answer
            // with another code but no "isScreen" gives true, since the missing value reads as
            // false.
            if (config.value(CodeKey).toInt() != 0)
                nameplate = !config.value(DataMap).toMap().value(QStringLiteral("isScreen")).toBool();
            setHasNameplate(nameplate);
        });
}

// Rebuilds the rows for the zone in m_lightType, so the zone has to be set before this is called.
void STLightingManager::reloadLightModeModel()
{
    m_model->clear();
    // No row is current until the station's mode is known. Until then entryAt gives null, so
    // updateCurrentLightMode and writeOtherZone send nothing. The value is set directly, without
    // currentIndexChanged.
    m_currentIndex = -1;
    const QVector<STLightEntry>* entries = nullptr;
    // The headset zone lists the strip's entries too. Any other zone value leaves the list empty.
    if (m_lightType == StripZone || m_lightType == HeadsetZone)
        entries = &m_stripEntries;
    else if (m_lightType == NameplateZone)
        entries = &m_nameplateEntries;
    if (!entries)
        return;
    for (const STLightEntry& entry : *entries)
        m_model->append(entry.index, entry.text, entry.type);
}

// Returns a pointer into m_stripEntries, which stays valid only while that vector is unchanged.
// Code that runs later, such as a write's callback, must copy the entry.
const STLightEntry* STLightingManager::entryAt(int row) const
{
    // The nameplate rows name the modes; their values are the light strip's of the same position.
    if (row < 0 || row >= m_stripEntries.size())
        return nullptr;
    return &m_stripEntries.at(row);
}

// ---- reads

void STLightingManager::loadInfo()
{
    // The zone read and the rows its answer is shown on come from the profile: a
    // page opened at once after entering reads before the profile's timer.
    loadProfileNow();
    emit emitGetDgCurLightModel(m_lightType);
}

void STLightingManager::switchLightType(int lightType)
{
    // Loaded later, the profile would put its own zone over the user's choice.
    loadProfileNow();
    // The zone is set first: the rows are chosen by it, the read asks for it, and
    // onGetDgCurLightModel drops answers that name another zone.
    setLightType(lightType);
    reloadLightModeModel();
    emit emitGetDgCurLightModel(m_lightType);
}

// Shows what a mode can do, then starts the read of its values: onGetDgLightModelInfo or
// onGetDgSingleLightModelInfo completes the page. A null entry leaves the abilities shown before,
// and the gradient test below then goes by the old gradient type.
void STLightingManager::showEntry(const STLightEntry* entry, int modelId)
{
    if (entry) {
        setHasSpeed(entry->hasSpeed);
        setHasBrightness(entry->hasBrightness);
        setHasChangeableColor(entry->hasChangeableColor);
        setGradientType(entry->gradientType);
    }
    // Tested before the id, so a single-LED mode is read even when its id is 0. It relies on
    // setGradientType having run just above.
    if (isGradientModel(m_deviceName) && m_gradientType == SingleLedGradient) {
        setLightOff(0);
        // The single-LED answer carries no speed: the one shown must not stay
        // the zone's shown before.
        setSpeed(0);
        // Notes how many parameter writes had been made when the read was asked for;
        // writtenSinceRead compares this with the count when the answer arrives.
        m_readAfterWrites = m_parameterWrites;
        emit emitGetSingleDgLightModelInfo(modelId);
    } else if (modelId != 0) {
        setLightOff(0);
        m_readAfterWrites = m_parameterWrites;
        emit emitGetDgLightModelInfo(modelId, m_lightType);
    } else {
        // Mode 0 is light off: there are no values to read, so the controls are set to zero and
        // black here.
        setLightOff(1);
        setBrightness(0);
        setSpeed(0);
        setLatestColor(QStringLiteral("#000000"));
    }
}

// Finds the row of the station's current mode and shows it. For the strip and the nameplate this
// is the first of two reads; the headset's answer already holds speed and colour.
void STLightingManager::onGetDgCurLightModel(QVariantMap map)
{
    // The answer of a zone the user has left since: the read of the zone on
    // show follows it.
    if (map.contains(QStringLiteral("LightType")) && map.value(QStringLiteral("LightType")).toInt() != m_lightType)
        return;
    if (!succeeded(map)) {
        showError(tr("Failed to get current lighting effect Model"));
        return;
    }
    const QVariantMap data = map.value(DataMap).toMap();
    const int modelId = data.value(QStringLiteral("ModelID")).toInt();
    // A mode id that no row carries falls back to row 0. If several rows carry it, the last one is
    // taken.
    int row = 0;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (m_model->get(i).id == modelId)
            row = i;
    }
    if (m_lightType == StripZone || m_lightType == NameplateZone) {
        // The false keeps this to a change of the property: the value has just come from the
        // station and must not be written back to it.
        setLightMode(data.value(QStringLiteral("Mode")).toInt(), false);
        setLightSwitch(data.value(QStringLiteral("ONOFF")).toInt() != 0, false);
        setCurrentIndex(row);
        // The abilities come from the row's entry, while the values are asked for by the id the
        // station gave, which can differ when the row is the fallback.
        showEntry(entryAt(row), modelId);
    } else if (m_lightType == HeadsetZone) {
        setCurrentIndex(row);
        // In the headset zone these three ids count as light off. The abilities below are fixed,
        // not taken from the profile entry.
        setLightOff(modelId == 0 || modelId == 1 || modelId == 4 ? 1 : 0);
        setHasSpeed(true);
        setHasChangeableColor(true);
        setHasBrightness(false);
        setGradientType(0);
        setBrightness(0);
        setSpeed(data.value(QStringLiteral("Speed")).toInt());
        setLatestColor(colorText(data.value(QStringLiteral("R")).toInt(), data.value(QStringLiteral("G")).toInt(),
                                 data.value(QStringLiteral("B")).toInt()));
    }
}

bool STLightingManager::writtenSinceRead() const
{
    // The station answers in the order it was asked: a read asked before a
    // parameter write of the page that has been made since answers what the
    // station kept before that write, and the page shows what was written.
    return m_readAfterWrites != m_parameterWrites;
}

void STLightingManager::onGetDgLightModelInfo(QVariantMap map)
{
    // Checked before the answer's success, so an outdated read that failed shows no error either.
    if (writtenSinceRead())
        return;
    if (!succeeded(map)) {
        showError(QStringLiteral("Failed to get current lighting effect"));
        return;
    }
    const QVariantMap data = map.value(DataMap).toMap();
    setBrightness(data.value(QStringLiteral("Brightness")).toInt());
    setSpeed(data.value(QStringLiteral("Speed")).toInt());
    // A mode with a fixed colour is shown as black whatever the station sends. The flag comes from
    // showEntry, which sets it before asking for this read.
    setLatestColor(m_hasChangeableColor
                       ? colorText(data.value(QStringLiteral("R")).toInt(), data.value(QStringLiteral("G")).toInt(),
                                   data.value(QStringLiteral("B")).toInt())
                       : QStringLiteral("#000000"));
}

// The single-LED counterpart of onGetDgLightModelInfo: one brightness and two colours, the start
// in R1, G1, B1 and the end in R2, G2, B2. The speed is not touched, as showEntry has already set
// it to 0.
void STLightingManager::onGetDgSingleLightModelInfo(QVariantMap map)
{
    if (writtenSinceRead())
        return;
    if (!succeeded(map)) {
        showError(QStringLiteral("Failed to get current Singlelighting effect"));
        return;
    }
    const QVariantMap data = map.value(DataMap).toMap();
    setBrightness(data.value(QStringLiteral("Brightness")).toInt());
    if (m_hasChangeableColor) {
        setStartColor(colorText(data.value(QStringLiteral("R1")).toInt(), data.value(QStringLiteral("G1")).toInt(),
                                data.value(QStringLiteral("B1")).toInt()));
        setEndColor(colorText(data.value(QStringLiteral("R2")).toInt(), data.value(QStringLiteral("G2")).toInt(),
                              data.value(QStringLiteral("B2")).toInt()));
    } else {
        setLatestColor(QStringLiteral("#000000"));
    }
}

// ---- writes

void STLightingManager::colorOf(const QString& text, int* r, int* g, int* b) const
{
    // A text that is no colour gives 0, 0, 0 and is therefore written as black; "#FF8000" gives
    // 255, 128, 0.
    const QColor color(text);
    *r = color.isValid() ? color.red() : 0;
    *g = color.isValid() ? color.green() : 0;
    *b = color.isValid() ? color.blue() : 0;
}

// The values on the page as a write for the strip or the nameplate. The mode's id comes from the
// entry and is not its row number.
QVariantMap STLightingManager::parameterMap(const STLightEntry& entry) const
{
    int r = 0, g = 0, b = 0;
    colorOf(m_latestColor, &r, &g, &b);
    return {{QStringLiteral("ID"), entry.index},
            {QStringLiteral("Brightness"), m_brightness},
            {QStringLiteral("Speed"), m_speed},
            {QStringLiteral("R"), r},
            {QStringLiteral("G"), g},
            {QStringLiteral("B"), b}};
}

// The headset's write has no brightness and names the mode "ModelID" where parameterMap uses "ID";
// the two maps cannot stand in for each other.
QVariantMap STLightingManager::headsetParameters(int modelId) const
{
    int r = 0, g = 0, b = 0;
    colorOf(m_latestColor, &r, &g, &b);
    return {{QStringLiteral("ModelID"), modelId},
            {QStringLiteral("Speed"), m_speed},
            {QStringLiteral("R"), r},
            {QStringLiteral("G"), g},
            {QStringLiteral("B"), b}};
}

// Writes the mode in this row to the station and moves the page to it once the station has
// accepted. In the nameplate zone too, the id comes from the strip entry at the same position.
void STLightingManager::switchLightMode(int index)
{
    if (index < 0 || index >= m_stripEntries.size() || !m_device)
        return;
    // When waits() takes the call, nothing more happens here. The stored lambda repeats the whole
    // method, so the range check, the zone and the sync setting are evaluated anew at that time.
    if (m_writes.waits([this, index] { switchLightMode(index); }))
        return;
    // The entry and the zone are copied because the callback needs them as they were when the
    // write was asked for, and the user may change the zone meanwhile.
    const STLightEntry entry = m_stripEntries.at(index);
    const int zone = m_lightType;
    std::function<bool(BaseDevice*)> exchange;
    if (zone == StripZone || zone == NameplateZone) {
        // The exchange captures plain values and not the manager, so it depends on no member that
        // could change before it runs.
        exchange = [zone, sync = m_backlightSync, id = entry.index](BaseDevice* device) {
            return writeZones(device, zone, sync, [id](BaseDevice* target, bool strip) {
                return strip ? target->changeDgCurLightModel(id) : target->changeDgLogoCurLightModel(id);
            });
        };
    } else if (zone == HeadsetZone) {
        // The headset has no separate call for the mode: its id goes out together with the speed
        // and colour on the page.
        const QVariantMap params = headsetParameters(entry.index);
        exchange = [params](BaseDevice* device) { return device->updateLightModelInfo(params); };
    } else {
        return;
    }
    m_writes.write(
        m_device, std::move(exchange),
        [this, zone, index, entry](bool ok) {
            if (!ok)
                return;
            // A zone the user has left since: the read of the zone shown follows it.
            if (m_lightType != zone)
                return;
            if (zone != HeadsetZone) {
                // The new mode brings values of its own, so showEntry reads them from the station,
                // and the previous mode's do not stay on show.
                setCurrentIndex(index);
                showEntry(&entry, entry.index);
                return;
            }
            // Off is recognised by the entry's text as the profile spells it. A profile that names
            // the mode otherwise would leave lightOff at 0 here.
            setLightOff(entry.text == QLatin1String("Off") ? 1 : 0);
            setHasSpeed(entry.hasSpeed);
            setHasBrightness(entry.hasBrightness);
            setHasChangeableColor(entry.hasChangeableColor);
            setCurrentIndex(index);
        },
        QStringLiteral("Failed to switch lighting effect"));
}

// Sends the page's current colour, brightness and speed for the selected mode. The page already
// shows them, so only a refusal needs any action afterwards.
void STLightingManager::updateCurrentLightMode()
{
    const STLightEntry* current = entryAt(m_currentIndex);
    if (!current || !m_device)
        return;
    if (m_writes.waits([this] { updateCurrentLightMode(); }))
        return;
    const STLightEntry entry = *current;
    const int zone = m_lightType;
    int r = 0, g = 0, b = 0;
    colorOf(m_latestColor, &r, &g, &b);
    std::function<bool(BaseDevice*)> exchange;
    QString failure = tr("Failed to update current lighting effect");
    // A single-LED mode is written one LED at a time: m_latestColor goes to LED 15 when
    // m_endColorSet is true, otherwise to LED 0. This write carries no speed and is not repeated
    // for the other zone.
    if ((zone == StripZone || zone == NameplateZone) && isGradientModel(m_deviceName)
        && entry.gradientType == SingleLedGradient) {
        const QVariantMap params{{QStringLiteral("ID"), entry.index},
                                 {QStringLiteral("LED_NUM"), m_endColorSet ? LastLed : FirstLed},
                                 {QStringLiteral("R"), r},
                                 {QStringLiteral("G"), g},
                                 {QStringLiteral("B"), b},
                                 {QStringLiteral("Brightness"), m_brightness}};
        exchange = [params](BaseDevice* device) { return device->updateSingleDgLightModeInfo(params); };
        failure = tr("Failed to update current Singlelighting effect");
    } else if (zone == StripZone || zone == NameplateZone) {
        const QVariantMap params = parameterMap(entry);
        const bool sync = m_backlightSync;
        exchange = [zone, sync, params](BaseDevice* device) {
            return writeZones(device, zone, sync, [params](BaseDevice* target, bool strip) {
                return strip ? target->updateDgLightModeInfo(params) : target->updateDgLogoLightModeInfo(params);
            });
        };
    } else if (zone == HeadsetZone) {
        const QVariantMap params = headsetParameters(entry.index);
        exchange = [params](BaseDevice* device) { return device->updateLightModelInfo(params); };
    } else {
        return;
    }
    // Counted before the write is handed over, so the answer of a read asked for earlier is
    // dropped from now on. The count is not taken back on a refusal: showEntry then notes the new
    // count, and its fresh read is accepted.
    ++m_parameterWrites;
    m_writes.write(
        m_device, std::move(exchange),
        [this, zone, entry](bool ok) {
            // After a change of zone the controls belong to another zone, and reading this entry
            // back would put the wrong values on them.
            if (!ok && m_lightType == zone)
                showDeviceValues(entry);
        },
        failure);
}

// The headset's values come with its current mode, so that zone asks for the mode again; the other
// zones read the entry's values through showEntry.
void STLightingManager::showDeviceValues(const STLightEntry& entry)
{
    // The page has already taken the user's colour, brightness or speed: the
    // device's own values are read back so that the controls return to them.
    if (m_lightType == HeadsetZone)
        emit emitGetDgCurLightModel(m_lightType);
    else
        showEntry(&entry, entry.index);
}

// Toggles the sync. Only switching it on sends anything, because writeOtherZone returns at once
// while the sync is off.
void STLightingManager::writeBacklightSync()
{
    setBacklightSync(!m_backlightSync);
    writeOtherZone();
}

// Copies the mode and values of the zone on show to the other one. The headset zone has no
// counterpart and is left out.
void STLightingManager::writeOtherZone()
{
    if (!m_backlightSync || !isSyncModel(m_deviceName) || !m_device)
        return;
    if (m_writes.waits([this] { writeOtherZone(); }))
        return;
    // Looked up after the wait, so a repeated call copies the mode that is selected then.
    const STLightEntry* current = entryAt(m_currentIndex);
    if (!current || (m_lightType != StripZone && m_lightType != NameplateZone))
        return;
    const int id = current->index;
    const QVariantMap params = parameterMap(*current);
    // The target is the opposite of the zone shown: from the strip to the nameplate, or from the
    // nameplate to the strip.
    const bool toNameplate = m_lightType == StripZone;
    m_writes.write(
        m_device,
        [toNameplate, id, params](BaseDevice* device) {
            // The mode goes first and its values second. Both calls are made even if the first is
            // refused, and the write counts as done only when both succeed.
            const bool modeOk = toNameplate ? device->changeDgLogoCurLightModel(id) : device->changeDgCurLightModel(id);
            const bool paramsOk = toNameplate ? device->updateDgLogoLightModeInfo(params)
                                              : device->updateDgLightModeInfo(params);
            return modeOk && paramsOk;
        },
        [](bool) {}, tr("Failed to synchronized lighting effect"));
}

// With `flag` false the value comes from the station and is only stored. With true it is the
// user's choice: it is written first, and the property changes only when the station accepts.
void STLightingManager::setLightSwitch(bool newLightSwitch, bool flag)
{
    if (!flag) {
        assign(m_lightSwitch, newLightSwitch, &STLightingManager::lightSwitchChanged);
        return;
    }
    if (m_writes.waits([this, newLightSwitch] { setLightSwitch(newLightSwitch, true); }))
        return;
    const QVariantMap onOff{{QStringLiteral("ONOFF"), newLightSwitch ? 1 : 0}};
    m_writes.write(
        m_device, [onOff](BaseDevice* device) { return device->setDgLightModeOnOffInfo(onOff); },
        [this, newLightSwitch](bool ok) {
            if (!ok) {
                // The switch the user toggled returns to the state the station keeps.
                emit lightSwitchChanged();
                return;
            }
            showPrompt(QStringLiteral("normal"), newLightSwitch ? tr("Light strip turned on successfully")
                                                                : tr("Light strip turned off successfully"));
            assign(m_lightSwitch, newLightSwitch, &STLightingManager::lightSwitchChanged);
        },
        tr("Failed to set newLightSwitch"));
}

// Works like setLightSwitch, with `flag` telling a user's change from a value read. The number is
// the station's "Mode" value and not a row of the mode list, which switchLightMode handles.
void STLightingManager::setLightMode(int newLightMode, bool flag)
{
    if (!flag) {
        assign(m_lightMode, newLightMode, &STLightingManager::lightModeChanged);
        return;
    }
    if (m_writes.waits([this, newLightMode] { setLightMode(newLightMode, true); }))
        return;
    const QVariantMap mode{{QStringLiteral("Mode"), newLightMode}};
    m_writes.write(
        m_device, [mode](BaseDevice* device) { return device->setDgChargeLightModeInfo(mode); },
        [this, newLightMode](bool ok) {
            if (!ok) {
                // The stored value has not changed; the signal makes a bound control read it again
                // and drop the refused choice.
                emit lightModeChanged();
                return;
            }
            assign(m_lightMode, newLightMode, &STLightingManager::lightModeChanged);
        },
        tr("Failed to set newLightMode"));
}

void STLightingManager::showError(const QString& text)
{
    showPrompt(QStringLiteral("error"), text);
}

void STLightingManager::showPrompt(const QString& state, const QString& text)
{
    if (m_prompt)
        m_prompt->showPrompt(state, text, PromptMs);
}

// ---- properties

LightModeModel* STLightingManager::lightModeModel() const
{
    return m_model;
}

// Changes the name only. A profile already loaded stays, while the model checks use the new name
// from then on.
void STLightingManager::setDeviceName(const QString& value)
{
    assign(m_deviceName, value, &STLightingManager::deviceNameChanged);
}
void STLightingManager::setCurrentIndex(int value)
{
    assign(m_currentIndex, value, &STLightingManager::currentIndexChanged);
}
// While the strip is on show its colour is also kept in a property of its own, which then holds
// the strip's last colour when another zone is shown. This depends on m_lightType being set before
// the zone's values arrive.
void STLightingManager::setLatestColor(const QString& value)
{
    assign(m_latestColor, value, &STLightingManager::latestColorChanged);
    if (m_lightType == StripZone)
        setLightStripLatestColor(value);
}
void STLightingManager::setLightStripLatestColor(const QString& value)
{
    assign(m_lightStripLatestColor, value, &STLightingManager::lightStripLatestColorChanged);
}
void STLightingManager::setHasSpeed(bool value)
{
    assign(m_hasSpeed, value, &STLightingManager::hasSpeedChanged);
}
void STLightingManager::setHasBrightness(bool value)
{
    assign(m_hasBrightness, value, &STLightingManager::hasBrightnessChanged);
}
// Mirrored for the strip in the same way as the colour, so the strip's value outlasts a change of
// zone.
void STLightingManager::setHasChangeableColor(bool value)
{
    assign(m_hasChangeableColor, value, &STLightingManager::hasChangeableColorChanged);
    if (m_lightType == StripZone)
        setLightStripHasChangeableColor(value);
}
void STLightingManager::setLightStripHasChangeableColor(bool value)
{
    assign(m_lightStripHasChangeableColor, value, &STLightingManager::lightStripHasChangeableColorChanged);
}
// Stores the value for the page; it reaches the station with the next updateCurrentLightMode, mode
// switch of the headset or copy to the other zone.
void STLightingManager::setSpeed(int value)
{
    assign(m_speed, value, &STLightingManager::speedChanged);
}
void STLightingManager::setBrightness(int value)
{
    assign(m_brightness, value, &STLightingManager::brightnessChanged);
}
void STLightingManager::setLightOff(int value)
{
    assign(m_lightOff, value, &STLightingManager::lightOffChanged);
}
// Chooses the LED that the next single-LED write goes to, and so which end of the gradient takes
// m_latestColor.
void STLightingManager::setEndColorSet(bool value)
{
    assign(m_endColorSet, value, &STLightingManager::endColorSetChanged);
}
// The start and end colours are for display, filled from the single-LED answer. Writes take their
// colour from m_latestColor.
void STLightingManager::setStartColor(const QString& value)
{
    assign(m_startColor, value, &STLightingManager::startColorChanged);
}
void STLightingManager::setEndColor(const QString& value)
{
    assign(m_endColor, value, &STLightingManager::endColorChanged);
}
void STLightingManager::setImgWidth(int value)
{
    assign(m_imgWidth, value, &STLightingManager::imgWidthChanged);
}
void STLightingManager::setImgHeight(int value)
{
    assign(m_imgHeight, value, &STLightingManager::imgHeightChanged);
}
// Stores the setting without writing to the station; writeBacklightSync is the way that also
// copies the lighting.
void STLightingManager::setBacklightSync(bool value)
{
    assign(m_backlightSync, value, &STLightingManager::backlightSyncChanged);
}
// Besides being shown, the value decides in showEntry which kind of read is asked for. The strip's
// is mirrored like its colour.
void STLightingManager::setGradientType(int value)
{
    assign(m_gradientType, value, &STLightingManager::gradientTypeChanged);
    if (m_lightType == StripZone)
        setLightStripGradientType(value);
}
void STLightingManager::setLightStripGradientType(int value)
{
    assign(m_lightStripGradientType, value, &STLightingManager::lightStripGradientTypeChanged);
}
void STLightingManager::setHasNameplate(bool value)
{
    assign(m_hasNameplate, value, &STLightingManager::hasNameplateChanged);
}
// Changes the zone alone. The caller has to rebuild the rows and ask for the zone's mode, as
// switchLightType does.
void STLightingManager::setLightType(int value)
{
    assign(m_lightType, value, &STLightingManager::lightTypeChanged);
}
