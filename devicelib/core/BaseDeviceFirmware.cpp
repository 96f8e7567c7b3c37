#include "BaseDevice.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "FirmwareUpgrade.h"
#include "FirmwareUpgraderFactory.h"
#include "QueryDevice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QThread>

namespace {

constexpr int UpgradeRefused = 0;
constexpr int UpgradeStarted = 1;
const char* const StartedText = "Successfully entered firmware upgrade mode.";
const char* const UnsupportedText = "Firmware update of this chip is not supported.";
const char* const RunningText = "A firmware update is already running.";

// The device's own chip, in place of a chip type.
constexpr int OwnChipType = -1;
// How long the device takes to restart into its boot loader after the command.
constexpr int BootLoaderRestartMs = 1000;
// The lighting controllers that need the command, and their restart.
constexpr int LightBootLoaderFirstPid = 0x1801;
constexpr int LightBootLoaderLastPid = 0x1FFF;
constexpr int LightBootLoaderRestartMs = 800;
// The product ids of the nRF52 serial boot loaders' ports: by wire, and by
// radio for the NQR6 and RQM models and for the others (each with a second id).
constexpr quint16 SerialBootLoaderWiredPid = 0x3044;
constexpr quint16 SerialBootLoaderNqrPid = 0x3049;
constexpr quint16 SerialBootLoaderNqrFallbackPid = 0x3009;
constexpr quint16 SerialBootLoaderWirelessPid = 0x3003;
constexpr quint16 SerialBootLoaderWirelessFallbackPid = 0x3042;
// The SMP boot loader's serial port, and the bridge's start before the
// output collection is opened.
constexpr quint16 SmpPortVid = 0x1A86;
constexpr quint16 SmpPortPid = 0xFE0C;
constexpr int SmpBridgeStartMs = 3000;
// Chip families whose upgrader is not part of this build.
constexpr int FamilyNotBuilt = -1;

QVariantMap upgradeResult(int code, const QString& msg)
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}};
}

QVariantMap refusedWith(const QString& logText, const char* msg)
{
    qDebug().noquote() << logText;
    return upgradeResult(UpgradeRefused, QString::fromLatin1(msg));
}

QVariantMap refusedWith(const char* text)
{
    return refusedWith(QString::fromLatin1(text), text);
}

QVariantMap invalidFolder()
{
    return refusedWith(QStringLiteral("Invalid file in the directory!"),
                       "Invalid file in the directory.");
}

// What a folder rule found: the folder that holds the image, or the answer that
// refuses the package.
struct PackageFolder
{
    PackageFolder(QString folder = QString(), QVariantMap refused = QVariantMap())
        : binFolder(std::move(folder))
        , refusal(std::move(refused))
    {
    }
    QString binFolder;
    QVariantMap refusal;
    // The Realtek images by name ("stack", "app"), in place of `binFolder`.
    QMap<QString, QString> images;
    bool passed() const { return refusal.isEmpty(); }
};

PackageFolder refusedFolder(const QVariantMap& refusal)
{
    return {QString(), refusal};
}

// The regular files of a folder, hidden ones left out, in listing order.
QStringList fileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// Whether `folder` has a subfolder of exactly this name (case counts).
bool hasSubfolder(const QString& folder, const QString& name)
{
    return QDir(folder)
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)
        .contains(name, Qt::CaseSensitive);
}

// The text after the name's last dot, upper-cased; empty without a dot.
QString suffixOf(const QString& name)
{
    return QFileInfo(name).suffix().toUpper();
}

bool existsOrRefuse(const QString& folder, QVariantMap* refusal)
{
    if (!folder.isEmpty() && QDir(folder).exists())
        return true;
    *refusal = refusedWith(QStringLiteral("File directory does not exist! \"%1\"").arg(folder),
                           "File directory does not exist.");
    return false;
}

// One image directly in the folder, or the files of one subfolder.
struct ImageRule
{
    ImageRule(QStringList accepted = {}, QString folderName = QStringLiteral("app"),
              int folderFiles = 1, QStringList folderSuffixes = {})
        : suffixes(std::move(accepted))
        , subfolder(std::move(folderName))
        , subfolderFiles(folderFiles)
        , subfolderSuffixes(std::move(folderSuffixes))
    {
    }
    QStringList suffixes;
    QString subfolder;
    // How many files the subfolder holds, and their suffixes (empty: `suffixes`).
    int subfolderFiles;
    QStringList subfolderSuffixes;
};

