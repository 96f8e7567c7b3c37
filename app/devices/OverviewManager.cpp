/*
 * Fills the row models of the overview from what a device answers and from the app's own settings.
 * setDevice empties the models and then either reads the device directly or, when the request
 * queue has a reader, lets a temporary second manager do the same reading there. That manager's
 * rows travel back as plain variants, and showRowsRead copies them into the models shown. The
 * loaders rely on device name, type, chip and key tables that readDeviceRows sets up before it
 * calls them. Failures are counted as well as signalled, so that those of the temporary manager
 * can be signalled again by the one shown.
 */
#include "OverviewManager.h"

#include "AppConstants.h"
#include "BaseDevice.h"
#include "DeviceProfile.h"
#include "DeviceRequestQueue.h"
#include "LinuxPointerSettings.h"
#include "MQuickView.h"
#include "NameMapping.h"
#include "OverviewModel.h"
#include "ReadDataHandler.h"
#include "SettingsStore.h"
#include "VariantMaps.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

using namespace VariantMaps;

namespace {

// Chip types whose mice report the rate of the link in use under "ReturnRate".
bool reportsSingleRate(int chipType)
{
    return chipType == 3 || chipType == 4 || chipType == 6 || chipType == 9 || chipType == 10
        || chipType == 11 || chipType == 17;
}

// Models of those chip families that still report per-link rates.
bool reportsPerLinkRates(const QString& name)
{
    // Whole names are compared, so a longer name that merely begins with "KX9PRO" does not match
    // unless it is listed too.
    return name == QLatin1String("KX9PRO") || name == QLatin1String("KX9PRO MINI")
        || name == QLatin1String("KX9AIR LITE") || name == QLatin1String("Y300PRO")
        || name == QLatin1String("LW760 NL");
}

// Used twice in loadParameterRows, once to decide whether the mode name is asked for and once
// whether its row is appended, which keeps the two in step. Chip 10 is in the single-rate list but
// not in this one.
bool hasPerformanceMode(int chipType)
{
    return chipType == 3 || chipType == 4 || chipType == 6 || chipType == 9 || chipType == 11 || chipType == 17;
}

// These chips are a subset of those with a performance mode: chips 4 and 9 show a mode row but no
// protocol row.
bool hasProtocolChoice(int chipType)
{
    return chipType == 3 || chipType == 6 || chipType == 11 || chipType == 17;
}

// The chip families without a lift-off distance setting.
bool hasNoLiftOff(int chipType)
{
    return chipType == 7 || chipType == 10;
}

// A result without "DataList" gives an empty list, so a loop over it does not run.
QVariantList dataList(const QVariantMap& result)
{
    return result.value(QStringLiteral("DataList")).toList();
}

// "wired" reads "Wired", "wireless" reads "Wireless".
QString connectionText(const QVariantMap& info)
{
    // Callers compare with the capitalised words, so the raw value has to pass through here before
    // a test against "Wired" or "Wireless".
    return info.value(QStringLiteral("ConnectType")).toString().replace(QLatin1Char('w'), QLatin1Char('W'));
}

// Runs through the whole list without stopping, so of two configurations with the same ID the
// later one gives the name. No match gives an empty name.
QString configurationName(const QVariantList& configs, int id)
{
    QString name;
    for (const QVariant& config : configs) {
        const QVariantMap entry = config.toMap();
        if (entry.value(QStringLiteral("ID")).toInt() == id)
            name = entry.value(QStringLiteral("Name")).toString();
    }
    return name;
}

} // namespace

// The models are children of this manager and are deleted with it. A pointerSettings passed in is
// not owned and has to outlive the manager.
OverviewManager::OverviewManager(MQuickView* view, QObject* parent, PointerSettings* pointerSettings)
    : QObject(parent)
    , m_view(view)
    , m_basicModel(new OverviewModel(this))
    , m_underSwitchLightModel(new OverviewModel(this))
    , m_sideLightModel(new OverviewModel(this))
    , m_decorativeLightModel(new OverviewModel(this))
    , m_chargingLightModel(new OverviewModel(this))
    , m_remapModel(new OverviewModel(this))
    , m_oledSettingsModel(new OverviewModel(this))
    , m_dpiModel(new OverviewModel(this))
    , m_parameterModel(new OverviewModel(this))
    , m_softwareSettingsModel(new OverviewModel(this))
    , m_nameMappingFlag(AppConstants::AppMarket)
    , m_nameMapping(new NameMapping(m_nameMappingFlag))
    , m_pointerSettings(pointerSettings)
{
    // Settings are created here only when none were passed. The temporary reader in setDevice is
    // given the window's pointer and therefore creates none.
    if (!m_pointerSettings) {
        m_ownPointerSettings = std::make_unique<LinuxPointerSettings>();
        m_pointerSettings = m_ownPointerSettings.get();
    }
}

OverviewManager::~OverviewManager()
{
    // The models go with their parent, but the name mapping was created without one and has to be
    // deleted by hand.
    delete m_nameMapping;
}

// Shows another device, or nothing for null. The models are cleared first, because the loaders
// append and would otherwise add to the previous device's rows.
void OverviewManager::setDevice(BaseDevice* device)
{
    clearModels();
    m_device = device;
    // Each call takes a new number. If device A was asked as 1 and device B as 2, A's late answer
    // finds m_asked at 2 and is dropped.
    const int asked = ++m_asked;
    if (!m_device) {
        setReading(false);
        return;
    }
    // Read here, before any work is handed over, because the reader receives both values as plain
    // numbers.
    m_pointerSpeed = m_pointerSettings->pointerSpeed();
    m_wheelLines = m_pointerSettings->wheelScrollLines();
    ReadDataHandler* worker = m_queue ? m_queue->reader() : nullptr;
    if (!worker) {
        readDeviceRows();
        loadSoftwareSettingsRows();
        return;
    }
    // The reader asks the device on the worker and fills models of its own there;
    // the window's thread takes its rows. It never reads the pointer settings.
    PointerSettings* pointer = m_pointerSettings;
    // Local copies let the lambda capture values, so it does not reach into this manager while it
    // runs on the worker.
    const int speed = m_pointerSpeed;
    const int lines = m_wheelLines;
    auto ask = [pointer, speed, lines](BaseDevice* listed) {
        // This manager exists only for the exchange. Its models are destroyed when the lambda
        // returns, which is why rowsRead hands back values and not model pointers.
        OverviewManager reader(nullptr, nullptr, pointer);
        reader.m_device = listed;
        reader.m_pointerSpeed = speed;
        reader.m_wheelLines = lines;
        reader.readDeviceRows();
        return reader.rowsRead();
    };
    // Turns null if the device is destroyed while the exchange is pending, so done can tell that
    // without touching the device.
    const QPointer<BaseDevice> shown(device);
    auto done = [this, shown, asked](const QVariant& answer) {
        // The newer setDevice has already cleared the models, so an outdated answer let through
        // here would mix in the old device's rows and append the software settings twice.
        if (asked != m_asked || !shown || shown != m_device)
            return;
        setReading(false);
        // An exchange that did not run (the device gone, the queue dropped) shows nothing of the device.
        if (answer.isValid())
            showRowsRead(answer);
        loadSoftwareSettingsRows();
    };
    // Set before the exchange is handed over, so that done is what ends the reading state, however
    // soon it is called.
    setReading(true);
    worker->runListedExchange(device, this, ask, done);
}

