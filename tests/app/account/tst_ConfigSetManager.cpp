// The program's own settings object: the texts it leaves in the settings file at
// start, the one-round exchange of the two pop-up choices, the login autostart
// entry on the fake and on the XDG folder, the edition's about data and which
// links reach the desktop.
#include "AppSettingsRig.h"
#include "AppConstants.h"
#include "LogFile.h"
#include "TestMain.h"
#include "XdgAutostartEntries.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QStringList SettingKeys = {"StartUpAuto",     "PopWindow",         "KbayPopup",     "WindowsPopup",
                                 "MinimizeOnClose", "MinimizeOnStartUp", "TrayIconColor", "HomepageAdDisplay"};

// The texts a settings file without any of the program's own choices holds after a start.
QJsonObject freshTexts()
{
    return QJsonObject{{"StartUpAuto", "false"},     {"PopWindow", "false"},         {"KbayPopup", "true"},
                       {"WindowsPopup", "false"},    {"MinimizeOnClose", "true"},    {"MinimizeOnStartUp", "false"},
                       {"TrayIconColor", "0"},       {"HomepageAdDisplay", "true"}};
}
} // namespace

class tst_ConfigSetManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultsAtStart_data();
    void defaultsAtStart();
    void storedChoicesStay();
    void autostartMatchesAtStart_data();
    void autostartMatchesAtStart();
    void missingSystemPopupFollowsProgramPopup_data();
    void missingSystemPopupFollowsProgramPopup();
    void popupExchangeEndsAfterOneRound();
    void systemPopupOffLeavesSwitch();
    void startUpAutoWritesOnce();
    void xdgAutostartEntry();
    void execLineRoundTrip_data();
    void execLineRoundTrip();
    void trayColourOutsideItsValues();
    void homepageAdvertisements();
    void advertisementsBackWithNewVersion();
    void aboutData_data();
    void aboutData();
    void aboutDataOfThisBuild();
    void openWebsite_data();
    void openWebsite();
    void openLog();

private:
    QTemporaryDir m_config;
};

void tst_ConfigSetManager::initTestCase()
{
    // The log folder and the XDG autostart folder live under the test's own config home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void tst_ConfigSetManager::defaultsAtStart_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<QJsonObject>("defaults");
    QTest::newRow("empty settings file") << QJsonObject() << QJsonObject();
    QTest::newRow("template without the keys") << QJsonObject() << QJsonObject{{"SkinMode", "0"}, {"Lang", "en_US"}};
    // A JSON boolean or number is no stored text: each counts as empty and is
    // replaced, never read as the choice it seems to be.
    QTest::newRow("JSON booleans and numbers")
        << QJsonObject{{"StartUpAuto", true},      {"PopWindow", true},         {"KbayPopup", false},
                       {"WindowsPopup", true},     {"MinimizeOnClose", false},  {"MinimizeOnStartUp", true},
                       {"TrayIconColor", 1},       {"HomepageAdDisplay", false}}
        << QJsonObject();
    QTest::newRow("template of JSON booleans") << QJsonObject()
                                               << QJsonObject{{"StartUpAuto", true}, {"MinimizeOnClose", false}};
}

// Catches a default missing, stored as a JSON boolean, or a JSON boolean taken
// for a choice.
void tst_ConfigSetManager::defaultsAtStart()
{
    QFETCH(QJsonObject, stored);
    QFETCH(QJsonObject, defaults);
    AppSettingsRig rig(stored, defaults);
    const QJsonObject expected = freshTexts();
    for (const QString& key : SettingKeys)
        QVERIFY2(rig.stored(key) == expected.value(key), qPrintable(key));
    ConfigSetManager* settings = rig.manager();
    QVERIFY(!settings->startUpAuto());
    QVERIFY(!settings->popWindow());
    QVERIFY(settings->kbayPopup());
    QVERIFY(!settings->windowsPopup());
    QVERIFY(settings->minimizeOnClose());
    QVERIFY(!settings->minimizeOnStartUp());
    QCOMPARE(settings->trayIconColor(), 0);
    QVERIFY(settings->homepageAdDisplay());
    QVERIFY(rig.fakeAutostart->writes.isEmpty());
    QCOMPARE(rig.notifications->enableCount, 0);
}

