/*
 * Keeps the settings store as the one source of truth for most settings: a setter writes the text,
 * carries out its side effect and then signals, while its getter parses the store again on each
 * read. The constructor first puts missing or unusable values right, then starts following the
 * advertisement switch in the store, and last fills the about texts chosen by edition. Values that
 * are not stored, such as the about texts, live in members whose setters share one macro. Desktop
 * work goes through services borrowed from the view, each checked for null before use, so a
 * missing service makes that step do nothing.
 */
#include "ConfigSetManager.h"

#include "AppConstants.h"
#include "AutostartEntries.h"
#include "FileDialogs.h"
#include "LanguageManager.h"
#include "LogFile.h"
#include "SettingsStore.h"
#include "SystemNotifications.h"
#include "UpdateManager.h"
#include "UrlOpener.h"
#include "ViewHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
// These names are the keys under which users' choices are already saved; renaming one makes the
// saved choice look missing, and applyStoredDefaults() then puts the default in its place.
const QString StartUpAutoKey = QStringLiteral("StartUpAuto");
const QString PopWindowKey = QStringLiteral("PopWindow");
const QString KbayPopupKey = QStringLiteral("KbayPopup");
const QString WindowsPopupKey = QStringLiteral("WindowsPopup");
const QString MinimizeOnCloseKey = QStringLiteral("MinimizeOnClose");
const QString MinimizeOnStartUpKey = QStringLiteral("MinimizeOnStartUp");
const QString TrayIconColorKey = QStringLiteral("TrayIconColor");
const QString HomepageAdDisplayKey = QStringLiteral("HomepageAdDisplay");
const QString PreviousRecordedVersionKey = QStringLiteral("PreviousRecordedVersion");

// The getters compare with exactly these lower-case spellings, so every boolean setting has to be
// written through here; "True" or "1" would read back as false.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The build's addresses and pictures of the two brands.
struct Brand
{
    const char* translateText;
    const char* contractText;
    const char* bilibiliUrl;
    const char* redUrl;
    const char* dyUrl;
    const char* wxPicText;
    const char* copyRightText;
    const char* websiteText;
    const char* websiteUrl;
    const char* weChatCode;
    const char* weChatCodeDark;
};

// The values are matched to the fields by position. The contract text is two adjacent literals
// that the compiler joins, so a comma added or lost there would shift every later field by one
// without a compile error as long as the count still fits.
const Brand MakerBrand = {
    "These translations were just completed by the Zorvi community.",
    "If you have any suggestions or questions about hardware products and driver software, you can contact us; we "
    "will continue to optimize and make zorvi\u2019s user experience more user-friendly.",
    "https://space.bilibili.com/zorvi",
    "https://www.xiaohongshu.com/user/profile/zorvi",
    "https://www.douyin.com/user/zorvi",
    "Scan the official WeChat account of zorvi to update zorvi brand news from time to time!",
    "Copyright \u00a9 2026 Zorvi Technology Co., Ltd. All rights reserved.",
    "zorvi official website",
    "https://www.zorvi.com",
    "qrc:/Image/About/wechat_zorvi.svg",
    "",
};

// Unlike the maker's table, this one has a separate WeChat picture for the dark look; the maker's
// entry there is an empty string.
const Brand SecondBrand = {
    "These translations were just completed by the Omblu community",
    "If you have any suggestions or questions about hardware products and driver software, you can contact us; we "
    "will continue to optimize and make omblu\u2019s user experience more user-friendly.",
    "https://space.bilibili.com/omblu",
    "https://www.xiaohongshu.com/user/profile/omblu",
    "https://www.douyin.com/user/omblu",
    "Scan the official WeChat account of omblu to update omblu brand news from time to time!",
    "Copyright \u00a9 2026 Omblu. All rights reserved.",
    "omblu official website",
    "https://www.omblu.com",
    "qrc:/Image/About/wechat_omblu.svg",
    "qrc:/Image/About/wechat_omblu_dark.svg",
};

const char* const LicenceUrl = "https://www.qt.io/licensing/open-source-lgpl-obligations";
} // namespace

