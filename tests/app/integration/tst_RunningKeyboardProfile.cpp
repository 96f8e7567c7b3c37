// The demo's keyboard (Y700diy-98) entered in the program as a user runs it: the
// program gives it a keyboard profile manager on its current onboard profile,
// a page's save lands in that profile's file, and the stored profile travels
// through the program's pipeline back to the keyboard.
#include "DeviceConfigEngine.h"
#include "DeviceManager.h"
#include "KbConfigManager.h"
#include "PointerCenter.h"
#include "ProgramRig.h"
#include "SimKeyboard.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <functional>

namespace {
QJsonObject storedProfiles(QString* fileName)
{
    // Profiles are written on the writer's thread: what is on disk once it is done.
    DeviceConfigEngine::instance()->waitForWrites();
    const QDir folder(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                          .filePath(QStringLiteral("configs/Y700diy-98")));
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files);
    if (files.size() != 1)
        return QJsonObject();
    *fileName = files.first();
    QFile file(folder.filePath(files.first()));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}
// A stored profile of about 4 MB: long macros beside the settings a page reads.
QJsonObject largeProfile()
{
    QJsonArray steps;
    for (int step = 0; step < 700; ++step)
        steps.append(QJsonObject{{"Type", 1}, {"Action", step % 2}, {"KeyCode", 4 + step % 90}, {"Delay", 20}});
    QJsonArray macros;
    for (int id = 0; id < 80; ++id)
        macros.append(QJsonObject{{"ID", id}, {"Name", QStringLiteral("Macro %1").arg(id)}, {"PlayType", 1},
                                  {"CycleNumber", 1}, {"InfoList", steps}});
    return QJsonObject{{"deviceName", "Y700diy-98"}, {"chipType", 2}, {"sleepTime", 10}, {"returnRate", 2},
                       {"macro", macros}};
}
} // namespace

class tst_RunningKeyboardProfile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void enteredKeyboardKeepsItsProfile();
    void storedProfileLoadsOffTheWindow();
    void unansweredConfigurationEndsTheLoad();

private:
    // The demo's keyboard plugged in by its cable, `prepare` done on it before;
    // its command path.
    QString plugKeyboard(const std::function<void(SimKeyboard&)>& prepare = {})
    {
        auto keyboard = std::make_shared<SimKeyboard>(0x24AE, ProgramRig::Y700diy98Wired, QStringLiteral("KEYBOARD"),
                                                      0xFF, SimKeyboard::Options());
        keyboard->setProductName(QStringLiteral("KEYBOARD"));
        keyboard->addInterface(2, {0x0E, 0x02});
        if (prepare)
            prepare(*keyboard);
        m_rig->backend.addDevice(keyboard);
        return QString::fromUtf8(keyboard->commandPath());
    }

    std::unique_ptr<ProgramRig> m_rig;
};

// Faults caught: a keyboard entered without a profile manager (its pages' saves
// lost), a save written into no profile or another device's, a stored profile
// that never reaches the keyboard through the program's own wiring.
void tst_RunningKeyboardProfile::enteredKeyboardKeepsItsProfile()
{
    ProgramRig& rig = *m_rig;
    const QString path = plugKeyboard();
    QVERIFY(rig.waitListedAndOpen(path));
    // The user named the keyboard's current onboard configuration; its profile
    // file carries that name.
    QVERIFY(rig.openDevice(path)->setConfigName(0, QStringLiteral("Office")));
    QVERIFY(rig.enter(path));
    // The configuration's name comes from the keyboard through the request worker.
    QVERIFY(QTest::qWaitFor([&] { return !rig.manager()->profileLoading(); }, ProgramRig::WaitMs));

    auto* profiles = qobject_cast<KbConfigManager*>(PointerCenter::getInstance()->getConfigManager());
    QVERIFY(profiles);
    QString fileName;
    QCOMPARE(storedProfiles(&fileName), QJsonObject());
    QCOMPARE(fileName, QStringLiteral("Office.json"));

    // What the settings page does: the keyboard first, then the profile.
    BaseDevice* device = rig.openDevice(path);
    QVERIFY(device->setSleepTime(25));
    profiles->saveConfig(QStringLiteral("sleepTime"), {{"sleepTime", 25}});
    profiles->saveConfig(QStringLiteral("key"), {{"KeyID", 30}, {"LayoutID", 1}, {"KeyType", 3},
                                                 {"KeyInfo", QVariantMap{{"KeyCode", 7}}}});
    QString savedName;
    const QJsonObject saved = storedProfiles(&savedName);
    QCOMPARE(savedName, fileName);
    QCOMPARE(saved.value("sleepTime").toInt(), 25);
    QCOMPARE(saved.value("deviceName").toString(), QStringLiteral("Y700diy-98"));

    // The keyboard loses its settings; the stored profile brings them back.
    QVERIFY(device->setSleepTime(3));
    QVERIFY(device->setKeyNotCache({{"KeyID", 30}, {"LayoutID", 1}, {"KeyType", 3}, {"KeyInfo", QVariantMap{{"KeyCode", 9}}}}));
    const QVariantMap data = profiles->loadConfig(QString());
    QCOMPARE(data.value("SleepTime").toInt(), 25);
    emit profiles->writeDeviceData(data, 1);
    QVERIFY(QTest::qWaitFor(
        [&] { return device->getSleepTime().value("DataMap").toMap().value("SleepTime").toInt() == 25; },
        ProgramRig::WaitMs));
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QVariantList keys = device->getKeyInfoList({30}, 1).value("DataList").toList();
            return !keys.isEmpty()
                && keys.first().toMap().value("KeyInfo").toMap().value("KeyCode").toInt() == 7;
        },
        ProgramRig::WaitMs));
}