// Catches a start that overwrites what the user chose.
void tst_ConfigSetManager::storedChoicesStay()
{
    const QJsonObject chosen{{"StartUpAuto", "false"},     {"PopWindow", "true"},          {"KbayPopup", "false"},
                             {"WindowsPopup", "true"},     {"MinimizeOnClose", "false"},   {"MinimizeOnStartUp", "true"},
                             {"TrayIconColor", "1"},       {"HomepageAdDisplay", "false"}};
    QJsonObject file = chosen;
    file.insert("PreviousRecordedVersion", AppConstants::AppVersion);
    AppSettingsRig rig(file);
    for (const QString& key : SettingKeys)
        QVERIFY2(rig.stored(key) == chosen.value(key), qPrintable(key));
    ConfigSetManager* settings = rig.manager();
    QVERIFY(settings->popWindow());
    QVERIFY(settings->windowsPopup());
    QVERIFY(!settings->minimizeOnClose());
    QCOMPARE(settings->trayIconColor(), 1);
    QVERIFY(!settings->homepageAdDisplay());
    QCOMPARE(rig.notifications->enableCount, 0);
    // The properties read the store: a change made elsewhere shows at once.
    rig.settings->setValue("MinimizeOnClose", "true");
    QVERIFY(settings->minimizeOnClose());
}

void tst_ConfigSetManager::autostartMatchesAtStart_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<QJsonObject>("defaults");
    QTest::addColumn<bool>("entryThere");
    QTest::addColumn<int>("writes");
    QTest::newRow("stored on, no entry") << QJsonObject{{"StartUpAuto", "true"}} << QJsonObject() << false << 1;
    QTest::newRow("template on, no entry") << QJsonObject() << QJsonObject{{"StartUpAuto", "true"}} << false << 1;
    QTest::newRow("stored on, entry there") << QJsonObject{{"StartUpAuto", "true"}} << QJsonObject() << true << 0;
}

// Catches the switch showing on with nothing that starts the program at login,
// and an entry rewritten at every start.
void tst_ConfigSetManager::autostartMatchesAtStart()
{
    QFETCH(QJsonObject, stored);
    QFETCH(QJsonObject, defaults);
    QFETCH(bool, entryThere);
    QFETCH(int, writes);
    auto* entries = new FakeAutostartEntries;
    if (entryThere)
        entries->entries.insert(ConfigSetManager::autostartName(), ConfigSetManager::autostartProgram());
    AppSettingsRig rig(stored, defaults, entries);
    QCOMPARE(rig.stored("StartUpAuto"), QJsonValue("true"));
    QVERIFY(rig.manager()->startUpAuto());
    QCOMPARE(entries->writes.size(), writes);
    QCOMPARE(entries->program(ConfigSetManager::autostartName()), ConfigSetManager::autostartProgram());
}

void tst_ConfigSetManager::missingSystemPopupFollowsProgramPopup_data()
{
    QTest::addColumn<QString>("kbayPopup");
    QTest::addColumn<QString>("windowsPopup");
    QTest::addColumn<int>("switchedOn");
    QTest::newRow("program pop-up off") << "false" << "true" << 1;
    QTest::newRow("program pop-up on") << "true" << "false" << 0;
}

// Catches a start that overrides the stored program pop-up choice.
void tst_ConfigSetManager::missingSystemPopupFollowsProgramPopup()
{
    QFETCH(QString, kbayPopup);
    QFETCH(QString, windowsPopup);
    QFETCH(int, switchedOn);
    AppSettingsRig rig(QJsonObject{{"KbayPopup", kbayPopup}});
    QCOMPARE(rig.stored("KbayPopup"), QJsonValue(kbayPopup));
    QCOMPARE(rig.stored("WindowsPopup"), QJsonValue(windowsPopup));
    QCOMPARE(rig.notifications->enableCount, switchedOn);
}