// Asks the device and fills the device models of the manager it is called on. Needs a non-null
// m_device, and m_pointerSpeed and m_wheelLines already set, since loadParameterRows shows them.
void OverviewManager::readDeviceRows()
{
    // Read with the rows, where they are read: the window's manager of a worker never needs it.
    if (m_keyCodeTable.isEmpty())
        m_keyCodeTable = KeyBoardDataHandler::loadKeyCodeTable({{QStringLiteral("country"), QStringLiteral("standard")}});
    // Name, type and chip come first: the profile lookups use the name, and the loaders choose by
    // type and chip which questions to ask.
    const QVariantMap info = m_device->getDeviceInfo();
    setDeviceName(info.value(QStringLiteral("DeviceName")).toString());
    m_deviceType = info.value(QStringLiteral("DeviceType")).toInt();
    setChipType(info.value(QStringLiteral("ChipType")).toInt());
    // The layout has to be there before loadRemapRows, which takes its key numbers and factory
    // functions from it. loadMouseLayout in turn needs the key-code table loaded above.
    if (m_deviceType == 0)
        m_keyboardConfig = KeyBoardDataHandler::loadConfigInfo(m_deviceName);
    else if (m_deviceType == 1)
        loadMouseLayout();

    // The loaders check the device type themselves and return at once when it is not theirs, so
    // one list serves mice and keyboards. One that fails does not keep the next from running.
    loadBasicRows();
    loadUnderSwitchLightRows();
    loadSideLightRows();
    loadDecorativeLightRows();
    loadChargingLightRows();
    loadRemapRows();
    loadDpiRows();
    loadParameterRows();
}

// This order is the contract between rowsRead and showRowsRead: section i belongs to model i on
// both sides. The software settings model is left out because its rows are not read from the
// device.
QVector<OverviewModel*> OverviewManager::deviceModels() const
{
    return {basicModel(),  underSwitchLightModel(), sideLightModel(), decorativeLightModel(), chargingLightModel(),
            remapModel(), oledSettingsModel(),     dpiModel(),       parameterModel()};
}

// Packs the rows into variants that hold no pointer to a model, so they stay valid after this
// manager is gone.
QVariant OverviewManager::rowsRead() const
{
    QVariantList sections;
    for (OverviewModel* model : deviceModels()) {
        QVariantList rows;
        // A null model still gives an empty section, so the sections after it keep their
        // positions.
        for (const OverviewRow& row : model ? model->rows() : QVector<OverviewRow>())
            rows.append(QStringList{row.key, row.value, row.state, row.url});
        // The explicit QVariant keeps the rows together as one element. Appending the list itself
        // would pick the overload that joins lists, and the section borders would be lost.
        sections.append(QVariant(rows));
    }
    return QVariantMap{{QStringLiteral("deviceName"), m_deviceName},
                       {QStringLiteral("deviceType"), m_deviceType},
                       {QStringLiteral("chipType"), m_chipType},
                       {QStringLiteral("failures"), m_failures},
                       {QStringLiteral("sections"), sections}};
}

// The counterpart of rowsRead, run on the manager that is shown. It takes over the facts about the
// device as well as the rows, so the property signals are emitted here too.
void OverviewManager::showRowsRead(const QVariant& read)
{
    const QVariantMap answers = read.toMap();
    setDeviceName(answers.value(QStringLiteral("deviceName")).toString());
    m_deviceType = answers.value(QStringLiteral("deviceType")).toInt();
    setChipType(answers.value(QStringLiteral("chipType")).toInt());
    const QVariantList sections = answers.value(QStringLiteral("sections")).toList();
    const QVector<OverviewModel*> models = deviceModels();
    for (int i = 0; i < models.size() && i < sections.size(); ++i) {
        QVector<OverviewRow> rows;
        for (const QVariant& row : sections.at(i).toList()) {
            const QStringList parts = row.toStringList();
            // value(i) gives an empty string for a missing part, so a short row is still usable.
            rows.append({parts.value(0), parts.value(1), parts.value(2), parts.value(3)});
        }
        // setDevice has already cleared the models, so an empty section needs no call.
        if (models.at(i) && !rows.isEmpty())
            models.at(i)->setRows(rows);
    }
    // The reader's own signals went out from a temporary object, so each failure it counted is
    // signalled once more from here: 2 failures give 2 signals.
    for (int i = answers.value(QStringLiteral("failures")).toInt(); i > 0; --i)
        emit errorOccured();
}

// Takes effect with the next setDevice. Without a queue, or with one that has no reader, setDevice
// reads the device directly before it returns.
void OverviewManager::setRequestQueue(DeviceRequestQueue* queue)
{
    m_queue = queue;
}

bool OverviewManager::reading() const
{
    return m_reading;
}

void OverviewManager::setReading(bool reading)
{
    // Repeated calls with the same state stay silent, so the signal marks real changes only.
    if (m_reading == reading)
        return;
    m_reading = reading;
    emit readingChanged();
}

void OverviewManager::clearModels()
{
    for (OverviewModel* model : {basicModel(), underSwitchLightModel(), sideLightModel(), decorativeLightModel(),
                                 chargingLightModel(), remapModel(), oledSettingsModel(), dpiModel(),
                                 parameterModel(), softwareSettingsModel()}) {
        // The setters accept null, so a model may be absent.
        if (model)
            model->clear();
    }
}

