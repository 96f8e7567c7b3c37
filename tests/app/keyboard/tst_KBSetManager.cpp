// The keyboard settings page's manager on a simulated keyboard entered through
// the program's rows and data pipeline: versions and settings read, sleep time
// and report rate written and saved into the profile, a refused rate, the
// factory reset in the game and café editions.
#include "ConfigManager.h"
#include "DeviceConfigEngine.h"
#include "Edition.h"
#include "KBSetManager.h"
#include "KeyboardRig.h"
#include "PointerCenter.h"
#include "QueuedSignalSpy.h"
#include "ProductColorModel.h"
#include "TestMain.h"

#include <QDir>

class tst_KBSetManager : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_rig.reset();
        Edition::setCurrent(QStringLiteral("Game"));
    }

    void settingsReadWrittenAndSaved();
    void refusedReportRateKeepsTheShownRate();
    void factoryReset_data();
    void factoryReset();

private:
    KBSetManager* settings() const
    {
        return qobject_cast<KBSetManager*>(m_rig->devices()->pageManager(QStringLiteral("kb_set_manager")));
    }
    bool load()
    {
        // Queued behind the page's own connection; an answer still queued when
        // this returns goes with the spy.
        QueuedSignalSpy seen(m_rig->worker(), &ReadDataHandler::emitKBSetInfoListChanged);
        settings()->loadInfo(4);
        return QTest::qWaitFor([&seen] { return !seen.isEmpty(); }, KeyboardRig::WaitMs);
    }
    // The report rate is read back on the Y700 boards only, whose page shows it.
    bool start(const KeyboardModel& model = KeyboardRig::y700())
    {
        m_rig = std::make_unique<KeyboardRig>(model);
        // The factory configuration carries its name, so the profile is chosen.
        return m_rig->enterKeyboard() && m_rig->device()->setConfigName(0, QStringLiteral("Default"))
            && m_rig->start() && settings() && load();
    }
    QVariantMap saved(const QString& key) const
    {
        ConfigManager* config = PointerCenter::getInstance()->getConfigManager();
        return config ? config->loadCurrentConfig(key) : QVariantMap();
    }
    QString lastPrompt(const QSignalSpy& spy) const
    {
        return spy.isEmpty() ? QString() : spy.last().at(0).toString() + '|' + spy.last().at(1).toString();
    }

    std::unique_ptr<KeyboardRig> m_rig;
};

// Faults caught: a setting written but not saved, saved before the keyboard
// accepted it, or shown from another field of the settings read.
void tst_KBSetManager::settingsReadWrittenAndSaved()
{
    QVERIFY(start());
    KBSetManager* s = settings();
    QCOMPARE(s->deviceName(), QStringLiteral("Y700diy-98"));
    QVERIFY(s->isWired());
    QVERIFY(!s->curFWVersion().isEmpty());
    QVERIFY(s->productColorModel()->rowCount() > 0);

    QVERIFY(s->writeSleepTime(30));
    QVERIFY(m_rig->writesAnswered());
    QCOMPARE(s->sleepTime(), 30);
    QCOMPARE(m_rig->device()->getSleepTime().value("DataMap").toMap().value("SleepTime").toInt(), 30);
    QVERIFY(s->setUsbRp(2));
    QVERIFY(m_rig->writesAnswered());
    QCOMPARE(s->usbReport(), 2);

    // What the keyboard now reports, read as the page does.
    s->setSleepTime(0);
    s->setUsbReport(-1);
    QVERIFY(load());
    QCOMPARE(s->sleepTime(), 30);
    QCOMPARE(s->usbReport(), 2);
    // The profile keeps them in the device data form.
    QCOMPARE(saved("sleepTime").value("SleepTime").toInt(), 30);
    QCOMPARE(saved("returnRate").value("WiredReturnRate").toInt(), 2);

    s->writeProdColorType(1);
    QCOMPARE(s->prodColorType(), 1);
    s->setProdColorType(0);
    QVERIFY(load());
    QCOMPARE(s->prodColorType(), 1);
}

// Faults caught: a refused rate shown as if the keyboard ran at it, or saved;
// a refused sleep time without its notice.
void tst_KBSetManager::refusedReportRateKeepsTheShownRate()
{
    QVERIFY(start());
    KBSetManager* s = settings();
    const int before = s->usbReport();
    QVERIFY(before >= 0);
    const int other = before == 3 ? 1 : 3;
    m_rig->sim->failWritesAt(SimKeyboard::configBase(0) + 44);
    m_rig->sim->failWritesAt(SimKeyboard::configBase(0) + 48);
    QSignalSpy usb(s, &KBSetManager::usbReportChanged);
    QSignalSpy prompts(m_rig->prompts(), &PromptManager::displayPromptPopup);
    // Asked of the worker; refused by the keyboard.
    QVERIFY(s->setUsbRp(other));
    QVERIFY(m_rig->writesAnswered());
    QCOMPARE(s->usbReport(), before);
    QCOMPARE(usb.count(), 0);
    QCOMPARE(prompts.count(), 0);
    QVERIFY(s->writeSleepTime(45));
    QVERIFY(m_rig->writesAnswered());
    QCOMPARE(lastPrompt(prompts), QStringLiteral("error|Fail to set wireless sleep time"));
    QVERIFY(s->sleepTime() != 45);
}

// Faults caught: the café edition's profile folder kept after a reset, the game
// edition's removed, a failed reset reported as done.
void tst_KBSetManager::factoryReset_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("folderKept");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("game") << "Game" << false << true << "success|Factory reset successful";
    QTest::newRow("café") << "Cybercafe" << false << false << "success|Factory reset successful";
    QTest::newRow("refused") << "Cybercafe" << true << true << "error|Factory reset failed";
}

void tst_KBSetManager::factoryReset()
{
    QVERIFY(start(KeyboardRig::z80()));
    QFETCH(QString, edition);
    QFETCH(bool, refused);
    Edition::setCurrent(edition);
    KBSetManager* s = settings();
    QVERIFY(s->writeSleepTime(60));
    QVERIFY(m_rig->writesAnswered());
    const QString folder = QFileInfo(DeviceConfigEngine::instance()->currentConfigPath()).absolutePath();
    QVERIFY(QDir(folder).exists());
    if (refused)
        m_rig->sim->refuseCommand(SimKeyboard::RestoreCommand);
    QSignalSpy prompts(m_rig->prompts(), &PromptManager::displayPromptPopup);
    QCOMPARE(s->resetToDeviceDefaults(), !refused);
    QCOMPARE(m_rig->sim->restoreCount(), refused ? 0 : 1);
    DeviceConfigEngine::instance()->waitForWrites(); // the folder is removed on the profile writer's thread
    QTEST(QDir(folder).exists(), "folderKept");
    QFETCH(QString, prompt);
    QCOMPARE(lastPrompt(prompts), prompt);
}

KBAY_TEST_MAIN(tst_KBSetManager)
#include "tst_KBSetManager.moc"