// Faults caught: the window parsing a large stored profile when the keyboard is
// entered; a save made while the profile loads patched into an empty profile
// (the stored macros and settings lost) or dropped; the page not told that the
// profile loads.
void tst_RunningKeyboardProfile::storedProfileLoadsOffTheWindow()
{
    ProgramRig& rig = *m_rig;
    const QString stored = DeviceConfigEngine::profileFilePath(QStringLiteral("Y700diy-98"), QStringLiteral("Office"));
    QVERIFY(QDir().mkpath(QFileInfo(stored).absolutePath()));
    const QByteArray text = QJsonDocument(largeProfile()).toJson();
    QVERIFY(text.size() > 4 * 1000 * 1000);
    {
        QFile file(stored);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), qint64(text.size()));
    }

    const QString path = plugKeyboard();
    QVERIFY(rig.waitListedAndOpen(path));
    QVERIFY(rig.openDevice(path)->setConfigName(0, QStringLiteral("Office")));

    // While it loads, a page reads nothing of it and its save waits.
    QVector<bool> loading;
    QVariantMap readWhileLoading{{"not", "read"}};
    QMetaObject::Connection watch = connect(rig.manager(), &DeviceManager::profileLoadingChanged, this, [&] {
        loading.append(rig.manager()->profileLoading());
        ConfigManager* profiles = PointerCenter::getInstance()->getConfigManager();
        if (rig.manager()->profileLoading() && profiles) {
            readWhileLoading = profiles->loadCurrentConfig(QStringLiteral("sleepTime"));
            profiles->saveConfig(QStringLiteral("sleepTime"), {{"sleepTime", 25}});
        }
    });
    QVERIFY(rig.enter(path));
    QVERIFY(QTest::qWaitFor([&] { return !rig.manager()->profileLoading(); }, ProgramRig::WaitMs));
    disconnect(watch);
    QCOMPARE(loading, (QVector<bool>{true, false}));
    QCOMPARE(readWhileLoading, QVariantMap());

    // Loaded: what it held, with the save made meanwhile in it.
    auto* profiles = qobject_cast<KbConfigManager*>(PointerCenter::getInstance()->getConfigManager());
    QVERIFY(profiles);
    QCOMPARE(profiles->loadCurrentConfig(QStringLiteral("sleepTime")).value("SleepTime").toInt(), 25);
    QCOMPARE(profiles->loadCurrentConfig(QStringLiteral("returnRate")).value("WiredReturnRate").toInt(), 2);
    QString fileName;
    const QJsonObject onDisk = storedProfiles(&fileName);
    QCOMPARE(fileName, QStringLiteral("Office.json"));
    QCOMPARE(onDisk.value("sleepTime").toInt(), 25);
    QCOMPARE(onDisk.value("returnRate").toInt(), 2);
    QCOMPARE(onDisk.value("macro").toArray(), largeProfile().value("macro").toArray());
}

// Fault caught: a keyboard that does not answer which configuration it is on
// leaving the page "Loading the profile…" for ever, its readers waiting for a
// profile that never comes.
void tst_RunningKeyboardProfile::unansweredConfigurationEndsTheLoad()
{
    ProgramRig& rig = *m_rig;
    const QString path
        = plugKeyboard([](SimKeyboard& keyboard) { keyboard.failReadsAt(SimKeyboard::ConfigRecordAddress); });
    QVERIFY(rig.waitListedAndOpen(path));
    QVector<bool> loading;
    QMetaObject::Connection watch = connect(rig.manager(), &DeviceManager::profileLoadingChanged, this,
                                            [&] { loading.append(rig.manager()->profileLoading()); });
    QVERIFY(rig.enter(path));
    QVERIFY(QTest::qWaitFor([&] { return loading.size() >= 2; }, ProgramRig::WaitMs));
    disconnect(watch);
    QCOMPARE(loading, (QVector<bool>{true, false}));
    QVERIFY(!rig.manager()->profileLoading());
    QVERIFY(!rig.item("profileLoading")->isVisible());
}

KBAY_TEST_MAIN(tst_RunningKeyboardProfile)
#include "tst_RunningKeyboardProfile.moc"
