// The settings page of the "TZ6" in the running program over the simulated
// headset on its receiver: shown first it shows the headset's and the
// receiver's versions as the data pipeline reads them and the product colour
// the settings keep; a colour stored elsewhere after the user chose one
// reaches the page when the user comes back to it.
#include "HeadsetRunningRig.h"
#include "HpSettingsManager.h"
#include "InteractiveManager.h"
#include "TestMain.h"

namespace {

const QString SettingsPage = QStringLiteral("HpSettingsPage");
const QString ColourKey = QStringLiteral("TZ6_prodColorType");

} // namespace

class tst_HeadsetSettingsProgram : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_rig = std::make_unique<HeadsetRunningRig>(); }
    void cleanup() { m_rig.reset(); }

    void shownFirstShowsVersionsAndColour_data();
    void shownFirstShowsVersionsAndColour();
    void storedColourReachesChosenColour();

private:
    bool openSettingsPage(int storedColour)
    {
        if (!m_rig->enterDemoHeadset())
            return false;
        if (storedColour >= 0)
            m_rig->program->settings()->setValue(ColourKey, storedColour);
        return m_rig->show(InteractiveManager::HpSettings, SettingsPage);
    }
    QQuickItem* item(const QString& name) const { return m_rig->shown(SettingsPage, name); }
    QString version(const char* panel) const
    {
        QQuickItem* box = item(QString::fromLatin1(panel));
        QQuickItem* text = box ? ProgramRig::shownIn(box, QStringLiteral("currentVersion")) : nullptr;
        return text ? text->property("text").toString() : QString();
    }
    // The 0-based colour shown as chosen; -1 for none, 99 for several.
    int chosenColour() const { return m_rig->chosenOf(SettingsPage, QStringLiteral("colour"), 4, "checked"); }

    std::unique_ptr<HeadsetRunningRig> m_rig;
};

void tst_HeadsetSettingsProgram::shownFirstShowsVersionsAndColour_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("chosen");
    QTest::newRow("third colour") << 3 << 2;
    QTest::newRow("first colour") << 1 << 0;
    // Nothing stored: the device list has stored the first colour for its
    // picture of the headset, and the page shows the same.
    QTest::newRow("none stored") << -1 << 0;
}

// Fault caught: the page opened first without the versions (the pipeline never
// asked, or its answer lost), with the colour of the initial value, the
// receiver's panel missing for a headset on its receiver, or a QML error.
void tst_HeadsetSettingsProgram::shownFirstShowsVersionsAndColour()
{
    QFETCH(int, stored);
    QFETCH(int, chosen);
    QVERIFY(openSettingsPage(stored));
    QTRY_COMPARE_WITH_TIMEOUT(version("HpVersionDisplayPanel"), QStringLiteral("Current Version: V1.12"),
                              HeadsetRunningRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(version("HpWirelessVersionPanel"), QStringLiteral("Current Version: V2.3"),
                              HeadsetRunningRig::WaitMs);
    QVERIFY(item(QStringLiteral("HpWirelessVersionPanel"))->isVisible());
    QVERIFY(item(QStringLiteral("HpWirelessVersionPanel"))->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("colour3")), HeadsetRunningRig::WaitMs);
    QCOMPARE(chosenColour(), chosen);
    QCOMPARE(m_rig->warnings.take(), QStringList());
}

// Fault caught: the colour buttons keeping the user's choice when the stored
// colour changes afterwards, or a choice not stored.
void tst_HeadsetSettingsProgram::storedColourReachesChosenColour()
{
    QVERIFY(openSettingsPage(2));
    QTRY_COMPARE_WITH_TIMEOUT(chosenColour(), 1, HeadsetRunningRig::WaitMs);
    QVERIFY(m_rig->program->click(item(QStringLiteral("colour2"))));
    QTRY_COMPARE_WITH_TIMEOUT(chosenColour(), 2, HeadsetRunningRig::WaitMs);
    QCOMPARE(m_rig->program->settings()->getValue(ColourKey, false).toInt(), 3);
    // Kept over leaving the page.
    QVERIFY(m_rig->leaveAndReturn(InteractiveManager::HpSettings, SettingsPage));
    QTRY_COMPARE_WITH_TIMEOUT(chosenColour(), 2, HeadsetRunningRig::WaitMs);
    // A colour stored meanwhile (another window of the program) is read again
    // when the user comes back to the page.
    m_rig->program->settings()->setValue(ColourKey, 4);
    QVERIFY(m_rig->leaveAndReturn(InteractiveManager::HpSettings, SettingsPage));
    QTRY_COMPARE_WITH_TIMEOUT(chosenColour(), 3, HeadsetRunningRig::WaitMs);
    QCOMPARE(m_rig->warnings.take(), QStringList());
}

KBAY_TEST_MAIN(tst_HeadsetSettingsProgram)
#include "tst_HeadsetSettingsProgram.moc"