PackageFolder singleImage(const QString& folder, const ImageRule& rule)
{
    const QStringList files = fileNames(folder);
    if (files.size() == 1) {
        if (!rule.suffixes.contains(suffixOf(files.first())))
            return refusedFolder(refusedWith("Invalid file."));
        return {folder, {}};
    }
    if (!hasSubfolder(folder, rule.subfolder))
        return refusedFolder(invalidFolder());
    const QString inner = QDir(folder).filePath(rule.subfolder);
    const QStringList innerFiles = fileNames(inner);
    if (innerFiles.size() != rule.subfolderFiles)
        return refusedFolder(refusedWith("There are multiple files in the directory."));
    const QStringList& accepted =
        rule.subfolderSuffixes.isEmpty() ? rule.suffixes : rule.subfolderSuffixes;
    for (const QString& name : innerFiles) {
        if (!accepted.contains(suffixOf(name)))
            return refusedFolder(refusedWith("Invalid file."));
    }
    return {inner, {}};
}

// Two files in the folder or in its "transparent" subfolder, the first listed a
// BIN image.
PackageFolder imagePair(const QString& folder)
{
    QString source = folder;
    QStringList files = fileNames(folder);
    if (files.size() != 2) {
        const QString subfolder = QStringLiteral("transparent");
        if (!hasSubfolder(folder, subfolder))
            return refusedFolder(invalidFolder());
        source = QDir(folder).filePath(subfolder);
        files = fileNames(source);
        if (files.size() != 2)
            return refusedFolder(refusedWith("There are multiple files in the directory."));
    }
    if (suffixOf(files.first()) != QLatin1String("BIN"))
        return refusedFolder(refusedWith("Invalid file."));
    return {source, {}};
}

int fotCount(const QString& folder)
{
    int count = 0;
    for (const QString& name : fileNames(folder))
        count += suffixOf(name) == QLatin1String("FOT") ? 1 : 0;
    return count;
}

// Exactly one FOT image in the folder, or, with none there, in its "app"
// subfolder; other files do not matter.
PackageFolder fotImage(const QString& folder)
{
    const int count = fotCount(folder);
    if (count == 1)
        return {folder, {}};
    if (count > 1)
        return refusedFolder(refusedWith("There are multiple FOT files in the directory."));
    const QString subfolder = QStringLiteral("app");
    if (!hasSubfolder(folder, subfolder))
        return refusedFolder(invalidFolder());
    const QString inner = QDir(folder).filePath(subfolder);
    if (fotCount(inner) != 1)
        return refusedFolder(refusedWith("Invalid FOT file count in the directory."));
    return {inner, {}};
}

// The "stack" and "app" subfolders, their names compared in lower case. A
// folder with neither holds nothing to send: it is refused rather than
// answered as started.
PackageFolder realtekImages(const QString& folder)
{
    PackageFolder package;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString key = name.toLower();
        if (key == QLatin1String("stack") || key == QLatin1String("app"))
            package.images.insert(key, QDir(folder).filePath(name));
    }
    if (package.images.isEmpty())
        return refusedFolder(invalidFolder());
    return package;
}

enum class FolderRule { SingleImage, ImagePair, Realtek };

// A chip type of the dispatch: its folder rule and the upgrader family.
struct ChipRow
{
    QVector<int> chipTypes;
    FolderRule rule;
    ImageRule image;
    int family;
};

const QVector<ChipRow>& chipRows()
{
    using F = FirmwareUpgraderFactory;
    const QString bin = QStringLiteral("BIN");
    static const QVector<ChipRow> rows = {
        {{0}, FolderRule::Realtek, {}, F::Realtek},
        {{1, 3}, FolderRule::SingleImage, ImageRule({QStringLiteral("SUIT")}), F::Nordic},
        {{17}, FolderRule::SingleImage, ImageRule({bin}), F::Nordic},
        {{2, 7}, FolderRule::SingleImage, ImageRule({bin}), F::Telink},
        {{4, 10}, FolderRule::SingleImage, ImageRule({QStringLiteral("FWPKG")}), F::NearLink},
        {{6, 11}, FolderRule::ImagePair, {}, F::NordicL15},
        {{8, 15, 187}, FolderRule::SingleImage, ImageRule({bin, QStringLiteral("HEX")}), F::WCH585},
        {{9},
         FolderRule::SingleImage,
         ImageRule({bin}, QStringLiteral("app"), 2, {bin, QStringLiteral("DAT")}),
         F::Nordic52},
        {{12}, FolderRule::SingleImage, ImageRule({bin}), F::Viroved},
        {{14}, FolderRule::SingleImage, ImageRule({bin}), F::WCH},
        {{16}, FolderRule::SingleImage, ImageRule({QStringLiteral("FOT")}), F::Solvane},
    };
    return rows;
}