// Records a failed answer. The count is what rowsRead carries over to the shown manager; the
// signal serves a manager that reads directly. A null failText is counted and signalled but not
// logged.
void OverviewManager::fail(const char* failText)
{
    if (failText)
        qDebug().noquote() << failText;
    ++m_failures;
    emit errorOccured();
}

// Translates a text known only at run time, such as a device's configuration name, in the context
// of this class. A text without a translation comes back unchanged.
QString OverviewManager::trValue(const QString& text)
{
    const QByteArray source = text.toUtf8();
    return QCoreApplication::translate("OverviewManager", source.constData());
}

bool OverviewManager::isLightingKeyboard() const
{
    // Matches a part of the name, so variants with a prefix or suffix count as well. These
    // keyboards get the basic and under-switch rows.
    return m_deviceName.contains(QLatin1String("Y700diy")) || m_deviceName.contains(QLatin1String("H83 Air"));
}

bool OverviewManager::isY700diy() const
{
    // The narrower test: only these keyboards get side, decorative and charging light rows, while
    // an "H83 Air" does not.
    return m_deviceName.contains(QLatin1String("Y700diy"));
}

// Maps the device's rate index to text: 0 gives 125Hz and 3 gives 1000Hz. An index outside 0 to 6
// gives an empty string, which loadParameterRows uses to detect an unusable scan rate.
QString OverviewManager::pollingRateText(int index)
{
    static const char* const rates[] = {"125Hz", "250Hz", "500Hz", "1000Hz", "2000Hz", "4000Hz", "8000Hz"};
    if (index < 0 || index >= int(sizeof rates / sizeof rates[0]))
        return QString();
    return QString::fromLatin1(rates[index]);
}

// ---- Basic facts ----------------------------------------------------------

void OverviewManager::loadBasicRows()
{
    if (!m_device || !basicModel())
        return;
    // A keyboard that isLightingKeyboard does not accept gets no basic rows and is not asked for
    // them.
    if (m_deviceType == 1)
        loadMouseBasicRows();
    else if (m_deviceType == 0 && isLightingKeyboard())
        loadKeyboardBasicRows();
}

void OverviewManager::loadMouseBasicRows()
{
    // The required answers are collected before the first row is appended. A failure on the way
    // therefore leaves the section empty and not half filled.
    const QVariantMap config = m_device->getDefaultConfig();
    if (!hasNonZeroCode(config))
        return fail("getDefaultConfig error!");
    const int configId = dataMapOf(config).value(QStringLiteral("ID")).toInt();
    const QVariantMap configs = m_device->getConfigInfo();
    if (!hasNonZeroCode(configs))
        return fail(nullptr);
    const QString configName = configurationName(dataList(configs), configId);

    const QVariantMap info = m_device->getDeviceInfo();
    QString connection = connectionText(info);
    const int chip = info.value(QStringLiteral("ChipType")).toInt();
    const int oldDeviceType = info.value(QStringLiteral("OldDeviceType")).toInt();
    // These two old device types are shown as wireless whatever "ConnectType" says, which also
    // brings in the receiver's version row.
    if (oldDeviceType == 5 || oldDeviceType == 6)
        connection = QStringLiteral("Wireless");
    const bool wireless = connection == QLatin1String("Wireless");

    const QVariantMap firmware = m_device->getFWVersion();
    if (!hasNonZeroCode(firmware))
        return fail("getFWVersion error!");
    const QVariantMap version = dataMapOf(firmware);
    QString mouseVersion = version.value(QStringLiteral("Version")).toString();
    // Chip 6 answers with two versions. With Version 1.0 and VersionSec 2.0 a wired mouse shows
    // "1.0-2.0" and a wireless one only "2.0".
    if (chip == 6) {
        mouseVersion = wireless ? version.value(QStringLiteral("VersionSec")).toString()
                                : mouseVersion + QLatin1Char('-') + version.value(QStringLiteral("VersionSec")).toString();
    }
    QString dongleVersion;
    if (wireless) {
        // An unanswered receiver version is no failure of the overview.
        const QVariantMap dongle = dataMapOf(m_device->getDgFWVersion());
        dongleVersion = dongle.value(QStringLiteral("Version")).toString();
        // Chip 6 receivers also have two parts, and here both are shown, joined with a dash.
        if (chip == 6)
            dongleVersion += QLatin1Char('-') + dongle.value(QStringLiteral("VersionSec")).toString();
    }

    OverviewModel* model = basicModel();
    model->append(tr("Model"), m_nameMapping->getDisplayName(m_deviceName), QString(), QString());
    model->append(tr("Configuration"), trValue(configName), QString(), QString());
    model->append(tr("Connection type"), trValue(connection), QString(), QString());
    model->append(tr("Mouse firmware version"), mouseVersion, QString(), QString());
    // A wired mouse gets no receiver row at all, where the keyboard section always has one.
    if (wireless)
        model->append(tr("Dongle firmware version"), dongleVersion, QString(), QString());
}