// Catches the two choices calling each other without end, a signal missing or
// out of order, and the system switch not turned on.
void tst_ConfigSetManager::popupExchangeEndsAfterOneRound()
{
    AppSettingsRig rig;
    ConfigSetManager* settings = rig.manager();
    QStringList order;
    connect(settings, &ConfigSetManager::kbayPopupChanged, this, [&] { order << "kbayPopupChanged"; });
    connect(settings, &ConfigSetManager::windowsPopupChanged, this, [&] { order << "windowsPopupChanged"; });
    const int writesBefore = rig.settings->writeCount();
    settings->setWindowsPopup(true);
    QCOMPARE(order, QStringList({"kbayPopupChanged", "windowsPopupChanged"}));
    QCOMPARE(rig.settings->writeCount() - writesBefore, 2);
    QCOMPARE(rig.stored("WindowsPopup"), QJsonValue("true"));
    QCOMPARE(rig.stored("KbayPopup"), QJsonValue("false"));
    QCOMPARE(rig.notifications->enableCount, 1);
    // Once more: nothing to change, nothing written, nothing announced.
    settings->setWindowsPopup(true);
    settings->setKbayPopup(false);
    QCOMPARE(order.size(), 2);
    QCOMPARE(rig.settings->writeCount() - writesBefore, 2);
}

// Catches the system switch touched when the program's own pop-up is chosen.
void tst_ConfigSetManager::systemPopupOffLeavesSwitch()
{
    AppSettingsRig rig(QJsonObject{{"KbayPopup", "false"}, {"WindowsPopup", "true"}});
    rig.manager()->setWindowsPopup(false);
    QCOMPARE(rig.stored("KbayPopup"), QJsonValue("true"));
    QCOMPARE(rig.stored("WindowsPopup"), QJsonValue("false"));
    QCOMPARE(rig.notifications->enableCount, 0);
    rig.manager()->setKbayPopup(false);
    QCOMPARE(rig.stored("WindowsPopup"), QJsonValue("true"));
    QCOMPARE(rig.notifications->enableCount, 1);
}

// Catches a repeated write of the entry and a change signal without a change.
void tst_ConfigSetManager::startUpAutoWritesOnce()
{
    AppSettingsRig rig;
    ConfigSetManager* settings = rig.manager();
    QSignalSpy changed(settings, &ConfigSetManager::isStartUpAuto);
    settings->setStartUpAuto(true);
    settings->setStartUpAuto(true);
    QCOMPARE(rig.fakeAutostart->writes,
             QStringList(ConfigSetManager::autostartName() + "|" + ConfigSetManager::autostartProgram()));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rig.stored("StartUpAuto"), QJsonValue("true"));
    settings->setStartUpAuto(false);
    QVERIFY(rig.fakeAutostart->entries.isEmpty());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(rig.stored("StartUpAuto"), QJsonValue("false"));
}

// Catches an entry the desktop would not start (unquoted path, wrong folder)
// and an entry left behind when the user turned autostart off.
void tst_ConfigSetManager::xdgAutostartEntry()
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QString file = QDir(home.path()).filePath("autostart/" + ConfigSetManager::autostartName() + ".desktop");
    {
        AppSettingsRig rig(QJsonObject(), QJsonObject(), new XdgAutostartEntries);
        QVERIFY(!QFile::exists(file));
        rig.manager()->setStartUpAuto(true);
        QVERIFY(QFile::exists(file));
        const QDateTime written = QFileInfo(file).lastModified();
        QFile entry(file);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        QVERIFY2(text.contains("\nExec=\"" + ConfigSetManager::autostartProgram() + "\"\n"), qPrintable(text));
        entry.close();
        // The entry the folder holds is what the program reads back.
        QCOMPARE(XdgAutostartEntries().program(ConfigSetManager::autostartName()),
                 ConfigSetManager::autostartProgram());
        rig.manager()->setStartUpAuto(true);
        QCOMPARE(QFileInfo(file).lastModified(), written);
        rig.manager()->setStartUpAuto(false);
        QVERIFY(!QFile::exists(file));
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void tst_ConfigSetManager::execLineRoundTrip_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/kbay/kbay" << "\"/opt/kbay/kbay\"";
    QTest::newRow("spaces") << "/home/a b/K BAY/kbay" << "\"/home/a b/K BAY/kbay\"";
    QTest::newRow("quote and dollar") << "/opt/a\"b$c/kbay" << "\"/opt/a\\\\\"b\\\\$c/kbay\"";
    QTest::newRow("backslash") << "/opt/a\\b/kbay" << "\"/opt/a\\\\\\\\b/kbay\"";
    QTest::newRow("percent") << "/opt/100%/kbay" << "\"/opt/100%%/kbay\"";
}

// Catches a path that the desktop would split, expand or read as a field code.
void tst_ConfigSetManager::execLineRoundTrip()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(XdgAutostartEntries::execValue(program), exec);
    QCOMPARE(XdgAutostartEntries::programOfExec(exec), program);
}

