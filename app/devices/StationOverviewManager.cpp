/*
 * Fills the four models of the station tab from one round of questions. setDevice starts the
 * exchange, readStation collects the answers into a map on the worker, and show spreads that map
 * over the models on this object's side. The map is the sole link between the two halves: which
 * keys it holds decides which sections are filled. The device name must be set before the light
 * sections, because their mode tables are loaded by it.
 */
#include "StationOverviewManager.h"

#include "BaseDevice.h"
#include "OverviewModel.h"
#include "DeviceRequestQueue.h"
#include "ReadDataHandler.h"
#include "StationConfigStore.h"
#include "VariantMaps.h"

#include <QCoreApplication>

using namespace VariantMaps;

namespace {

QString percentText(const QVariantMap& data, const char* key)
{
    // A missing or non-numeric value reads as 0, so the row shows "0%"; a value of 40 shows "40%".
    return QString::number(data.value(QString::fromLatin1(key)).toInt()) + QLatin1Char('%');
}

QString trStation(const QString& text)
{
    // The text is known only at run time, so it is looked up under this class's name as context; a
    // text with no translation comes back unchanged.
    const QByteArray source = text.toUtf8();
    return QCoreApplication::translate("StationOverviewManager", source.constData());
}

// The stations whose page shows neither the nameplate nor the screen section.
bool isPlainStation(const QString& name)
{
    return name == QLatin1String("U5 PLUS") || name == QLatin1String("U6 PLUS");
}

// The name the tab shows: the station's old name when it has one.
QString stationName(const QVariantMap& info)
{
    const QString oldName = info.value(QStringLiteral("OldName")).toString();
    return info.contains(QStringLiteral("OldName")) && !oldName.isEmpty()
        ? oldName
        : info.value(QStringLiteral("DeviceName")).toString();
}

// The configuration says the station shows its screen part (a failed query
// shows the screen part too, as the station's page does).
bool showsScreen(const QVariantMap& config)
{
    return config.value(QStringLiteral("code")).toInt() == 0
        || dataMapOf(config).value(QStringLiteral("isScreen")).toBool();
}
} // namespace

// The default models are children of this object. A setter may put another model in their place,
// which is why they are held by guarded pointers; a replaced default stays a child until this
// object goes.
StationOverviewManager::StationOverviewManager(QObject* parent)
    : QObject(parent)
    , m_basicModel(new OverviewModel(this))
    , m_lightStripModel(new OverviewModel(this))
    , m_nameplateLightModel(new OverviewModel(this))
    , m_screenModel(new OverviewModel(this))
{
}

StationOverviewManager::~StationOverviewManager() = default;

void StationOverviewManager::setConfigStore(StationConfigStore* store)
{
    m_configs = store;
}

void StationOverviewManager::setRequestQueue(DeviceRequestQueue* queue)
{
    m_queue = queue;
}

bool StationOverviewManager::reading() const
{
    return m_reading;
}

void StationOverviewManager::setReading(bool reading)
{
    if (m_reading == reading)
        return;
    m_reading = reading;
    emit readingChanged();
}

void StationOverviewManager::setDevice(BaseDevice* device)
{
    // Cleared before the new answers are asked, so the previous station's rows do not stand under
    // the new one while the reading lasts.
    clearModels();
    m_device = device;
    // Counted for a null device too, so an answer still on its way is dropped then as well. The
    // number is needed beside the pointer: with station A set, then B, then A again, the first
    // answer carries 1 while m_asked is 3, though the pointer matches.
    const int asked = ++m_asked;
    if (!m_device) {
        // The callback of a dropped answer returns before it clears the flag, so it is cleared
        // here.
        setReading(false);
        return;
    }
    // The store is consulted here and its answer copied into the closure, so the worker does not
    // touch the store.
    const bool configKnown = m_configs && m_configs->isKnown(device);
    const QVariantMap config = configKnown ? m_configs->config(device) : QVariantMap();
    const QPointer<BaseDevice> station(device);
    auto ask = [configKnown, config](BaseDevice* listed) {
        return QVariant(readStation(listed, configKnown, config));
    };
    auto done = [this, station, asked](const QVariant& answer) {
        if (asked != m_asked || !station || station != m_device)
            return;
        setReading(false);
        // An exchange that did not run (the station gone, the queue dropped) shows nothing.
        if (answer.isValid())
            show(answer.toMap());
    };
    // Set before the exchange: without a worker the callback can run within the call below, and
    // setting the flag afterwards would leave it true.
    setReading(true);
    ReadDataHandler::runListedExchangeOn(m_queue ? m_queue->reader() : nullptr, device, this, ask, done);
}