void OverviewManager::loadKeyboardBasicRows()
{
    // As for the mouse, everything is asked before anything is appended, so one failed answer
    // leaves no rows.
    const QVariantMap config = m_device->getDefaultConfig();
    if (!hasNonZeroCode(config))
        return fail("getDefaultConfig error!");
    // Keyboards give the current configuration under "ConfigID", where mice use "ID"; the list of
    // configurations uses "ID" for both.
    const int configId = dataMapOf(config).value(QStringLiteral("ConfigID")).toInt();
    const QVariantMap configs = m_device->getConfigInfo();
    if (!hasNonZeroCode(configs))
        return fail("getConfigInfo error!");
    const QString configName = configurationName(dataList(configs), configId);
    const QString connection = connectionText(m_device->getDeviceInfo());

    const QVariantMap firmware = m_device->getFWVersion();
    if (!hasNonZeroCode(firmware))
        return fail("getFWVersion error!");
    const QString keyboardVersion = dataMapOf(firmware).value(QStringLiteral("Version")).toString();
    // This answer is not checked: a receiver that does not reply leaves an empty version, and the
    // other rows still appear.
    const QString dongleVersion = dataMapOf(m_device->getDgFWVersion()).value(QStringLiteral("Version")).toString();

    const QVariantMap winLock = m_device->getWinLock();
    if (!hasNonZeroCode(winLock))
        return fail("getWinLock error!");
    const QString winLockText =
        dataMapOf(winLock).value(QStringLiteral("State")).toInt() != 0 ? QStringLiteral("On") : QStringLiteral("Off");

    const QVariantMap sleep = m_device->getSleepTime();
    if (!hasNonZeroCode(sleep))
        return fail("getSleepTime error!");
    const QString sleepText = QString::number(dataMapOf(sleep).value(QStringLiteral("SleepTime")).toInt())
        + QStringLiteral("min");

    const QVariantMap rate = m_device->getReturnRate();
    if (!hasNonZeroCode(rate))
        return fail("getReturnRate error!");
    // Keyboards report one rate per link, so the connection decides which is shown; a text other
    // than "Wired" counts as wireless.
    const QString rateKey =
        connection == QLatin1String("Wired") ? QStringLiteral("WiredReturnRate") : QStringLiteral("WirelessReturnRate");
    const QString rateText = pollingRateText(dataMapOf(rate).value(rateKey).toInt());

    OverviewModel* model = basicModel();
    model->append(tr("Model"), m_nameMapping->getDisplayName(m_deviceName), QString(), QString());
    model->append(tr("Configuration"), trValue(configName), QString(), QString());
    model->append(tr("Connection type"), trValue(connection), QString(), QString());
    model->append(tr("Keyboard firmware version"), keyboardVersion, QString(), QString());
    model->append(tr("Dongle firmware version"), dongleVersion, QString(), QString());
    model->append(tr("Win lock"), trValue(winLockText), QString(), QString());
    model->append(tr("Wireless sleep time"), sleepText, QString(), QString());
    model->append(tr("Polling rate"), rateText, QString(), QString());
}

// ---- Software settings ----------------------------------------------------

void OverviewManager::loadSoftwareSettingsRows()
{
    // Appends without clearing, so it relies on the clearing in setDevice and on being called once
    // for each device shown.
    if (!m_softwareSettingsModel)
        return;
    SettingsStore* store = m_view ? m_view->configEngine() : nullptr;
    // Without a view or its settings store a null JSON value comes back. Its text is empty, so the
    // window mode then reads "Automatic" and the other settings have no value.
    auto value = [store](const char* key) {
        return store ? store->getValue(QString::fromLatin1(key), true) : QJsonValue();
    };
    // The flag is stored as the text "true", not as a JSON boolean.
    const bool userSize = value("IsUserControlSize").toString() == QLatin1String("true");
    const QJsonValue scaleValue = value("UserScale");
    const double scale = scaleValue.isDouble() ? scaleValue.toDouble() : 0.0;
    // The scale is a factor and is shown as a percentage number: 1.25 reads "Manual 125". A scale
    // that is not a JSON number counts as 0.
    const QString windowMode = userSize ? tr("Manual") + QLatin1Char(' ') + QString::number(100.0 * scale, 'g', 6)
                                        : tr("Automatic");

    m_softwareSettingsModel->append(tr("Current version"), AppConstants::AppVersion, QString(), QString());
    m_softwareSettingsModel->append(tr("Window mode"), windowMode, QString(), QString());
    m_softwareSettingsModel->append(tr("Automatic startup"), trValue(value("StartUpAuto").toString()), QString(),
                                    QString());
    m_softwareSettingsModel->append(tr("Notification"), trValue(value("PopWindow").toString()), QString(), QString());
}

// ---- DPI ------------------------------------------------------------------

void OverviewManager::loadDpiRows()
{
    if (!m_device || m_deviceType != 1 || !m_dpiModel)
        return;
    const QVariantMap result = m_device->getDPIListInfo();
    if (!hasNonZeroCode(result))
        return fail("getDPIListInfo error!");
    const QVariantMap data = dataMapOf(result);
    const int size = data.value(QStringLiteral("Size")).toInt();
    const int level = data.value(QStringLiteral("CurDpiGear")).toInt();
    const QVariantList xs = data.value(QStringLiteral("DPIListX")).toList();
    const QVariantList ys = data.value(QStringLiteral("DPIListY")).toList();
    QString current;
    // A table shorter than its level count shows no current level.
    if (level >= 1 && level <= size && level <= xs.size() && level <= ys.size()) {
        // Gears count from 1 and the lists from 0. Gear 2 of 400, 800 shows "800"; if the Y list
        // has 1600 there, it shows "800(x), 1600(y)".
        const int x = xs.at(level - 1).toInt();
        const int y = ys.at(level - 1).toInt();
        current = x == y ? QString::number(x) : QStringLiteral("%1(x), %2(y)").arg(x).arg(y);
    }
    // Both rows are appended even when the gear is out of range; the second then has an empty
    // value.
    m_dpiModel->append(tr("Number of gears"), QString::number(size), QString(), QString());
    m_dpiModel->append(tr("Current gear"), current, QString(), QString());
}

// ---- Sensor and link parameters -------------------------------------------

