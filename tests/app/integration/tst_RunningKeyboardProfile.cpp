// The demo's keyboard (Y700diy-98) entered in the program as a user runs it: the
// program gives it a keyboard profile manager on its current onboard profile,
// a page's save lands in that profile's file, and the stored profile travels
// through the program's pipeline back to the keyboard.
#include "DeviceConfigEngine.h"
#include "KbConfigManager.h"
#include "PointerCenter.h"
#include "ProgramRig.h"
#include "SimKeyboard.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QStandardPaths>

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

private:
    std::unique_ptr<ProgramRig> m_rig;
};

// Faults caught: a keyboard entered without a profile manager (its pages' saves
// lost), a save written into no profile or another device's, a stored profile
// that never reaches the keyboard through the program's own wiring.
void tst_RunningKeyboardProfile::enteredKeyboardKeepsItsProfile()
{
    ProgramRig& rig = *m_rig;
    auto keyboard = std::make_shared<SimKeyboard>(0x24AE, ProgramRig::Y700diy98Wired, QStringLiteral("KEYBOARD"), 0xFF,
                                                  SimKeyboard::Options());
    keyboard->setProductName(QStringLiteral("KEYBOARD"));
    keyboard->addInterface(2, {0x0E, 0x02});
    rig.backend.addDevice(keyboard);
    const QString path = QString::fromUtf8(keyboard->commandPath());
    QVERIFY(rig.waitListedAndOpen(path));
    // The user named the keyboard's current onboard configuration; its profile
    // file carries that name.
    QVERIFY(rig.openDevice(path)->setConfigName(0, QStringLiteral("Office")));
    QVERIFY(rig.enter(path));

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

KBAY_TEST_MAIN(tst_RunningKeyboardProfile)
#include "tst_RunningKeyboardProfile.moc"