// Static, so that code running on the worker cannot reach the manager's fields; what it needs
// comes in as arguments and what it learns goes out in the map. A key that is absent has a meaning
// for show(): without "strip" it stops after the basic facts, and without "screenLight" the screen
// section stays empty.
QVariantMap StationOverviewManager::readStation(BaseDevice* device, bool configKnown, const QVariantMap& known)
{
    QVariantMap answers;
    const QVariantMap info = device->getDeviceInfo();
    const QString name = stationName(info);
    answers.insert(QStringLiteral("info"), info);
    const int chipType = info.value(QStringLiteral("ChipType")).toInt();
    // The chip type decides which query yields the versions. For the remaining types no further
    // query is made and the device information itself stands in, so showBasicInfo can treat the
    // three cases alike.
    if (chipType == 2)
        answers.insert(QStringLiteral("versions"), device->getBaseStandVersion());
    else if (chipType == 6 || chipType == 9 || chipType == 11)
        answers.insert(QStringLiteral("versions"), device->getDgFWVersion());
    else
        answers.insert(QStringLiteral("versions"), info);
    // The device API's name reads the other way round: true means the screen
    // object exists, the only case in which the screen may be asked anything.
    const bool holdsScreen = device->isBaseScreenNull();
    if (holdsScreen)
        answers.insert(QStringLiteral("screenVersion"), device->getScreenVersion());
    // This station has no lights or screen of its own to describe.
    if (name == QLatin1String("NQR6"))
        return answers;

    // Two steps, because the details are asked by the ModelID that the first answer names; if that
    // is missing, mode 0 is asked.
    const QVariantMap current = dataMapOf(device->getDgCurLightModel());
    answers.insert(QStringLiteral("strip"), current);
    answers.insert(QStringLiteral("stripDetails"),
                   dataMapOf(device->getDgLightModelInfo(current.value(QStringLiteral("ModelID")).toInt())));

    const QVariantMap config = configKnown ? known : device->getBaseStationConfig();
    answers.insert(QStringLiteral("config"), config);
    // Tells show() that this configuration is fresh from the station and may be handed to the
    // store.
    if (!configKnown)
        answers.insert(QStringLiteral("configAsked"), true);
    // Screen and nameplate exclude each other. A configuration with code 0 takes the screen
    // branch, so the nameplate is not asked after a failed query; a plain station without a screen
    // is asked for neither.
    if (showsScreen(config)) {
        if (holdsScreen) {
            answers.insert(QStringLiteral("screenLight"), device->getScreenLight());
            answers.insert(QStringLiteral("images"),
                           device->getImageName().value(QStringLiteral("DataList")).toList().size());
        }
    } else if (!isPlainStation(name)) {
        const int modeId = dataMapOf(device->getDgLogoCurLightModel()).value(QStringLiteral("ModelID")).toInt();
        answers.insert(QStringLiteral("nameplateMode"), modeId);
        answers.insert(QStringLiteral("nameplateDetails"), dataMapOf(device->getDgLogoLightModelInfo(modeId)));
    }
    return answers;
}