void OverviewManager::loadParameterRows()
{
    // Works in stages. Some models are finished after the polling rate and return early with a few
    // rows; the others go through further questions, and their rows are appended only after the
    // last answer has passed.
    if (!m_device || m_deviceType != 1 || !m_parameterModel)
        return;
    // Pointer speed and wheel lines come from the desktop, not from the mouse, and were stored by
    // setDevice beforehand.
    const QString pointerSpeed = QString::number(m_pointerSpeed);
    const int lines = m_wheelLines;
    // A line count of -1 means that one wheel step scrolls a page; 3 reads "Scroll 3 lines".
    const QString rollerSpeed =
        lines == -1 ? tr("Scroll one page") : tr("Scroll ") + QString::number(lines) + tr(" lines");

    const QString connection = connectionText(m_device->getDeviceInfo());
    const QVariantMap rate = m_device->getReturnRate();
    if (!hasNonZeroCode(rate))
        return fail("getReturnRate error!");
    QString rateKey;
    // The listed models overrule their chip family: a chip 3 "KX9PRO" on a cable reads
    // "WiredReturnRate", while another chip 3 mouse reads "ReturnRate". Chips outside the family
    // use the per-link keys.
    if (reportsSingleRate(m_chipType) && !reportsPerLinkRates(m_deviceName))
        rateKey = QStringLiteral("ReturnRate");
    else
        rateKey = connection == QLatin1String("Wired") ? QStringLiteral("WiredReturnRate")
                                                       : QStringLiteral("WirelessReturnRate");
    const QString rateText = pollingRateText(dataMapOf(rate).value(rateKey).toInt());

    // Names containing "LW" get three rows. Returning here also spares the device the questions
    // below.
    if (m_deviceName.contains(QLatin1String("LW"))) {
        m_parameterModel->append(tr("Polling rate"), rateText, QString(), QString());
        m_parameterModel->append(tr("Pointer speed"), pointerSpeed, QString(), QString());
        m_parameterModel->append(tr("Roller speed"), rollerSpeed, QString(), QString());
        return;
    }
    // Chip 13 shows the polling rate alone and is not asked anything further.
    if (m_chipType == 13) {
        m_parameterModel->append(tr("Polling rate"), rateText, QString(), QString());
        return;
    }

    QString keyScanRate = pollingRateText(m_device->getKeyScanRate());
    // An index that pollingRateText does not know falls back to 1000Hz, so this row is never
    // empty.
    if (keyScanRate.isEmpty())
        keyScanRate = QStringLiteral("1000Hz");

    const QVariantMap sleep = m_device->getSleepTime();
    if (!hasNonZeroCode(sleep))
        return fail("getSleepTime error!");
    const int sleepMinutes = dataMapOf(sleep).value(QStringLiteral("SleepTime")).toInt();
    // 255 stands for no sleep and reads "Close"; other values are minutes, so 10 reads "10min".
    const QString sleepText = sleepMinutes == 255 ? tr("Close") : QString::number(sleepMinutes) + QStringLiteral("min");

    QString modeName;
    // Asked only on chips that get the row below; on the others modeName stays empty and unused.
    if (hasPerformanceMode(m_chipType))
        modeName = m_device->getCurPerformanceModeName();
    QString protocol;
    // A send package type of 0 is the turbo protocol, and any other value is the initial one.
    if (hasProtocolChoice(m_chipType))
        protocol = m_device->getSendPackageType() != 0 ? QStringLiteral("Initial protocol")
                                                       : QStringLiteral("Efficient protocol turbo");

    const QVariantMap rf = m_device->getRFStrengthenSwitch();
    if (!hasNonZeroCode(rf))
        return fail("getRFStrengthenSwitch error!");
    const QString rfText = dataMapOf(rf).value(QStringLiteral("RFSwitchState")).toInt() == 0 ? tr("Adative")
                                                                                           : tr("Maximum RF");

    const QVariantMap parameters = m_device->getParameterListInfo();
    if (!hasNonZeroCode(parameters))
        return fail("getParameterListInfo error!");
    const QVariantMap p = dataMapOf(parameters);
    // Captures p by reference, which holds because the lambda is used only within this method. A
    // missing switch reads as 0 and so as off.
    auto onOff = [&p, this](const char* key) {
        return p.value(QString::fromLatin1(key)).toInt() != 0 ? tr("true") : tr("false");
    };
    const QString motionSync = onOff("MotionSync");
    const QString linear = onOff("Linear");
    const QString ripple = onOff("Ripple");
    const QString glassOver = onOff("GlassOver");
    const QString pressDelay = p.value(QStringLiteral("BtnPressDelay")).toString();
    const QString liftDelay = p.value(QStringLiteral("BtnLiftDelay")).toString();
    // The low byte is a signed angle: 250 reads -6.
    const QString sensorAngle = QString::number(int(qint8(quint8(p.value(QStringLiteral("SensorAngle")).toInt() & 0xFF))));
    const int silentHeight = p.value(QStringLiteral("SilentHeight")).toInt();

    QString liftOff;
    // Chips 7 and 10 are not asked for their heights, so a missing answer cannot fail the section
    // for them; the row stays with an empty value.
    if (!hasNoLiftOff(m_chipType)) {
        const QVariantMap support = m_device->getSupportParameterInfo();
        if (!hasNonZeroCode(support))
            return fail("getSupportParameterInfo error!");
        const QVariantList heights = dataMapOf(support).value(QStringLiteral("silentHeightList")).toList();
        // SilentHeight is a position in the list of supported heights, not a length. With the list
        // 1, 2 the value 1 reads "2mm", and a position outside the list leaves the text empty.
        if (silentHeight >= 0 && silentHeight < heights.size())
            liftOff = heights.at(silentHeight).toString() + QStringLiteral("mm");
        // For these two models position 0 is shown as 0.7mm whatever the list says, so this has to
        // come after the lookup.
        if (silentHeight == 0
            && (m_deviceName == QLatin1String("KX1Air MAX HSDM") || m_deviceName == QLatin1String("KX1PRO MAX HSDM")))
            liftOff = QStringLiteral("0.7mm");
    }

    // No question follows from here on, so the rows appear together. The conditional rows repeat
    // the chip tests used when asking.
    OverviewModel* model = m_parameterModel;
    model->append(tr("Polling rate"), rateText, QString(), QString());
    if (hasPerformanceMode(m_chipType))
        model->append(tr("Mode"), modeName, QString(), QString());
    if (hasProtocolChoice(m_chipType))
        model->append(tr("Communication\nprotocol"), protocol, QString(), QString());
    model->append(tr("Key scan rate"), keyScanRate, QString(), QString());
    model->append(tr("RF strategy"), rfText, QString(), QString());
    model->append(tr("Motion sync"), motionSync, QString(), QString());
    model->append(tr("Linear correction"), linear, QString(), QString());
    model->append(tr("Ripple correction"), ripple, QString(), QString());
    model->append(tr("Lift-off distance(mm)"), liftOff, QString(), QString());
    model->append(tr("Buttons press debounce delay"), pressDelay, QString(), QString());
    model->append(tr("Buttons lift debounce delay"), liftDelay, QString(), QString());
    model->append(tr("Glass track technology"), glassOver, QString(), QString());
    model->append(tr("Sensor angle"), sensorAngle, QString(), QString());
    model->append(tr("Pointer speed"), pointerSpeed, QString(), QString());
    model->append(tr("Roller speed"), rollerSpeed, QString(), QString());
    model->append(tr("Sleep time"), sleepText, QString(), QString());
}

// ---- Tables of the device profile -----------------------------------------