// Catches a stored colour outside its two values read as a colour.
void tst_ConfigSetManager::trayColourOutsideItsValues()
{
    AppSettingsRig rig(QJsonObject{{"TrayIconColor", "2"}});
    QCOMPARE(rig.manager()->trayIconColor(), 0);
    QSignalSpy changed(rig.manager(), &ConfigSetManager::trayIconColorChanged);
    rig.manager()->setTrayIconColor(1);
    QCOMPARE(rig.stored("TrayIconColor"), QJsonValue("1"));
    QCOMPARE(changed.count(), 1);
    rig.settings->setValue("TrayIconColor", "7");
    QCOMPARE(rig.manager()->trayIconColor(), 1);
}

// Catches the version not recorded when the user hides the advertisements
// (they would never come back with a new version).
void tst_ConfigSetManager::homepageAdvertisements()
{
    AppSettingsRig rig;
    ConfigSetManager* settings = rig.manager();
    QSignalSpy changed(settings, &ConfigSetManager::homepageAdDisplayChanged);
    settings->writeHomepageAdDisplay(false);
    QCOMPARE(rig.stored("HomepageAdDisplay"), QJsonValue("false"));
    QCOMPARE(rig.stored("PreviousRecordedVersion"), QJsonValue(AppConstants::AppVersion));
    QVERIFY(!settings->homepageAdDisplay());
    QCOMPARE(changed.count(), 1);
    const int writes = rig.settings->writeCount();
    settings->writeHomepageAdDisplay(false);
    QVERIFY(rig.settings->writeCount() > writes);
    QCOMPARE(changed.count(), 1);
    settings->writeHomepageAdDisplay(true);
    QCOMPARE(rig.stored("HomepageAdDisplay"), QJsonValue("true"));
    QCOMPARE(changed.count(), 2);
}

// Catches the switch showing the advertisements off while the device list shows
// them again for a program version the user has not turned them off in.
void tst_ConfigSetManager::advertisementsBackWithNewVersion()
{
    AppSettingsRig rig(QJsonObject{{"HomepageAdDisplay", "false"}, {"PreviousRecordedVersion", "1.0.18"}});
    QCOMPARE(rig.stored("HomepageAdDisplay"), QJsonValue("true"));
    QVERIFY(rig.manager()->homepageAdDisplay());
}

void tst_ConfigSetManager::aboutData_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("contactUs");
    QTest::addColumn<bool>("colourChoice");
    QTest::addColumn<bool>("darkCode");
    QTest::addColumn<QString>("translateText");
    QTest::addColumn<QString>("websiteText");
    const QString maker = "These translations were just completed by the Zorvi community.";
    const QString second = "These translations were just completed by the Omblu community";
    QTest::newRow("Game") << "Game" << "0" << false << true << false << maker << "zorvi official website";
    QTest::newRow("Office") << "Office" << "0" << false << true << false << maker << "zorvi official website";
    QTest::newRow("Cybercafe") << "Cybercafe" << "0" << false << true << false << maker << "zorvi official website";
    QTest::newRow("General") << "General" << "0" << true << false << true << second << "omblu official website";
    QTest::newRow("General, maker's names")
        << "General" << "1" << false << false << true << maker << "zorvi official website";
}

// Catches the editions' brands mixed up and a picture that is not in the
// program's resources.
void tst_ConfigSetManager::aboutData()
{
    QFETCH(QString, edition);
    QFETCH(QString, flag);
    QFETCH(bool, contactUs);
    QFETCH(bool, colourChoice);
    QFETCH(bool, darkCode);
    QFETCH(QString, translateText);
    QFETCH(QString, websiteText);
    const ConfigSetManager::AboutData about = ConfigSetManager::aboutData(edition, flag);
    QCOMPARE(about.showContactUs, contactUs);
    QCOMPARE(about.trayIconColorShow, colourChoice);
    QCOMPARE(!about.weChatCodeDark.isEmpty(), darkCode);
    QCOMPARE(about.translateText, translateText);
    QCOMPARE(about.websiteText, websiteText);
    QCOMPARE(about.copyRightClickText, QString("Open source license"));
    const QString brand = edition == "General" ? "omblu" : "zorvi";
    QCOMPARE(about.contractText,
             QString("If you have any suggestions or questions about hardware products and driver software, you can "
                     "contact us; we will continue to optimize and make %1\u2019s user experience more user-friendly.")
                 .arg(brand));
    QCOMPARE(about.wxPicText, QString("Scan the official WeChat account of %1 to update %1 brand news from time to "
                                      "time!")
                                  .arg(brand));
    for (const QString& address : {about.websiteUrl, about.bilibiliUrl, about.redUrl, about.dyUrl, about.copyRightUrl})
        QVERIFY2(address.startsWith("https://"), qPrintable(address));
    for (const QString& picture : {about.weChatCode, about.weChatCodeDark}) {
        if (!picture.isEmpty())
            QVERIFY2(QFile::exists(QString(picture).replace("qrc:", ":")), qPrintable(picture));
    }
}