void StationOverviewManager::show(const QVariantMap& answers)
{
    // Has to come first: it sets m_deviceName, which the light mode tables and the plain-station
    // test below depend on.
    showBasicInfo(answers);
    if (!answers.contains(QStringLiteral("strip")))
        return;
    showLightStripInfo(answers);
    const QVariantMap config = answers.value(QStringLiteral("config")).toMap();
    // The store keeps an answer asked here, for the station's page and its menu.
    if (answers.value(QStringLiteral("configAsked")).toBool() && m_configs && !m_configs->isKnown(m_device))
        m_configs->store(m_device, config);
    if (config.value(QStringLiteral("code")).toInt() == 0) {
        showScreenInfo(answers);
    } else if (dataMapOf(config).value(QStringLiteral("isScreen")).toBool()) {
        setHasNameplate(false);
        showScreenInfo(answers);
    } else {
        // These two stations have no nameplate light either.
        setHasNameplate(!isPlainStation(m_deviceName));
    }
    if (m_hasNameplate)
        showNameplateLightInfo(answers);
}

void StationOverviewManager::clearModels()
{
    // The pointers are guarded, so a model that was deleted elsewhere, or set to null, is passed
    // over.
    for (OverviewModel* model : {basicModel(), lightStripModel(), nameplateLightModel(), screenModel()}) {
        if (model)
            model->clear();
    }
}

void StationOverviewManager::showBasicInfo(const QVariantMap& answers)
{
    const QVariantMap info = answers.value(QStringLiteral("info")).toMap();
    setDeviceName(stationName(info));
    // The w is made a capital before the lookup, so "wireless" is looked up as "Wireless"; the
    // replacement applies to each w in the text, not just the first.
    const QString connection = trStation(
        info.value(QStringLiteral("ConnectType")).toString().replace(QLatin1Char('w'), QLatin1Char('W')));
    const QVariantMap versions = dataMapOf(answers.value(QStringLiteral("versions")).toMap());
    const QString mainVersion = versions.value(QStringLiteral("Version")).toString();
    const QString secondVersion = versions.value(QStringLiteral("VersionSec")).toString();
    const QString screenVersion
        = dataMapOf(answers.value(QStringLiteral("screenVersion")).toMap()).value(QStringLiteral("Version")).toString();

    // Parts that are empty leave no dash behind: "1.02", "2.00" and "3.1" give "1.02 - 2.00 -
    // 3.1", while without a second version the result is "1.02 - 3.1".
    QString firmware = mainVersion;
    if (!secondVersion.isEmpty())
        firmware += QStringLiteral(" - ") + secondVersion;
    if (!screenVersion.isEmpty())
        firmware += QStringLiteral(" - ") + screenVersion;

    // Tested after the name is set, since the other sections need the name even when there is no
    // basic model to fill.
    if (!m_basicModel)
        return;
    m_basicModel->append(tr("Model"), m_deviceName, QString(), QString());
    m_basicModel->append(tr("Connection type"), connection, QString(), QString());
    m_basicModel->append(tr("Station firmware version"), firmware, QString(), QString());
}

void StationOverviewManager::showScreenInfo(const QVariantMap& answers)
{
    // A station without a screen object has nobody to answer the screen's
    // queries, so its screen section stays empty.
    if (!answers.contains(QStringLiteral("screenLight")) || !m_screenModel)
        return;
    m_screenModel->append(tr("Screen brightness"), QString::number(answers.value(QStringLiteral("screenLight")).toInt()),
                          QString(), QString());
    // The number is the length of the image list, which readStation already reduced to a count.
    m_screenModel->append(tr("Number of images"), QString::number(answers.value(QStringLiteral("images")).toInt()),
                          QString(), QString());
}