void OverviewManager::loadMouseLayout()
{
    // Builds the list of buttons that loadRemapRows walks by position. It is filled from the
    // profile, with codes and short names taken from the key-code table.
    QJsonObject profile;
    // An unusable profile keeps the previous mouse's layout.
    if (!DeviceProfile::load(m_deviceName, &profile))
        return;
    const int chip = m_device ? m_device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt() : m_chipType;
    // Adds a "DIY" function if the table has none, so that a layout button with that keyword
    // resolves in the lookup below. Chip 7 uses type 50 with code 4, other chips type 52 with code
    // 0.
    if (!m_keyCodeTable.contains(QStringLiteral("DIY"))) {
        KeyCodeInfo diy;
        diy.keywords = diy.name = diy.alias = diy.tip = QStringLiteral("DIY");
        diy.type = chip == 7 ? 50 : 52;
        diy.code = chip == 7 ? 4 : 0;
        m_keyCodeTable.insert(diy.keywords, diy);
    }
    // Cleared only once the new profile has loaded, which is why the early return above can leave
    // the old layout in place.
    m_mouseLayout.clear();
    for (const QJsonValue& value : profile.value(QLatin1String("layout")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject entry = value.toObject();
        OverviewLayoutKey key;
        if (entry.contains(QLatin1String("key")))
            key.key = entry.value(QLatin1String("key")).toVariant().toInt();
        if (entry.contains(QLatin1String("keywords"))) {
            // From here 0 means that the keyword is unknown; a button without "keywords" keeps the
            // default -1 and an empty alias.
            key.code = 0;
            const auto found = m_keyCodeTable.constFind(entry.value(QLatin1String("keywords")).toString());
            if (!m_keyCodeTable.isEmpty() && found != m_keyCodeTable.constEnd()) {
                key.code = found->code;
                key.alias = found->alias;
            }
        }
        // A button is added even when its function is unknown, so it can still be asked for by its
        // number.
        m_mouseLayout.append(key);
    }
}

void OverviewManager::loadLightModes()
{
    m_lightModes = LightModeTable::load(m_deviceName, QStringLiteral("lightMode"));
}

void OverviewManager::loadSideLightModes()
{
    m_sideLightModes = LightModeTable::load(m_deviceName, QStringLiteral("sidelightMode"));
}

// ---- Lighting -------------------------------------------------------------

void OverviewManager::loadUnderSwitchLightRows()
{
    // Asks for the current mode's ID first; whether the profile's table knows it decides which of
    // the two lists is asked for the details.
    if (!m_device || m_deviceType != 0 || !isLightingKeyboard() || !m_underSwitchLightModel)
        return;
    loadLightModes();
    const QVariantMap current = m_device->getCurLightModel();
    if (!hasNonZeroCode(current))
        return fail("getCurLightModel error!");
    const int id = dataMapOf(current).value(QStringLiteral("ModelID")).toInt();
    // A miss gives the default entry, whose index -1 is what marks the mode as not built in.
    const LightModeEntry mode = LightModeTable::entry(m_lightModes, id);
    QString name;
    QString brightness;
    QString speed;
    if (mode.index == -1) {
        // Not a built-in effect: the user's own, named on the device.
        const QVariantMap custom = m_device->getCustomLightModelInfo();
        if (!hasNonZeroCode(custom))
            return fail("getCustomLightModelInfo error!");
        // Only name and brightness are taken for a custom effect, so its speed row stays empty. An
        // ID that is not in the list leaves all three values empty.
        for (const QVariant& item : dataList(custom)) {
            const QVariantMap entry = item.toMap();
            if (entry.value(QStringLiteral("ID")).toInt() == id) {
                name = entry.value(QStringLiteral("Name")).toString();
                brightness = entry.value(QStringLiteral("Brightness")).toString();
            }
        }
    } else {
        const QVariantMap trend = m_device->getTrendLightModelInfo();
        if (!hasNonZeroCode(trend))
            return fail("getTrendLightModelInfo error!");
        // Brightness and speed are the device's current values; the effect's name comes from the
        // profile, not from this list.
        for (const QVariant& item : dataList(trend)) {
            const QVariantMap entry = item.toMap();
            if (entry.value(QStringLiteral("ID")).toInt() == id) {
                brightness = entry.value(QStringLiteral("Brightness")).toString();
                speed = entry.value(QStringLiteral("Speed")).toString();
            }
        }
        name = mode.text;
    }
    m_underSwitchLightModel->append(tr("Lighting effect"), trValue(name), QString(), QString());
    m_underSwitchLightModel->append(tr("Brightness"), brightness, QString(), QString());
    m_underSwitchLightModel->append(tr("Speed"), speed, QString(), QString());
}

void OverviewManager::loadSideLightRows()
{
    // Like the under-switch section, but with the side light's own table and questions.
    if (!m_device || m_deviceType != 0 || !isY700diy() || !m_sideLightModel)
        return;
    loadSideLightModes();
    const QVariantMap current = m_device->getCurSideLightModel();
    if (!hasNonZeroCode(current))
        return fail("getCurSideLightModel error!");
    const int id = dataMapOf(current).value(QStringLiteral("ModelID")).toInt();
    QString name;
    QString brightness;
    QString speed;
    // An ID that the table lacks leads to no second question and is no failure: the three rows
    // appear with empty values.
    if (m_sideLightModes.contains(id)) {
        const QVariantMap info = m_device->getSideLightModelInfo();
        if (!hasNonZeroCode(info))
            return fail("getSideLightModelInfo error!");
        for (const QVariant& item : dataList(info)) {
            const QVariantMap entry = item.toMap();
            if (entry.value(QStringLiteral("ID")).toInt() == id) {
                brightness = entry.value(QStringLiteral("Brightness")).toString();
                speed = entry.value(QStringLiteral("Speed")).toString();
            }
        }
        name = m_sideLightModes.value(id).text;
    }
    m_sideLightModel->append(tr("Lighting effect"), trValue(name), QString(), QString());
    m_sideLightModel->append(tr("Brightness"), brightness, QString(), QString());
    m_sideLightModel->append(tr("Speed"), speed, QString(), QString());
}

void OverviewManager::loadBrightnessRow(OverviewModel* model, bool read, const QVariantMap& result,
                                        const char* failText)
{
    // read separates a device that was not asked, where nothing happens, from an answer that
    // failed, which is reported with failText. Without it, the empty map passed for an unasked
    // device would have to be told from a failed answer.
    if (!read || !model)
        return;
    if (!hasNonZeroCode(result))
        return fail(failText);
    model->append(tr("Brightness"), QString::number(dataMapOf(result).value(QStringLiteral("Brightness")).toInt()),
                  QString(), QString());
}

void OverviewManager::loadDecorativeLightRows()
{
    // The condition is worked out first because arguments are evaluated before the call: the
    // device may be null or of another kind and must not be asked then.
    const bool read = m_device && m_deviceType == 0 && isY700diy();
    loadBrightnessRow(m_decorativeLightModel, read, read ? m_device->getAtmosphereLightModelInfo() : QVariantMap(),
                      "getAtmosphereLightModelInfo error!");
}

void OverviewManager::loadChargingLightRows()
{
    // Same guard as for the decorative light, with the charging light's question.
    const bool read = m_device && m_deviceType == 0 && isY700diy();
    loadBrightnessRow(m_chargingLightModel, read, read ? m_device->getChargeLightModelInfo() : QVariantMap(),
                      "getChargeLightModelInfo error!");
}

// ---- Key mapping ----------------------------------------------------------

KeyCodeInfo OverviewManager::findCharInfo(int code, int type, int modifierCode, int stype) const
{
    // The reverse of the keyword lookup: finds a function by what the device reports. All four
    // numbers have to match, since one code can occur under several types. No match gives a
    // default entry, and the callers then work with its alias and image.
    for (const KeyCodeInfo& function : m_keyCodeTable) {
        if (function.code == code && function.type == type && function.mCode == modifierCode
            && function.stype == stype)
            return function;
    }
    return KeyCodeInfo();
}

void OverviewManager::loadRemapRows()
{
    if (!m_remapModel)
        return;
    // Clears its own model as well, so a repeated call does not double the rows.
    m_remapModel->clear();
    if (!m_device)
        return;
    // Key numbers are collected in layout order. Position k in this list, in the layout and in the
    // device's answer has to mean the same key, as the loop below relies on it.
    QVariantList keyList;
    if (m_deviceType == 0) {
        for (const KeyRect& key : qAsConst(m_keyboardConfig.keys))
            keyList.append(key.key);
    } else if (m_deviceType == 1) {
        for (const OverviewLayoutKey& key : qAsConst(m_mouseLayout))
            keyList.append(key.key);
    }
    const QVariantMap result = m_device->getKeyInfoList(keyList, 0);
    if (!hasNonZeroCode(result))
        return fail("getKeyInfoList error!");

    const QVariantList entries = dataList(result);
    // The shorter length bounds k for both lists, so a short answer lists fewer keys and a long
    // one does not read past the layout. Other device types have an empty key list, so the count
    // is 0.
    const int count = qMin(entries.size(), keyList.size());
    int counted = 0;
    for (int k = 0; k < count && counted < MaxRemapRows; ++k) {
        const QVariantMap entry = entries.at(k).toMap();
        const int keyType = entry.value(QStringLiteral("KeyType")).toInt();
        const QVariantMap keyInfo = entry.value(QStringLiteral("KeyInfo")).toMap();

        QString caption;
        // Code 0 and an empty caption remain when the key's function is not in the table.
        int factoryCode = 0;
        // A keyboard key is resolved through its name only now, while loadMouseLayout has already
        // stored alias and code for the buttons.
        if (m_deviceType == 0) {
            const auto found = m_keyCodeTable.constFind(m_keyboardConfig.keys.at(k).name);
            if (found != m_keyCodeTable.constEnd()) {
                caption = found->alias;
                factoryCode = found->code;
            }
        } else {
            caption = m_mouseLayout.at(k).alias;
            factoryCode = m_mouseLayout.at(k).code;
        }
        // The untranslated caption is kept beside rowKey, because the Fn test below compares it
        // with the plain English name.
        if (caption.isEmpty())
            caption = tr("Custom Key");
        const QString rowKey = trValue(caption);

        // The key type says which members of "KeyInfo" carry the function, so each case reads its
        // own. The third column tells "multimedia" rows, which come with an image name, from plain
        // "remap" rows.
        switch (keyType) {
        case 0: case 2: case 3: case 9: case 50: case 51: case 52: {
            const int code = keyInfo.value(QStringLiteral("KeyCode")).toInt();
            // Functions of these types are told apart by code and type alone, so modifier and
            // stype are looked up as 0.
            const KeyCodeInfo function = findCharInfo(code, keyType, 0, 0);
            // An Fn key that is still Fn is left out. The break leaves the switch, and the loop
            // goes on with the next key.
            if (caption == QLatin1String("Fn") && function.alias == QLatin1String("Fn"))
                break;
            // Profile switching gets fixed image names: 39 is the next profile and 40 the previous
            // one. The table's own image is not used for them.
            if (code == 39 || code == 40) {
                m_remapModel->append(rowKey, trValue(function.alias), QStringLiteral("multimedia"),
                                     code == 39 ? QStringLiteral("nextProfile") : QStringLiteral("previousProfile"));
                ++counted;
            } else if (code == 36) {
                const int index = keyInfo.value(QStringLiteral("Index")).toInt();
                // The index counts from 0 and the image names from 1, so index 2 gives "profile3".
                // Outside 0 to 3 there is no image name to build, and the key is not listed.
                if (index >= 0 && index <= 3) {
                    m_remapModel->append(rowKey, trValue(function.alias), QStringLiteral("multimedia"),
                                         QStringLiteral("profile%1").arg(index + 1));
                    ++counted;
                }
            } else if (function.image.isEmpty()) {
                // Aliases may hold line breaks for drawing on a key cap; they become spaces so
                // that the row stays on one line. This is done after translating, as the lookup
                // needs the exact text.
                m_remapModel->append(rowKey, trValue(function.alias).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                     QStringLiteral("remap"), QString());
                ++counted;
            } else {
                m_remapModel->append(rowKey, trValue(function.alias), QStringLiteral("multimedia"), function.image);
                ++counted;
            }
            break;
        }
        case 1: {
            // With factory code 4, a reported 4 adds no row and a reported 5 adds one. A mouse
            // button without "keywords" has factory code -1, so its codes count as changed unless
            // they are -1 too.
            const QVariantList codes = keyInfo.value(QStringLiteral("KeyCodeList")).toList();
            // A key that still does what it does out of the box is not listed.
            if (keyInfo.value(QStringLiteral("SKeyType")).toInt() == 0 && codes.size() == 1
                && codes.first().toInt() != factoryCode) {
                m_remapModel->append(rowKey, trValue(findCharInfo(codes.first().toInt(), 1, 0, 0).alias),
                                     QStringLiteral("remap"), QString());
                ++counted;
            }
            break;
        }
        case 4: {
            const QVariantList buttons = keyInfo.value(QStringLiteral("MouseKeyList")).toList();
            // The first button is read below, so an empty list has to leave here.
            if (buttons.isEmpty())
                break;
            const KeyCodeInfo function = findCharInfo(buttons.first().toInt(), 4, 0, 0);
            m_remapModel->append(rowKey, trValue(function.alias), QStringLiteral("multimedia"), function.image);
            ++counted;
            break;
        }
        case 6:
        case 7: {
            // The two wheel types keep their value under different member names, and keyType also
            // selects the matching functions in the table.
            const QString member = keyType == 6 ? QStringLiteral("VerticalRoller") : QStringLiteral("HorizontalRoller");
            const KeyCodeInfo function = findCharInfo(keyInfo.value(member).toInt(), keyType, 0, 0);
            m_remapModel->append(rowKey, trValue(function.alias), QStringLiteral("remap"), QString());
            break;
        }
        case 8:
            // A macro is shown by its number, not by a name: ID 3 reads "3(macro)".
            m_remapModel->append(rowKey,
                                 QString::number(keyInfo.value(QStringLiteral("MacroID")).toInt()) + tr("(macro)"),
                                 QStringLiteral("remap"), QString());
            ++counted;
            break;
        case 15: {
            const QVariantList keys = keyInfo.value(QStringLiteral("KeyCodeList")).toList();
            const QVariantList modifiers = keyInfo.value(QStringLiteral("ModifyKeyList")).toList();
            // One key with one modifier may be a known shortcut with a name and image of its own;
            // this is tried before the keys are spelled out.
            if (keys.size() == 1 && modifiers.size() == 1) {
                const KeyCodeInfo shortcut =
                    findCharInfo(keys.first().toInt(), 15, modifiers.first().toInt(), 0);
                if (!shortcut.alias.isEmpty()) {
                    m_remapModel->append(rowKey, trValue(shortcut.alias), QStringLiteral("multimedia"), shortcut.image);
                    // Leaves the whole switch, so the spelled-out row below is not added as well.
                    break;
                }
            }
            QString text;
            // Modifiers come before the keys, so the text reads in the usual order. Codes are
            // looked up as type 1, the ordinary keys, and one without an alias adds neither text
            // nor a plus sign.
            for (const QVariant& code : modifiers + keys) {
                const QString alias = findCharInfo(code.toInt(), 1, 0, 0).alias;
                text += trValue(alias);
                if (!alias.isEmpty())
                    text += QLatin1Char('+');
            }
            // Every alias was followed by a plus sign, so the last one is cut off: "Ctrl+C+"
            // becomes "Ctrl+C". On an empty text chop does nothing.
            text.chop(1);
            m_remapModel->append(rowKey, text, QStringLiteral("remap"), QString());
            break;
        }
        case 55: {
            // Here "Type" takes the place of the code and "SubType" that of the stype; this is the
            // one lookup with an stype of its own.
            const KeyCodeInfo function = findCharInfo(keyInfo.value(QStringLiteral("Type")).toInt(), 55, 0,
                                                              keyInfo.value(QStringLiteral("SubType")).toInt());
            m_remapModel->append(rowKey, trValue(function.alias), QStringLiteral("remap"), QString());
            break;
        }
        // Key types without a case add no row, and this is not reported as a failure.
        default:
            break;
        }
    }
}

// ---- Properties -----------------------------------------------------------

#define OVERVIEW_MODEL_PROPERTY(getter, setter, member, signal)                                                       \
    OverviewModel* OverviewManager::getter() const { return member; }                                                  \
    void OverviewManager::setter(OverviewModel* model)                                                                 \
    {                                                                                                                  \
        if (member == model)                                                                                           \
            return;                                                                                                    \
        member = model;                                                                                                \
        emit signal();                                                                                                 \
    }

// Each use defines a getter and a setter. Setting the same pointer again emits nothing. A replaced
// model is not deleted here, and the new one is not adopted, so ownership stays as it was.
OVERVIEW_MODEL_PROPERTY(basicModel, setBasicModel, m_basicModel, basicModelChanged)
OVERVIEW_MODEL_PROPERTY(underSwitchLightModel, setUnderSwitchLightModel, m_underSwitchLightModel,
                        underSwitchLightModelChanged)
OVERVIEW_MODEL_PROPERTY(sideLightModel, setSideLightModel, m_sideLightModel, sideLightModelChanged)
OVERVIEW_MODEL_PROPERTY(decorativeLightModel, setDecorativeLightModel, m_decorativeLightModel,
                        decorativeLightModelChanged)
OVERVIEW_MODEL_PROPERTY(chargingLightModel, setChargingLightModel, m_chargingLightModel, chargingLightModelChanged)
OVERVIEW_MODEL_PROPERTY(remapModel, setRemapModel, m_remapModel, remapModelChanged)
OVERVIEW_MODEL_PROPERTY(oledSettingsModel, setOledSettingsModel, m_oledSettingsModel, oledSettingsModelChanged)
OVERVIEW_MODEL_PROPERTY(dpiModel, setDpiModel, m_dpiModel, dpiModelChanged)
OVERVIEW_MODEL_PROPERTY(parameterModel, setParameterModel, m_parameterModel, parameterModelChanged)
OVERVIEW_MODEL_PROPERTY(softwareSettingsModel, setSoftwareSettingsModel, m_softwareSettingsModel,
                        softwareSettingsModelChanged)

#undef OVERVIEW_MODEL_PROPERTY

int OverviewManager::chipType() const
{
    return m_chipType;
}

// Called by readDeviceRows and showRowsRead; a second device with the same chip raises no signal.
void OverviewManager::setChipType(int chipType)
{
    if (m_chipType == chipType)
        return;
    m_chipType = chipType;
    emit chipTypeChanged();
}

QString OverviewManager::deviceName() const
{
    return m_deviceName;
}

void OverviewManager::setDeviceName(const QString& name)
{
    if (m_deviceName == name)
        return;
    // Stored before the signal, so a slot that calls deviceName() already sees the new name.
    m_deviceName = name;
    emit deviceNameChanged();
}