// Catches the manager not showing this build's edition.
void tst_ConfigSetManager::aboutDataOfThisBuild()
{
    AppSettingsRig rig;
    ConfigSetManager* settings = rig.manager();
    const ConfigSetManager::AboutData about = ConfigSetManager::aboutData(AppConstants::AppEdition, AppConstants::AppMarket);
    QCOMPARE(settings->translateText(), about.translateText);
    QCOMPARE(settings->contractText(), about.contractText);
    QCOMPARE(settings->websiteUrl(), about.websiteUrl);
    QCOMPARE(settings->copyRightText(), about.copyRightText);
    QCOMPARE(settings->weChatCode(), about.weChatCode);
    QCOMPARE(settings->showContactUs(), about.showContactUs);
    QCOMPARE(settings->trayIconColorShow(), about.trayIconColorShow);
    QCOMPARE(settings->netBarSeries(), AppConstants::AppEdition == "Cybercafe");
}

void tst_ConfigSetManager::openWebsite_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << "https://www.zorvi.com/news?id=3" << "https://www.zorvi.com/news?id=3";
    QTest::newRow("http") << "http://www.zorvi.com" << "http://www.zorvi.com";
    QTest::newRow("scheme in capitals") << "HTTPS://www.zorvi.com/" << "https://www.zorvi.com/";
    QTest::newRow("host only") << "www.zorvi.com" << "http://www.zorvi.com";
    QTest::newRow("local file") << "file:///etc/passwd" << "";
    QTest::newRow("script") << "javascript:alert(1)" << "";
    QTest::newRow("other program's scheme") << "zorvi-ai-assistant://open" << "";
    QTest::newRow("ftp") << "ftp://files.zorvi.com/a" << "";
    QTest::newRow("local path") << "/usr/bin/xterm" << "";
    QTest::newRow("empty") << "" << "";
}

// Catches an advertisement link from the network opening a local file or
// another program.
void tst_ConfigSetManager::openWebsite()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    AppSettingsRig rig;
    rig.manager()->openWebsite(link);
    if (opened.isEmpty()) {
        QVERIFY(rig.opener->opened.isEmpty());
    } else {
        QCOMPARE(rig.opener->opened.size(), 1);
        QCOMPARE(rig.opener->opened.first().toString(), opened);
    }
}

// Catches a missing log folder reported as opened, the box not shown when the
// desktop refuses the folder, and a folder that is there reported as missing
// when only the desktop's opener is.
void tst_ConfigSetManager::openLog()
{
    AppSettingsRig rig;
    const QString folder = LogFile::defaultFolder();
    QVERIFY(folder.startsWith(m_config.path()));
    QDir(folder).removeRecursively();
    rig.manager()->openLog();
    QVERIFY(rig.opener->opened.isEmpty());
    QCOMPARE(rig.dialogs->informations, QStringList("信息|错误日志不存在."));

    QVERIFY(QDir().mkpath(folder));
    rig.manager()->openLog();
    QCOMPARE(rig.opener->opened, QList<QUrl>({QUrl::fromLocalFile(folder)}));
    QCOMPARE(rig.dialogs->informations.size(), 1);

    rig.opener->accepts = false;
    rig.manager()->openLog();
    QCOMPARE(rig.dialogs->informations.size(), 2);
    QVERIFY2(rig.dialogs->informations.last().contains(QDir::toNativeSeparators(folder)),
             qPrintable(rig.dialogs->informations.last()));
    QVERIFY(!rig.dialogs->informations.last().contains(QStringLiteral("错误日志不存在")));
}

KBAY_TEST_MAIN(tst_ConfigSetManager)
#include "tst_ConfigSetManager.moc"