// The stored defaults are put right before the store's change signal is connected, so those first
// writes do not come back through the lambda. With a null view there is no store: the store-backed
// setters change nothing and their boolean getters read false.
ConfigSetManager::ConfigSetManager(ViewHandler* view, LanguageManager* languageManager, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_languageManager(languageManager)
    , m_maintenanceToolName(QStringLiteral("KBAYMaintenanceTool"))
{
    // Created without a parent, so no QObject tree deletes it; the destructor does.
    m_updateManager = new UpdateManager;
    setUpSoftwareUpdate();

    applyStoredDefaults();
    // The device list turns the advertisements on again for a new program
    // version: the switch follows it.
    if (SettingsStore* store = settings()) {
        // The lambda changes only the property and writes nothing back, so a store change cannot
        // set off another one. Passing this as the context makes Qt drop the connection when the
        // manager is destroyed.
        connect(store, &SettingsStore::configChanged, this, [this](const QString& key) {
            if (key == HomepageAdDisplayKey)
                setHomepageAdDisplay(storedText(HomepageAdDisplayKey) == QLatin1String("true"));
        });
    }

    setNetBarSeries(AppConstants::AppEdition == QLatin1String("Cybercafe"));
    applyAboutData(aboutData(AppConstants::AppEdition, AppConstants::AppMarket));
}

ConfigSetManager::~ConfigSetManager()
{
    delete m_updateManager;
}

// Asks the view each time instead of keeping a pointer; the result is null without a view, so each
// caller checks it.
SettingsStore* ConfigSetManager::settings() const
{
    return m_view ? m_view->configEngine() : nullptr;
}

QString ConfigSetManager::storedText(const QString& key) const
{
    SettingsStore* store = settings();
    if (!store)
        return QString();
    const QJsonValue value = store->getValue(key, true);
    return value.isString() ? value.toString() : QString();
}

// Comparing before writing is also what ends the mutual calls of setKbayPopup() and
// setWindowsPopup(). Without a store it returns false, so the calling setter neither acts nor
// signals.
bool ConfigSetManager::storeIfChanged(const QString& key, const QString& text)
{
    SettingsStore* store = settings();
    if (!store)
        return false;
    const QJsonValue stored = store->getValue(key, true);
    // The type counts as well as the text: a bare JSON true is not equal to the string "true", so
    // it is replaced by the string form the getters understand.
    if (stored.isString() && stored.toString() == text)
        return false;
    store->setValue(key, text);
    return true;
}

// Runs once, from the constructor, and fills only what is empty, except for autostart, whose text
// is also normalised. The order matters for the pop-ups: the program's own choice must be settled
// before the system choice is derived from it.
void ConfigSetManager::applyStoredDefaults()
{
    if (storedText(StartUpAutoKey).isEmpty())
        setStartUpAuto(false);
    // Any other text than "true" is put right as "false" (and the entry removed).
    const bool startAtLogin = storedText(StartUpAutoKey) == QLatin1String("true");
    // With "yes" stored, startAtLogin is false, so "false" is written and the login entry removed.
    // With "true" or "false" stored already, the setter returns early and touches no entry.
    setStartUpAuto(startAtLogin);
    // The settings template ships with autostart on and nothing else makes the
    // entry on this desktop: without this the switch would show on and the
    // program would never start at login.
    if (startAtLogin)
        writeAutoStartEntry(true);
    if (storedText(PopWindowKey).isEmpty())
        setPopWindow(false);
    // When this default is applied, setKbayPopup(true) also sets the system choice to "false", so
    // the next check finds a value. That check acts when only the system choice is missing: with
    // "false" stored for the program's pop-up, the system one becomes "true".
    if (storedText(KbayPopupKey).isEmpty())
        setKbayPopup(true);
    // A missing system pop-up choice follows the stored program pop-up choice,
    // so the user's choice of the program's own pop-up is kept.
    if (storedText(WindowsPopupKey).isEmpty())
        setWindowsPopup(storedText(KbayPopupKey) != QLatin1String("true"));
    if (storedText(MinimizeOnCloseKey).isEmpty())
        setMinimizeOnClose(true);
    if (storedText(MinimizeOnStartUpKey).isEmpty())
        setMinimizeOnStartUp(false);
    if (storedText(TrayIconColorKey).isEmpty())
        setTrayIconColor(0);
    // An existing choice is only copied into the property; just the missing one is written, which
    // avoids touching the store at every start.
    const QString adDisplay = storedText(HomepageAdDisplayKey);
    if (adDisplay.isEmpty())
        writeHomepageAdDisplay(true);
    else
        setHomepageAdDisplay(adDisplay == QLatin1String("true"));
}

// ---- about data

ConfigSetManager::AboutData ConfigSetManager::aboutData(const QString& edition, const QString& displayNameFlag)
{
    // Only "General" selects the second brand; any other edition text, even an unknown one, gets
    // the maker's data, and the display-name flag is then ignored.
    const bool secondBrand = edition == QLatin1String("General");
    const Brand& brand = secondBrand ? SecondBrand : MakerBrand;
    AboutData about;
    about.translateText = QString::fromUtf8(brand.translateText);
    about.contractText = QString::fromUtf8(brand.contractText);
    about.bilibiliUrl = QString::fromUtf8(brand.bilibiliUrl);
    about.redUrl = QString::fromUtf8(brand.redUrl);
    about.dyUrl = QString::fromUtf8(brand.dyUrl);
    about.wxPicText = QString::fromUtf8(brand.wxPicText);
    about.copyRightText = QString::fromUtf8(brand.copyRightText);
    about.copyRightClickText = QStringLiteral("Open source license");
    about.copyRightUrl = QString::fromUtf8(LicenceUrl);
    about.websiteText = QString::fromUtf8(brand.websiteText);
    about.websiteUrl = QString::fromUtf8(brand.websiteUrl);
    about.weChatCode = QString::fromUtf8(brand.weChatCode);
    about.weChatCodeDark = QString::fromUtf8(brand.weChatCodeDark);
    about.showContactUs = secondBrand;
    about.trayIconColorShow = !secondBrand;
    // The general edition under the maker's own display names.
    if (secondBrand && displayNameFlag == QLatin1String("1")) {
        // Only these four texts and the contact switch change. With "General" and "1" the contract
        // text, the social links and the WeChat pictures and caption stay those of the second
        // brand, as does the hidden tray colour choice.
        about.translateText = QString::fromUtf8(MakerBrand.translateText);
        about.copyRightText = QString::fromUtf8(MakerBrand.copyRightText);
        about.websiteText = QString::fromUtf8(MakerBrand.websiteText);
        about.websiteUrl = QString::fromUtf8(MakerBrand.websiteUrl);
        about.showContactUs = false;
    }
    return about;
}

// Copies field by field, so a new about text needs a line here as well as in AboutData,
// aboutData() and, if it depends on the brand, Brand and both tables. Each setter signals only on
// a real change.
void ConfigSetManager::applyAboutData(const AboutData& about)
{
    setContractText(about.contractText);
    setRedUrl(about.redUrl);
    setDyUrl(about.dyUrl);
    setWxPicText(about.wxPicText);
    setCopyRightText(about.copyRightText);
    setWebsiteText(about.websiteText);
    setWebsiteUrl(about.websiteUrl);
    setBilibiliUrl(about.bilibiliUrl);
    setCopyRightClickText(about.copyRightClickText);
    setCopyRightUrl(about.copyRightUrl);
    setWeChatCode(about.weChatCode);
    setTranslateText(about.translateText);
    setWeChatCodeDark(about.weChatCodeDark);
    setShowContactUs(about.showContactUs);
    setTrayIconColorShow(about.trayIconColorShow);
}

// ---- store-backed settings

bool ConfigSetManager::startUpAuto() const
{
    return storedText(StartUpAutoKey) == QLatin1String("true");
}

// The login entry changes only when the stored text does; a repeated call does not repair an entry
// that was lost, which is why applyStoredDefaults() writes it separately at start.
void ConfigSetManager::setStartUpAuto(bool newStartUpAuto)
{
    if (!storeIfChanged(StartUpAutoKey, boolText(newStartUpAuto)))
        return;
    writeAutoStartEntry(newStartUpAuto);
    m_startUpAuto = newStartUpAuto;
    // The signal has to follow the store write, because a binding woken by it calls startUpAuto(),
    // which reads the store and not the member. The other store-backed setters keep the same
    // order.
    emit isStartUpAuto();
}

// A missing or unexpected text reads as false here, although the default filled in at start is
// true.
bool ConfigSetManager::minimizeOnClose() const
{
    return storedText(MinimizeOnCloseKey) == QLatin1String("true");
}

void ConfigSetManager::setMinimizeOnClose(bool value)
{
    if (!storeIfChanged(MinimizeOnCloseKey, boolText(value)))
        return;
    m_minimizeOnClose = value;
    emit minimizeOnCloseChanged();
}

bool ConfigSetManager::minimizeOnStartUp() const
{
    return storedText(MinimizeOnStartUpKey) == QLatin1String("true");
}

void ConfigSetManager::setMinimizeOnStartUp(bool newMinimizeOnStartUp)
{
    if (!storeIfChanged(MinimizeOnStartUpKey, boolText(newMinimizeOnStartUp)))
        return;
    m_minimizeOnStartUp = newMinimizeOnStartUp;
    emit minimizeOnStartUpChanged();
}

// Only "0" and "1" are taken from the store. For any other text, such as an empty one, the answer
// is the last colour set in this run, or 0 if none was set.
int ConfigSetManager::trayIconColor() const
{
    const QString stored = storedText(TrayIconColorKey);
    if (stored == QLatin1String("1"))
        return 1;
    if (stored == QLatin1String("0"))
        return 0;
    return m_trayIconColor;
}

void ConfigSetManager::setTrayIconColor(int newTrayIconColor)
{
    if (!storeIfChanged(TrayIconColorKey, QString::number(newTrayIconColor)))
        return;
    m_trayIconColor = newTrayIconColor;
    emit trayIconColorChanged();
}

bool ConfigSetManager::popWindow() const
{
    return storedText(PopWindowKey) == QLatin1String("true");
}

// Independent of the kbayPopup and windowsPopup pair: changing it leaves both of them alone.
void ConfigSetManager::setPopWindow(bool newPopWindow)
{
    if (!storeIfChanged(PopWindowKey, boolText(newPopWindow)))
        return;
    m_popWindow = newPopWindow;
    emit popWindowChanged();
}

bool ConfigSetManager::kbayPopup() const
{
    return storedText(KbayPopupKey) == QLatin1String("true");
}

// Keeps this choice and the system pop-up opposite to each other, with each setter calling the
// other. The text must be stored before that call, or the two would call each other without end.
void ConfigSetManager::setKbayPopup(bool newKbayPopup)
{
    if (!storeIfChanged(KbayPopupKey, boolText(newKbayPopup)))
        return;
    // Going from "false" to "true" here stores "false" for the system choice, which calls
    // setKbayPopup(true) again; that call finds "true" stored and returns. windowsPopupChanged is
    // therefore emitted before kbayPopupChanged, when both stored texts are already in place.
    setWindowsPopup(!newKbayPopup);
    m_kbayPopup = newKbayPopup;
    emit kbayPopupChanged();
}

bool ConfigSetManager::windowsPopup() const
{
    return storedText(WindowsPopupKey) == QLatin1String("true");
}

void ConfigSetManager::setWindowsPopup(bool newWindowsPopup)
{
    if (!storeIfChanged(WindowsPopupKey, boolText(newWindowsPopup)))
        return;
    setKbayPopup(!newWindowsPopup);
    // Reached only when the choice really changed to on, so the system switch is not touched again
    // by a repeated true, nor when the choice is turned off.
    if (newWindowsPopup)
        enableWindowsNotifications();
    m_windowsPopup = newWindowsPopup;
    emit windowsPopupChanged();
}

// This is the way to make the advertisement choice last; setHomepageAdDisplay() alone changes just
// the property.
void ConfigSetManager::writeHomepageAdDisplay(bool newHomeAdDisplay)
{
    if (SettingsStore* store = settings()) {
        store->setValue(HomepageAdDisplayKey, boolText(newHomeAdDisplay));
        // Turning the advertisements off also records the running version, so that a later version
        // can be told apart from the one in which the user made the choice.
        if (!newHomeAdDisplay)
            store->setValue(PreviousRecordedVersionKey, AppConstants::AppVersion);
    }
    // Stands outside the store check so that the property changes even without a store. If the
    // store's change signal has already updated it, this call finds the same value and emits
    // nothing.
    setHomepageAdDisplay(newHomeAdDisplay);
}

// ---- desktop

QString ConfigSetManager::autostartName()
{
    // The name follows the executable: after the file is renamed, an entry written under the old
    // name is no longer found by remove() or program().
    return QFileInfo(QCoreApplication::applicationFilePath()).baseName();
}

QString ConfigSetManager::autostartProgram()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

// The entry is compared by its program path and rewritten only if it differs, so a program moved
// to another folder gets its entry corrected at the next start with autostart on, while an
// unchanged one causes no write.
void ConfigSetManager::writeAutoStartEntry(bool enable)
{
    AutostartEntries* entries = m_view ? m_view->autostartEntries() : nullptr;
    if (!entries)
        return;
    const QString name = autostartName();
    if (!enable) {
        entries->remove(name);
        return;
    }
    const QString program = autostartProgram();
    if (entries->program(name) != program)
        entries->write(name, program);
}

void ConfigSetManager::enableWindowsNotifications()
{
    if (SystemNotifications* notifications = m_view ? m_view->systemNotifications() : nullptr)
        notifications->enable();
}

void ConfigSetManager::openWebsite(QString url)
{
    // fromUserInput completes what a person might type: a bare host name gets the http scheme,
    // while an absolute local path becomes a file address, which the scheme check below turns
    // down.
    const QUrl address = QUrl::fromUserInput(url.trimmed());
    // Advertisement links come from the network: only web addresses go to the
    // desktop, never a local file or another program's scheme.
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Blank input is dropped silently; other refused input leaves a log line, which does not
        // include the address itself.
        if (!url.trimmed().isEmpty())
            qInfo("Link not opened: not a web address");
        return;
    }
    if (UrlOpener* opener = m_view ? m_view->urlOpener() : nullptr)
        opener->open(address);
}

