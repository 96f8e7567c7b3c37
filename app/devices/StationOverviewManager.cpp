#include "StationOverviewManager.h"

#include "BaseDevice.h"
#include "OverviewModel.h"
#include "StationConfigStore.h"
#include "VariantMaps.h"

#include <QCoreApplication>

using namespace VariantMaps;

namespace {

QString percentText(const QVariantMap& data, const char* key)
{
    return QString::number(data.value(QString::fromLatin1(key)).toInt()) + QLatin1Char('%');
}

QString trStation(const QString& text)
{
    const QByteArray source = text.toUtf8();
    return QCoreApplication::translate("StationOverviewManager", source.constData());
}

// The stations whose page shows neither the nameplate nor the screen section.
bool isPlainStation(const QString& name)
{
    return name == QLatin1String("U5 PLUS") || name == QLatin1String("U6 PLUS");
}

} // namespace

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
    if (m_configs)
        disconnect(m_configs, nullptr, this, nullptr);
    m_configs = store;
    if (m_configs)
        connect(m_configs, &StationConfigStore::configKnown, this, &StationOverviewManager::onConfigKnown);
}

void StationOverviewManager::setDevice(BaseDevice* device)
{
    clearModels();
    m_device = device;
    m_awaitingConfig = false;
    if (!m_device)
        return;
    initBasicInfo();
    // This station has no lights or screen of its own to describe.
    if (m_deviceName == QLatin1String("NQR6"))
        return;
    initLightStripInfo();
    if (!m_configs) {
        initConfiguredInfo(m_device->getBaseStationConfig());
        return;
    }
    if (m_configs->isKnown(m_device)) {
        initConfiguredInfo(m_configs->config(m_device));
        return;
    }
    // The screen or the nameplate follow once the station's answer is in.
    m_awaitingConfig = true;
    m_configs->read(m_device);
}

void StationOverviewManager::onConfigKnown(BaseDevice* station)
{
    if (!m_awaitingConfig || !station || station != m_device)
        return;
    m_awaitingConfig = false;
    initConfiguredInfo(m_configs->config(station));
}

void StationOverviewManager::initConfiguredInfo(const QVariantMap& config)
{
    if (config.value(QStringLiteral("code")).toInt() == 0) {
        initScreenInfo();
    } else if (dataMapOf(config).value(QStringLiteral("isScreen")).toBool()) {
        setHasNameplate(false);
        initScreenInfo();
    } else {
        setHasNameplate(true);
        // These two stations have no nameplate light either.
        if (isPlainStation(m_deviceName))
            setHasNameplate(false);
    }
    if (m_hasNameplate)
        initNameplateLightInfo();
}

void StationOverviewManager::clearModels()
{
    for (OverviewModel* model : {basicModel(), lightStripModel(), nameplateLightModel(), screenModel()}) {
        if (model)
            model->clear();
    }
}

bool StationOverviewManager::holdsScreen() const
{
    // The device API's name reads the other way round: true means the screen object exists.
    return m_device && m_device->isBaseScreenNull();
}

void StationOverviewManager::initBasicInfo()
{
    const QVariantMap info = m_device->getDeviceInfo();
    const QString oldName = info.value(QStringLiteral("OldName")).toString();
    setDeviceName(info.contains(QStringLiteral("OldName")) && !oldName.isEmpty()
                      ? oldName
                      : info.value(QStringLiteral("DeviceName")).toString());
    m_deviceType = info.value(QStringLiteral("DeviceType")).toInt();
    m_chipType = info.value(QStringLiteral("ChipType")).toInt();
    const QString connection = trStation(
        info.value(QStringLiteral("ConnectType")).toString().replace(QLatin1Char('w'), QLatin1Char('W')));

    QVariantMap source = info;
    if (m_chipType == 2)
        source = m_device->getBaseStandVersion();
    else if (m_chipType == 6 || m_chipType == 9 || m_chipType == 11)
        source = m_device->getDgFWVersion();
    const QString mainVersion = dataMapOf(source).value(QStringLiteral("Version")).toString();
    const QString secondVersion = dataMapOf(source).value(QStringLiteral("VersionSec")).toString();
    QString screenVersion;
    if (holdsScreen())
        screenVersion = dataMapOf(m_device->getScreenVersion()).value(QStringLiteral("Version")).toString();

    QString firmware = mainVersion;
    if (!secondVersion.isEmpty())
        firmware += QStringLiteral(" - ") + secondVersion;
    if (!screenVersion.isEmpty())
        firmware += QStringLiteral(" - ") + screenVersion;

    if (!m_basicModel)
        return;
    m_basicModel->append(tr("Model"), m_deviceName, QString(), QString());
    m_basicModel->append(tr("Connection type"), connection, QString(), QString());
    m_basicModel->append(tr("Station firmware version"), firmware, QString(), QString());
}

void StationOverviewManager::initScreenInfo()
{
    // A station without a screen object has nobody to answer the screen's
    // queries, so its screen section stays empty.
    if (!holdsScreen() || !m_screenModel)
        return;
    const int brightness = m_device->getScreenLight();
    const int images = m_device->getImageName().value(QStringLiteral("DataList")).toList().size();
    m_screenModel->append(tr("Screen brightness"), QString::number(brightness), QString(), QString());
    m_screenModel->append(tr("Number of images"), QString::number(images), QString(), QString());
}

void StationOverviewManager::loadLightModeTable()
{
    m_lightModes = LightModeTable::load(m_deviceName, QStringLiteral("lightMode"));
}

void StationOverviewManager::loadNameplateLightModeTable()
{
    m_nameplateLightModes = LightModeTable::load(m_deviceName, QStringLiteral("NameplateLightMode"));
}

void StationOverviewManager::initLightStripInfo()
{
    loadLightModeTable();
    const QVariantMap current = dataMapOf(m_device->getDgCurLightModel());
    const int modeId = current.value(QStringLiteral("ModelID")).toInt();
    const LightModeEntry mode = LightModeTable::entry(m_lightModes, modeId);
    const QString kind = current.value(QStringLiteral("Mode")).toInt() != 0 ? tr("Atmosphere light")
                                                                            : tr("Charging light");
    const QString onOff = current.value(QStringLiteral("ONOFF")).toInt() == 1 ? tr("ON") : tr("OFF");
    const QVariantMap details = dataMapOf(m_device->getDgLightModelInfo(modeId));

    if (!m_lightStripModel)
        return;
    m_lightStripModel->append(tr("Lighting"), onOff, QString(), QString());
    m_lightStripModel->append(tr("Lighting effect"), trStation(mode.text), QString(), QString());
    if (m_deviceType != 4)
        m_lightStripModel->append(tr("Charging status"), kind, QString(), QString());
    if (mode.hasSpeed)
        m_lightStripModel->append(tr("Speed"), percentText(details, "Speed"), QString(), QString());
    if (mode.hasBrightness)
        m_lightStripModel->append(tr("Brightness"), percentText(details, "Brightness"), QString(), QString());
}

void StationOverviewManager::initNameplateLightInfo()
{
    loadNameplateLightModeTable();
    const int modeId = dataMapOf(m_device->getDgLogoCurLightModel()).value(QStringLiteral("ModelID")).toInt();
    const LightModeEntry mode = LightModeTable::entry(m_nameplateLightModes, modeId);
    const QVariantMap details = dataMapOf(m_device->getDgLogoLightModelInfo(modeId));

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
