// The demo's keyboard (Y700diy-98) in the program as a user runs it: listed,
// opened and entered, with the device object the program made for it reading
// and writing the keyboard's own memory.
#include "ProgramRig.h"
#include "SimKeyboard.h"
#include "TestMain.h"

class tst_RunningKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void enteredKeyboardAnswersFromItsMemory();

private:
    std::unique_ptr<ProgramRig> m_rig;
};

// Faults caught: a keyboard whose device object answers every read with a
// failure, and a setting written outside the keyboard's current configuration.
void tst_RunningKeyboard::enteredKeyboardAnswersFromItsMemory()
{
    ProgramRig& rig = *m_rig;
    auto keyboard = std::make_shared<SimKeyboard>(0x24AE, ProgramRig::Y700diy98Wired, QStringLiteral("KEYBOARD"), 0xFF,
                                                  SimKeyboard::Options());
    keyboard->setProductName(QStringLiteral("KEYBOARD"));
    keyboard->addInterface(2, {0x0E, 0x02});
    // The keyboard is on its second configuration.
    keyboard->setMemory(SimKeyboard::ConfigRecordAddress + 1, QByteArray(1, '\x01'));
    rig.backend.addDevice(keyboard);
    const QString path = QString::fromUtf8(keyboard->commandPath());
    QVERIFY(rig.waitListedAndOpen(path));
    QCOMPARE(rig.list()->deviceModel()->get(rig.rowOf(path)).value("deviceName").toString(),
             QStringLiteral("Y700diy-98"));
    QVERIFY(rig.enter(path));

    BaseDevice* device = rig.openDevice(path);
    QVERIFY(device);
    // A Telink keyboard: its version is three single bytes.
    QCOMPARE(QString::fromLatin1(device->metaObject()->className()), QStringLiteral("KBForTelink"));
    keyboard->setMemory(8, QByteArray::fromHex("01000c"));
    QCOMPARE(device->getFWVersion().value("DataMap").toMap().value("Version").toString(), QStringLiteral("V1.0.12"));
    QVERIFY(device->setSleepTime(25));
    QCOMPARE(keyboard->memory(SimKeyboard::configBase(1) + 48, 1), QByteArray(1, char(25)));
    QCOMPARE(keyboard->memory(SimKeyboard::configBase(0) + 48, 1), QByteArray(1, char(10)));
    const QVariantList keys = device->getKeyInfoList({120}, 1).value("DataList").toList();
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys.first().toMap().value("KeyType").toInt(), 9);
}

KBAY_TEST_MAIN(tst_RunningKeyboard)
#include "tst_RunningKeyboard.moc"