// Tries the desktop first and falls back to a message: one text when the folder is missing,
// another naming its path when it exists but could not be opened. Without a dialog service the
// failure is not shown.
void ConfigSetManager::openLog()
{
    const QString folder = LogFile::defaultFolder();
    UrlOpener* opener = m_view ? m_view->urlOpener() : nullptr;
    const bool exists = QFileInfo(folder).isDir();
    // The existence test comes first, so a missing folder is never handed to the opener, whose
    // result would otherwise decide which message appears.
    if (exists && opener && opener->open(QUrl::fromLocalFile(folder)))
        return;
    FileDialogs* dialogs = m_view ? m_view->fileDialogs() : nullptr;
    if (!dialogs)
        return;
    if (!exists) {
        dialogs->information(QStringLiteral("信息"), QStringLiteral("错误日志不存在."));
        return;
    }
    // The log is there; only the desktop cannot show a folder.
    qInfo().noquote() << "error log folder not opened, the desktop has no opener for it:" << folder;
    dialogs->information(tr("Error log"),
                         tr("The desktop could not open the folder of the error log. The log is in %1")
                             .arg(QDir::toNativeSeparators(folder)));
}

// ---- plain members

#define KBAY_SET(member, signal)                                                                             \
    if (member == value)                                                                                     \
        return;                                                                                              \
    member = value;                                                                                          \
    emit signal();