void StationOverviewManager::showLightStripInfo(const QVariantMap& answers)
{
    // The answer carries just a mode number; the table loaded for this station's name supplies the
    // text and tells whether the mode has a speed and a brightness.
    m_lightModes = LightModeTable::load(m_deviceName, QStringLiteral("lightMode"));
    const QVariantMap current = answers.value(QStringLiteral("strip")).toMap();
    const LightModeEntry mode = LightModeTable::entry(m_lightModes, current.value(QStringLiteral("ModelID")).toInt());
    const QString kind = current.value(QStringLiteral("Mode")).toInt() != 0 ? tr("Atmosphere light")
                                                                            : tr("Charging light");
    const QString onOff = current.value(QStringLiteral("ONOFF")).toInt() == 1 ? tr("ON") : tr("OFF");
    const QVariantMap details = answers.value(QStringLiteral("stripDetails")).toMap();
    const int deviceType = answers.value(QStringLiteral("info")).toMap().value(QStringLiteral("DeviceType")).toInt();

    if (!m_lightStripModel)
        return;
    m_lightStripModel->append(tr("Lighting"), onOff, QString(), QString());
    m_lightStripModel->append(tr("Lighting effect"), trStation(mode.text), QString(), QString());
    // Device type 4 gets no charging row.
    if (deviceType != 4)
        m_lightStripModel->append(tr("Charging status"), kind, QString(), QString());
    // The table decides whether the row appears, not the answer, so a mode with speed whose
    // details lack the value shows "0%".
    if (mode.hasSpeed)
        m_lightStripModel->append(tr("Speed"), percentText(details, "Speed"), QString(), QString());
    if (mode.hasBrightness)
        m_lightStripModel->append(tr("Brightness"), percentText(details, "Brightness"), QString(), QString());
}

void StationOverviewManager::showNameplateLightInfo(const QVariantMap& answers)
{
    // Same scheme as the light strip, but with a table of its own, because mode numbers are looked
    // up separately for the nameplate.
    m_nameplateLightModes = LightModeTable::load(m_deviceName, QStringLiteral("NameplateLightMode"));
    const LightModeEntry mode
        = LightModeTable::entry(m_nameplateLightModes, answers.value(QStringLiteral("nameplateMode")).toInt());
    const QVariantMap details = answers.value(QStringLiteral("nameplateDetails")).toMap();

    if (!m_nameplateLightModel)
        return;
    m_nameplateLightModel->append(tr("Lighting effect"), trStation(mode.text), QString(), QString());
    if (mode.hasSpeed)
        m_nameplateLightModel->append(tr("Speed"), percentText(details, "Speed"), QString(), QString());
    if (mode.hasBrightness)
        m_nameplateLightModel->append(tr("Brightness"), percentText(details, "Brightness"), QString(), QString());
}

QString StationOverviewManager::deviceName() const
{
    return m_deviceName;
}

void StationOverviewManager::setDeviceName(const QString& name)
{
    if (m_deviceName == name)
        return;
    m_deviceName = name;
    emit deviceNameChanged();
}

bool StationOverviewManager::hasNameplate() const
{
    return m_hasNameplate;
}

void StationOverviewManager::setHasNameplate(bool hasNameplate)
{
    if (m_hasNameplate == hasNameplate)
        return;
    m_hasNameplate = hasNameplate;
    emit hasNameplateChanged();
}

// Writes one getter and setter pair for each model property. The setter does nothing for the
// pointer already held, and it does not fill a new model: rows arrive with the next answers shown.
// The getter returns null once the model has been destroyed.
#define STATION_MODEL_PROPERTY(getter, setter, member, signal)                                                        \
    OverviewModel* StationOverviewManager::getter() const { return member; }                                           \
    void StationOverviewManager::setter(OverviewModel* model)                                                          \
    {                                                                                                                  \
        if (member == model)                                                                                           \
            return;                                                                                                    \
        member = model;                                                                                                \
        emit signal();                                                                                                 \
    }

STATION_MODEL_PROPERTY(basicModel, setBasicModel, m_basicModel, basicModelChanged)
STATION_MODEL_PROPERTY(lightStripModel, setLightStripModel, m_lightStripModel, lightStripModelChanged)
STATION_MODEL_PROPERTY(screenModel, setScreenModel, m_screenModel, screenModelChanged)
STATION_MODEL_PROPERTY(nameplateLightModel, setNameplateLightModel, m_nameplateLightModel, nameplateLightModelChanged)

#undef STATION_MODEL_PROPERTY