const ChipRow* chipRow(int chipType)
{
    for (const ChipRow& row : chipRows()) {
        if (row.chipTypes.contains(chipType))
            return &row;
    }
    return nullptr;
}

PackageFolder applyRule(const ChipRow& row, const QString& folder)
{
    switch (row.rule) {
    case FolderRule::SingleImage:
        return singleImage(folder, row.image);
    case FolderRule::ImagePair:
        return imagePair(folder);
    case FolderRule::Realtek:
        break;
    }
    return realtekImages(folder);
}

QVariantMap unsupportedChip()
{
    return refusedWith(UnsupportedText);
}

QVariantMap started()
{
    return upgradeResult(UpgradeStarted, QString::fromLatin1(StartedText));
}

QVariantMap bootLoaderFailed()
{
    return refusedWith(QStringLiteral("entryBootLoad fail!"), "EntryBootLoad file.");
}

// The boot-loader command through the device object's protocol, then the
// device's time to restart into its boot loader; false when the command was
// not written. A device object that is closed or has lost its device sends
// nothing: a device that waits in its boot loader has left its normal
// interface, and the upgrader finds it on its update interface.
bool sendBootLoaderCommand(BaseProtocol* protocol, bool transportLost, int restartMs)
{
    if (!protocol || transportLost) {
        qDebug() << "entryBootLoad skipped: the device is not connected.";
        return true;
    }
    if (!protocol->entryBootLoad())
        return false;
    Clock::current().sleepMs(restartMs);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// The firmware operations

QVariantMap BaseDevice::firmwareUpgrade(QString folder, int mode, const QVariantMap& params)
{
    QVariantMap refusal;
    if (!existsOrRefuse(folder, &refusal))
        return refusal;
    int chipType = mode;
    if (chipType == OwnChipType)
        chipType = m_connectType == QLatin1String("wireless") ? m_wirelessChipType : m_chipType;
    const QVariantMap deviceInfo = params.isEmpty() ? QVariantMap(m_deviceInfo) : params;
    const ChipRow* row = chipRow(chipType);
    if (!row)
        return unsupportedChip();
    const PackageFolder package = applyRule(*row, folder);
    if (!package.passed())
        return package.refusal;
    if (row->family == FamilyNotBuilt)
        return unsupportedChip();
    if (row->family == FirmwareUpgraderFactory::NordicL15)
        return firmwareUpgradeThroughSmp(deviceInfo, package.binFolder);

    FirmwareUpgrade* upgrader =
        prepareUpgrader(row->family, deviceInfo, package.binFolder, &refusal, Qt::AutoConnection,
                        "Invalid file.", package.images);
    if (!upgrader)
        return refusal;
    if (row->family == FirmwareUpgraderFactory::Solvane)
        upgrader->setDeviceIsHeadPhone(m_isHeadPhone);
    if (row->family == FirmwareUpgraderFactory::WCH585 && upgrader->needBootLoaderCommand()
        && !sendBootLoaderCommand(m_protocol, m_transportLost, BootLoaderRestartMs))
        return bootLoaderFailed();
    if (row->family == FirmwareUpgraderFactory::Viroved)
        upgrader->setDeviceIsHeadPhone(m_isHeadPhone);
    if (row->family == FirmwareUpgraderFactory::Nordic52 && !nameSerialBootLoader(upgrader)) {
        // Nothing is held for a run that cannot start.
        releaseUpgrader();
        return unsupportedChip();
    }
    startUpgrader();
    return started();
}

QVariantMap BaseDevice::firmwareUpgradeThroughSmp(const QVariantMap& deviceInfo,
                                                  const QString& binFolder)
{
    // The older stations and their receivers describe themselves by the
    // device object's own identity.
    QVariantMap info = deviceInfo;
    const int oldType = deviceInfo.value(QStringLiteral("OldDeviceType")).toInt();
    if (!m_upgradeThread && (oldType == 5 || oldType == 6)) {
        info = {{QStringLiteral("Vid"), m_vid},
                {QStringLiteral("Pid"), m_pid},
                {QStringLiteral("WirelessPid"), m_wirelessPid},
                {QStringLiteral("DeviceType"), m_deviceType},
                {QStringLiteral("ChipType"), m_chipType},
                {QStringLiteral("WirelessChipType"), m_wirelessChipType}};
    }
    QVariantMap refusal;
    FirmwareUpgrade* upgrader =
        prepareUpgrader(FirmwareUpgraderFactory::NordicL15, info, binFolder, &refusal);
    // Both slot images were checked there, before the device leaves its
    // application.
    if (!upgrader)
        return refusal;
    if (m_protocol && !m_transportLost)
        m_protocol->inFirmwareUpgrade(1);
    const bool bridge = getNordicL15UpdateMethod();
    upgrader->setUpdateMethod(bridge);
    if (bridge) {
        startUpgrader();
        Clock::current().sleepMs(SmpBridgeStartMs);
        upgrader->startTransfer();
    } else if (m_connectType == QLatin1String("wireless") || m_connectType == QLatin1String("wired")) {
        upgrader->upgradeThroughPort(SmpPortVid, SmpPortPid);
        startUpgrader();
    }
    return started();
}

struct BaseDevice::ComponentUpgrade
{
    // The folder rules: one BIN image directly or in an "app" or "screen"
    // subfolder, or the headset's FOT image.
    enum class Rule { AppImage, ScreenImage, FotImage };

    // The upgrader's family; FamilyNotBuilt: the rule is applied, nothing made.
    int family = FamilyNotBuilt;
    bool folderMustExist = false;
    Rule rule = Rule::AppImage;
    // The entries overwritten with the device object's own field of that name.
    QStringList ownFields;
    // An empty device information map stands for the device's own.
    bool ownInfoWhenEmpty = false;
    Qt::ConnectionType progressConnection = Qt::AutoConnection;
    const char* packageRefusal = "Invalid file.";
    // After the hand-over and the package check: an empty answer starts the
    // upgrader, any other is the operation's answer.
    std::function<QVariantMap()> steps;
};

QVariantMap BaseDevice::upgradeComponent(const ComponentUpgrade& operation, const QString& folder,
                                         QVariantMap params)
{
    QVariantMap refusal;
    // Without the test a missing folder lists nothing and fails the rule.
    if (operation.folderMustExist && !existsOrRefuse(folder, &refusal))
        return refusal;
    const QString bin = QStringLiteral("BIN");
    PackageFolder package;
    switch (operation.rule) {
    case ComponentUpgrade::Rule::AppImage:
        package = singleImage(folder, ImageRule({bin}));
        break;
    case ComponentUpgrade::Rule::ScreenImage:
        package = singleImage(folder, ImageRule({bin}, QStringLiteral("screen")));
        break;
    case ComponentUpgrade::Rule::FotImage:
        package = fotImage(folder);
        break;
    }
    if (!package.passed())
        return package.refusal;
    if (operation.family == FamilyNotBuilt)
        return unsupportedChip();

    QVariantMap deviceInfo =
        params.isEmpty() && operation.ownInfoWhenEmpty ? QVariantMap(m_deviceInfo) : params;
    const QMap<QString, int> ownIds{
        {QStringLiteral("Vid"), m_vid},
        {QStringLiteral("Pid"), m_pid},
        {QStringLiteral("WirelessPid"), m_wirelessPid},
        {QStringLiteral("DeviceType"), m_deviceType},
        {QStringLiteral("ChipType"), m_chipType},
        {QStringLiteral("WirelessChipType"), m_wirelessChipType},
        {QStringLiteral("Iface"), m_iface},
        {QStringLiteral("WirelessIface"), m_wirelessIface},
    };
    for (const QString& name : operation.ownFields)
        deviceInfo.insert(name, ownIds.value(name));
    if (!prepareUpgrader(operation.family, deviceInfo, package.binFolder, &refusal,
                         operation.progressConnection, operation.packageRefusal))
        return refusal;
    if (operation.steps) {
        const QVariantMap answer = operation.steps();
        if (!answer.isEmpty())
            return answer;
    }
    startUpgrader();
    return started();
}

bool BaseDevice::nameSerialBootLoader(FirmwareUpgrade* upgrader)
{
    const bool wireless = m_connectType == QLatin1String("wireless");
    if (!wireless && m_connectType != QLatin1String("wired")) {
        // No boot loader port is known for this connection: a run started now
        // would never end.
        return false;
    }
    // The device restarts into its serial boot loader. A device that already
    // waits there (a retry) has left its HID interface, and its port is found
    // all the same.
    if (!upgrader->needBootLoaderCommand())
        qDebug() << "boot-loader command not wanted.";
    else if (m_protocol && !m_transportLost)
        m_protocol->inFirmwareUpgrade(0);
    else
        qDebug() << "boot-loader command skipped: the device is not connected.";
    const quint16 vendorId = QueryDevice::MakerVendorId;
    if (!wireless) {
        upgrader->upgradeThroughPort(vendorId, SerialBootLoaderWiredPid);
    } else if (m_deviceName.contains(QLatin1String("NQR6"))
               || m_deviceName.contains(QLatin1String("RQM"))) {
        upgrader->upgradeThroughPorts(vendorId, SerialBootLoaderNqrPid, SerialBootLoaderNqrFallbackPid);
    } else {
        upgrader->upgradeThroughPorts(vendorId, SerialBootLoaderWirelessPid,
                                      SerialBootLoaderWirelessFallbackPid);
    }
    return true;
}

QVariantMap BaseDevice::firmwareUpgradeForLight(QString folder, QVariantMap params)
{
    ComponentUpgrade light;
    light.family = FirmwareUpgraderFactory::Telink;
    light.folderMustExist = true;
    light.ownFields = QStringList{QStringLiteral("Vid")};
    light.steps = [this]() -> QVariantMap {
        // The controllers of these product ids run their boot code only on
        // the command.
        const int productId = m_connectType == QLatin1String("wireless") ? m_wirelessPid : m_pid;
        if (productId < LightBootLoaderFirstPid || productId > LightBootLoaderLastPid)
            return {};
        if (!sendBootLoaderCommand(m_protocol, m_transportLost, LightBootLoaderRestartMs))
            return bootLoaderFailed();
        return {};
    };
    return upgradeComponent(light, folder, params);
}

QVariantMap BaseDevice::firmwareUpgradeForTransparent(QString folder, QVariantMap params)
{
    ComponentUpgrade transparent;
    transparent.family = FirmwareUpgraderFactory::WCH;
    transparent.ownFields = QStringList{QStringLiteral("Vid"),         QStringLiteral("Pid"),
                                        QStringLiteral("WirelessPid"), QStringLiteral("DeviceType"),
                                        QStringLiteral("ChipType"),    QStringLiteral("WirelessChipType")};
    return upgradeComponent(transparent, folder, params);
}

QVariantMap BaseDevice::firmwareUpgradeForScreen(QString folder, QVariantMap params)
{
    ComponentUpgrade screen;
    screen.family = FirmwareUpgraderFactory::Screen;
    screen.rule = ComponentUpgrade::Rule::ScreenImage;
    screen.ownFields =
        QStringList{QStringLiteral("Vid"), QStringLiteral("Pid"), QStringLiteral("WirelessPid")};
    screen.steps = [this, params]() -> QVariantMap {
        // A screen already in its boot loader is waiting for the image.
        if (!params.value(QStringLiteral("IsBoot")).toBool())
            inScreenUpdateMode();
        m_screenUpdating = true;
        return {};
    };
    return upgradeComponent(screen, folder, params);
}

QVariantMap BaseDevice::firmwareUpgradeForSolvane(QString folder, QVariantMap params)
{
    ComponentUpgrade headset;
    headset.family = FirmwareUpgraderFactory::Solvane;
    headset.folderMustExist = true;
    headset.rule = ComponentUpgrade::Rule::FotImage;
    headset.ownFields = QStringList{QStringLiteral("Vid"), QStringLiteral("Pid"),
                                    QStringLiteral("WirelessPid"), QStringLiteral("Iface"),
                                    QStringLiteral("WirelessIface")};
    headset.ownInfoWhenEmpty = true;
    headset.progressConnection = Qt::QueuedConnection;
    headset.packageRefusal = "Solvane init firmware upgrade failed.";
    return upgradeComponent(headset, folder, params);
}

// ---------------------------------------------------------------------------
// The held upgrader

FirmwareUpgrade* BaseDevice::prepareUpgrader(int family, const QVariantMap& deviceInfo,
                                             const QString& binFolder, QVariantMap* refusal,
                                             Qt::ConnectionType progressConnection,
                                             const char* packageRefusal,
                                             const QMap<QString, QString>& packagePaths)
{
    if (m_upgradeFinishing) {
        *refusal = refusedWith(RunningText);
        return nullptr;
    }
    if (m_upgradeThread && m_upgradeThread->isRunning()) {
        // A run that has reported its error only has its thread left to end.
        if (m_upgradeThread->m_isRunning) {
            *refusal = refusedWith(RunningText);
            return nullptr;
        }
        m_upgradeThread->wait();
    }
    if (m_upgradeThread && m_upgraderFamily != family)
        releaseUpgrader();
    if (!m_upgradeThread) {
        FirmwareUpgrade* created = FirmwareUpgraderFactory::create(
            FirmwareUpgraderFactory::Family(family), deviceInfo, m_connectType);
        if (!created) {
            *refusal = unsupportedChip();
            return nullptr;
        }
        m_upgradeThread = created;
        m_upgraderFamily = family;
        // Connected once for the upgrader's life. A reported end stops the run
        // at once, before it reaches this thread; the screen's update mode is
        // ended before the GUI hears of the error, so that an update it starts
        // in answer is not cut short.
        connect(created, &FirmwareUpgrade::emitUpdateFinished, created,
                [this] { m_upgradeFinishing = true; }, Qt::DirectConnection);
        connect(created, &FirmwareUpgrade::updateError, created,
                [created] { created->m_isRunning = false; }, Qt::DirectConnection);
        connect(created, &FirmwareUpgrade::emitSendUpdateProgress, this,
                &BaseDevice::emitSendUpdateProgress, progressConnection);
        connect(created, &FirmwareUpgrade::emitUpdateFinished, this,
                [this] { updateDfuFinished(); }, Qt::QueuedConnection);
        connect(created, &FirmwareUpgrade::updateError, this,
                [this] {
                    if (m_screenUpdating) {
                        m_screenUpdating = false;
                        endScreenUpdate();
                    }
                },
                Qt::QueuedConnection);
        connect(created, &FirmwareUpgrade::updateError, this, &BaseDevice::updateError,
                Qt::QueuedConnection);
    }
    m_upgradeThread->m_packagePaths = packagePaths;
    if (packagePaths.isEmpty()) {
        m_upgradeThread->m_packagePaths.insert(QStringLiteral("configPath"),
                                               QCoreApplication::applicationDirPath());
        m_upgradeThread->m_packagePaths.insert(QStringLiteral("binPath"), binFolder);
    }
    m_upgradeThread->m_packageCount = m_upgradeThread->m_packagePaths.size();
    if (!m_upgradeThread->loadPackage()) {
        // Nothing is held for a package that was refused: the next call makes
        // its upgrader afresh.
        releaseUpgrader();
        *refusal = refusedWith(packageRefusal);
        return nullptr;
    }
    return m_upgradeThread;
}

void BaseDevice::startUpgrader()
{
    m_upgradeThread->m_isRunning = true;
    m_upgradeThread->start(QThread::HighestPriority);
}

void BaseDevice::releaseUpgrader()
{
    m_upgradeFinishing = false;
    if (!m_upgradeThread)
        return;
    m_upgradeThread->m_isRunning = false;
    m_upgradeThread->quit();
    m_upgradeThread->wait();
    // The upgrader has no parent: whoever ends it frees it.
    delete m_upgradeThread;
    m_upgradeThread = nullptr;
    m_upgraderFamily = -1;
}

void BaseDevice::updateDfuFinished()
{
    if (m_screenUpdating) {
        m_screenUpdating = false;
        endScreenUpdate();
    }
    releaseUpgrader();
    emit emitUpdateDfuFinished();
}

void BaseDevice::updateDfuError(int errorCode, QString errorMsg)
{
    releaseUpgrader();
    m_screenUpdating = false;
    emit updateError(errorCode, errorMsg);
}