// KBAY_SET expects the parameter to be called value, and its return leaves the whole setter, so
// nothing placed after it would run for an unchanged value. Skipping equal values also keeps
// two-way QML bindings from signalling each other endlessly.
void ConfigSetManager::setUpdated(bool value) { KBAY_SET(m_updated, updatedChanged) }
void ConfigSetManager::setCheckingForUpdates(bool value) { KBAY_SET(m_checkingForUpdates, checkingForUpdatesChanged) }
void ConfigSetManager::setUpdateNotice(const QString& value) { KBAY_SET(m_updateNotice, updateNoticeChanged) }
void ConfigSetManager::setUpdateLogText(const QString& value) { KBAY_SET(m_updateLogText, updateLogTextChanged) }
void ConfigSetManager::setSoftwareVersion(const QString& value) { KBAY_SET(m_softwareVersion, softwareVersionChanged) }
void ConfigSetManager::setLatestUpdateLog(const QString& value) { KBAY_SET(m_latestUpdateLog, latestUpdateLogChanged) }
void ConfigSetManager::setWelcomePageVisible(bool value) { KBAY_SET(m_welcomePageVisible, welcomePageVisibleChanged) }
void ConfigSetManager::setWelcomePageContent1(const QString& value) { KBAY_SET(m_welcomePageContent1, welcomePageContent1Changed) }
void ConfigSetManager::setWelcomePageContent2(const QString& value) { KBAY_SET(m_welcomePageContent2, welcomePageContent2Changed) }
void ConfigSetManager::setWelcomePageContent3(const QString& value) { KBAY_SET(m_welcomePageContent3, welcomePageContent3Changed) }
void ConfigSetManager::setDate(const QString& value) { KBAY_SET(m_date, dateChanged) }
void ConfigSetManager::setContractText(const QString& value) { KBAY_SET(m_contractText, contractTextChanged) }
void ConfigSetManager::setBilibiliUrl(const QString& value) { KBAY_SET(m_bilibiliUrl, bilibiliUrlChanged) }
void ConfigSetManager::setRedUrl(const QString& value) { KBAY_SET(m_redUrl, redUrlChanged) }
void ConfigSetManager::setDyUrl(const QString& value) { KBAY_SET(m_dyUrl, dyUrlChanged) }
void ConfigSetManager::setWxPicText(const QString& value) { KBAY_SET(m_wxPicText, wxPicTextChanged) }
void ConfigSetManager::setCopyRightText(const QString& value) { KBAY_SET(m_copyRightText, copyRightTextChanged) }
void ConfigSetManager::setCopyRightClickText(const QString& value) { KBAY_SET(m_copyRightClickText, copyRightClickTextChanged) }
void ConfigSetManager::setCopyRightUrl(const QString& value) { KBAY_SET(m_copyRightUrl, copyRightUrlChanged) }
void ConfigSetManager::setWebsiteText(const QString& value) { KBAY_SET(m_websiteText, websiteTextChanged) }
void ConfigSetManager::setWebsiteUrl(const QString& value) { KBAY_SET(m_websiteUrl, websiteUrlChanged) }
void ConfigSetManager::setWeChatCode(const QString& value) { KBAY_SET(m_weChatCode, weChatCodeChanged) }
void ConfigSetManager::setTranslateText(const QString& value) { KBAY_SET(m_translateText, translateTextChanged) }
void ConfigSetManager::setWeChatCodeDark(const QString& value) { KBAY_SET(m_weChatCodeDark, weChatCodeDarkChanged) }
void ConfigSetManager::setShowContactUs(bool value) { KBAY_SET(m_showContactUs, showContactUsChanged) }
void ConfigSetManager::setNetBarSeries(bool value) { KBAY_SET(m_netBarSeries, netBarSeriesChanged) }
void ConfigSetManager::setTrayIconColorShow(bool value) { KBAY_SET(m_trayIconColorShow, trayIconColorShowChanged) }
// Called both by writeHomepageAdDisplay() and by the store's change signal; the macro's equality
// check makes the second of two such calls silent.
void ConfigSetManager::setHomepageAdDisplay(bool value) { KBAY_SET(m_homepageAdDisplay, homepageAdDisplayChanged) }
