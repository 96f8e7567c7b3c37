// The parameter page's manager on a simulated KX9PRO, made by the program's own
// row when the mouse is entered: the parameters come from the mouse's memory
// through the data pipeline, every change lands in the memory first and in the
// profile after, a refused change changes nothing, and the desktop's pointer
// settings are written only inside their ranges.

#include "ParameterRig.h"
#include "TestMain.h"
#include "WindowThreadWrites.h"

#include "Mouse.h"
#include "MouseMemory.h"

namespace {

const QString ErrorState = QStringLiteral("error");

// The generic mouse's addresses of the settings the page changes, beside the
// report-rate block of MouseMemory.h.
constexpr quint32 Wireless8kByte = 0x881;
constexpr quint32 WiredRateByte = 0x882;
constexpr quint32 SilentHeightByte = 0x884;
constexpr quint32 MotionSyncByte = 0x885;
constexpr quint32 PressDelayByte = 0x8C0;
constexpr quint32 LiftDelayByte = 0x8C1;
constexpr quint32 CorrectionByte = 0x8C3;
constexpr quint32 SensorAngleByte = 0x8C4;
constexpr quint32 GlassOverByte = 0x8C5;

// A mouse that keeps the connection argument of each report-rate change.
class RateRecordingMouse : public Mouse
{
public:
    using Mouse::Mouse;
    bool setReturnRate(int connection, int index) override
    {
        connections.append(connection);
        return Mouse::setReturnRate(connection, index);
    }
    QList<int> connections;
};

} // namespace

class tst_MsParameterManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void enteringTheMouseMakesAndWiresTheManager();
    void pageReadsTheMouse_data();
    void pageReadsTheMouse();
    void changeReachesMemoryThenProfile_data();
    void changeReachesMemoryThenProfile();
    void refusedChangeChangesNothing_data();
    void refusedChangeChangesNothing();
    void liftOffDistanceInMillimetres_data();
    void liftOffDistanceInMillimetres();
    void failedReads();
    void mouseSwitchedReportRateItself();
    void noReportRateReadForChip6();
    void dcSwitchAsksNothingBack();
    void reportRateArgumentNamesTheConnection_data();
    void reportRateArgumentNamesTheConnection();

    void pointerSpeedWrittenClamped_data();
    void pointerSpeedWrittenClamped();
    void wheelLinesWrittenClamped_data();
    void wheelLinesWrittenClamped();
    void wheelModeSwitch();
    void desktopAbilitiesReachThePage_data();
    void desktopAbilitiesReachThePage();

private:
    std::unique_ptr<ParameterRig> m_rig;
};

void tst_MsParameterManager::init()
{
    m_rig = std::make_unique<ParameterRig>();
    QVERIFY(m_rig->enterMouse());
    QVERIFY(m_rig->manager());
}

void tst_MsParameterManager::cleanup()
{
    m_rig.reset();
}

// Fault caught: the row missing, created for another name or type, or its read
// request and result left unconnected, so the page would never show the mouse.
void tst_MsParameterManager::enteringTheMouseMakesAndWiresTheManager()
{
    MsParameterManager* page = m_rig->manager();
    QCOMPARE(m_rig->devices()->pageManagerNames().count(QStringLiteral("ms_parameter_manager")), 1);
    QCOMPARE(page->parent(), nullptr);
    // Starting values, before anything was read.
    QCOMPARE(page->silentHeight(), -1);
    QCOMPARE(page->buttonPressDelay(), 2);
    QCOMPARE(page->btnLiftDelay(), 8);
    QCOMPARE(page->wheelScrollLine(), 1);
    const QVariantList heights = page->silentHeightList();
    QCOMPARE(heights.size(), 11);
    for (const QVariant& height : heights)
        QCOMPARE(height.userType(), int(QMetaType::Double));
    QCOMPARE(heights.first().toDouble(), 1.0);
    QCOMPARE(heights.last().toDouble(), 2.0);

    m_rig->sim->clearWrittenReports();
    QVERIFY(m_rig->openPage());
    // The two reads of the combined parameter read.
    QCOMPARE(m_rig->readsAt(SilentHeightByte), 1);
    QCOMPARE(m_rig->readsAt(PressDelayByte), 1);
    QVERIFY(page->wired());
    QCOMPARE(page->deviceName(), QString("KX9PRO"));
    QCOMPARE(page->chipType(), 9);
    QVERIFY(page->supGlassOver());
    QCOMPARE(page->productSeries(), QString());
    // The report rate is read behind the parameters: 1000 Hz on the cable.
    QCOMPARE(page->returnRate(), 3);
    QCOMPARE(page->property("wireless8kSwitch").userType(), int(QMetaType::Bool));

    // Leaving the device deletes the manager with the other pages' managers.
    QPointer<MsParameterManager> guard(page);
    m_rig->devices()->releaseManagers();
    QVERIFY(!guard);
}

void tst_MsParameterManager::pageReadsTheMouse_data()
{
    QTest::addColumn<QByteArray>("heightBlock"); // at 0x884: silent height, motion sync
    QTest::addColumn<QByteArray>("delayBlock");  // at 0x8C0: press, lift, sleep, flags, angle, glass
    QTest::addColumn<int>("silentHeight");
    QTest::addColumn<int>("motionSync");
    QTest::addColumn<int>("pressDelay");
    QTest::addColumn<int>("liftDelay");
    QTest::addColumn<int>("linear");
    QTest::addColumn<int>("ripple");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("glassOver");

    QTest::newRow("factory settings") << bytes({0x02, 0x00}) << bytes({0x06, 0x06, 0x0A, 0x00, 0x00, 0x00})
                                      << 1 << 0 << 4 << 4 << 1 << 1 << 0 << 0;
    QTest::newRow("angle -30, both corrections off") << bytes({0x0B, 0x05}) << bytes({0x22, 0x02, 0x0A, 0x03, 0xE2, 0x05})
                                                     << 10 << 1 << 32 << 0 << 0 << 0 << -30 << 1;
    QTest::newRow("angle 30, linear off") << bytes({0x00, 0x01}) << bytes({0x00, 0x01, 0x0A, 0xFD, 0x1E, 0x00})
                                          << -1 << 1 << -2 << -1 << 0 << 1 << 30 << 0;
    QTest::newRow("ripple off") << bytes({0x05, 0x00}) << bytes({0x03, 0x04, 0x0A, 0x02, 0x81, 0x01})
                                << 4 << 0 << 1 << 2 << 1 << 0 << -127 << 1;
}

// Fault caught: a byte decoded wrongly, the unsigned angle of the combined read
// left unsigned, or a value of the answer given to the wrong property.
void tst_MsParameterManager::pageReadsTheMouse()
{
    QFETCH(QByteArray, heightBlock);
    QFETCH(QByteArray, delayBlock);
    QFETCH(int, silentHeight);
    QFETCH(int, motionSync);
    QFETCH(int, pressDelay);
    QFETCH(int, liftDelay);
    QFETCH(int, linear);
    QFETCH(int, ripple);
    QFETCH(int, angle);
    QFETCH(int, glassOver);
    m_rig->sim->setMemory(SilentHeightByte, heightBlock);
    m_rig->sim->setMemory(PressDelayByte, delayBlock);

    MsParameterManager* page = m_rig->manager();
    QSignalSpy prompts(m_rig->prompts(), &PromptManager::displayPromptPopup);
    const QJsonObject storedBefore = m_rig->profile();
    QVERIFY(m_rig->openPage());
    QCOMPARE(page->silentHeight(), silentHeight);
    QCOMPARE(page->motionSync(), motionSync);
    QCOMPARE(page->buttonPressDelay(), pressDelay);
    QCOMPARE(page->btnLiftDelay(), liftDelay);
    QCOMPARE(page->linearCorrection(), linear);
    QCOMPARE(page->rippleCorrection(), ripple);
    QCOMPARE(page->sensorAngle(), angle);
    QCOMPARE(page->glassOver(), glassOver);
    QCOMPARE(prompts.count(), 0);
    // Values read from the mouse never write the profile.
    QCOMPARE(m_rig->profile().value(QStringLiteral("sensorAngle")), storedBefore.value(QStringLiteral("sensorAngle")));
    QCOMPARE(m_rig->profile().value(QStringLiteral("motionSync")), storedBefore.value(QStringLiteral("motionSync")));
    QCOMPARE(m_rig->writesAt(SilentHeightByte) + m_rig->writesAt(PressDelayByte), 0);
}

void tst_MsParameterManager::changeReachesMemoryThenProfile_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("profileKey"); // empty: not kept in the profile
    QTest::addColumn<int>("profileValue");

    QTest::newRow("motion sync on") << QByteArray("motionSync") << QVariant(1) << MotionSyncByte << 1
                                    << "motionSync" << 1;
    QTest::newRow("linear correction off") << QByteArray("linearCorrection") << QVariant(0) << CorrectionByte << 0x01
                                           << "linear" << 0;
    QTest::newRow("ripple correction off") << QByteArray("rippleCorrection") << QVariant(0) << CorrectionByte << 0x02
                                           << "ripple" << 0;
    QTest::newRow("glass tracking on") << QByteArray("glassOver") << QVariant(1) << GlassOverByte << 1 << "glassOver"
                                       << 1;
    QTest::newRow("sensor angle -30") << QByteArray("sensorAngle") << QVariant(-30) << SensorAngleByte << 0xE2
                                      << "sensorAngle" << -30;
    QTest::newRow("press delay 10 ms") << QByteArray("buttonPressDelay") << QVariant(10) << PressDelayByte << 12
                                       << "btnPressDelay" << 10;
    QTest::newRow("lift delay 0 ms") << QByteArray("btnLiftDelay") << QVariant(0) << LiftDelayByte << 2
                                     << "btnLiftDelay" << 0;
    QTest::newRow("wireless 8000 Hz on") << QByteArray("wireless8kSwitch") << QVariant(true) << Wireless8kByte << 1
                                         << "wireless8KSwitch" << 1;
    QTest::newRow("250 Hz") << QByteArray("returnRate") << QVariant(1) << WiredRateByte << 0x04 << "returnRate" << 1;
    QTest::newRow("lift-off index 4") << QByteArray("silentHeight") << QVariant(4) << SilentHeightByte << 5
                                      << QString() << 0;
}

// Fault caught: a QML assignment that only stores the property, a wrong byte,
// a profile key the profile does not know, or a profile saved before the mouse
// took the value.
void tst_MsParameterManager::changeReachesMemoryThenProfile()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(quint32, address);
    QFETCH(int, stored);
    QFETCH(QString, profileKey);
    QFETCH(int, profileValue);

    MsParameterManager* page = m_rig->manager();
    QVERIFY(m_rig->openPage());
    const QMetaProperty meta = page->metaObject()->property(page->metaObject()->indexOfProperty(property));
    QSignalSpy changed(page, meta.notifySignal());
    QSignalSpy prompts(m_rig->prompts(), &PromptManager::displayPromptPopup);

    // What a QML assignment does: the mouse written on the request worker, never
    // on the window's thread, the property changed once the mouse took it.
    WindowThreadWrites writesOnTheWindow(*m_rig->sim);
    QVERIFY(page->setProperty(property, value));
    QVERIFY(m_rig->workerDone());
    QCOMPARE(writesOnTheWindow.count(), 0);
    QCOMPARE(page->property(property), value);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(int(m_rig->byteAt(address)), stored);
    QCOMPARE(prompts.count(), 0);
    const QJsonObject profile = m_rig->profile();
    if (profileKey.isEmpty()) {
        QVERIFY(!profile.contains("silentHeight"));
    } else {
        QVERIFY2(profile.contains(profileKey), qPrintable(profileKey));
        QCOMPARE(profile.value(profileKey).toInt(), profileValue);
        QCOMPARE(profile.value("deviceName").toString(), QString("KX9PRO"));
    }

    // The same value again changes nothing on the page.
    QVERIFY(page->setProperty(property, value));
    QVERIFY(m_rig->workerDone());
    QCOMPARE(changed.count(), 1);
}

void tst_MsParameterManager::refusedChangeChangesNothing_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QString>("profileKey");
    QTest::addColumn<QString>("text");

    QTest::newRow("motion sync") << QByteArray("motionSync") << QVariant(1) << MotionSyncByte << "motionSync"
                                 << "Failed to set Motion Sync";
    QTest::newRow("linear") << QByteArray("linearCorrection") << QVariant(0) << CorrectionByte << "linear"
                            << "Failed to set Linear Correction";
    QTest::newRow("ripple") << QByteArray("rippleCorrection") << QVariant(0) << CorrectionByte << "ripple"
                            << "Failed to set Ripple Correction";
    QTest::newRow("glass over") << QByteArray("glassOver") << QVariant(1) << GlassOverByte << "glassOver"
                                << "Failed to set Glass Over";
    QTest::newRow("sensor angle") << QByteArray("sensorAngle") << QVariant(12) << SensorAngleByte << "sensorAngle"
                                  << "Failed to set Sensor Angle";
    QTest::newRow("press delay") << QByteArray("buttonPressDelay") << QVariant(9) << PressDelayByte
                                 << "btnPressDelay" << "Failed to set BtnPress Delay";
    QTest::newRow("lift delay") << QByteArray("btnLiftDelay") << QVariant(9) << LiftDelayByte << "btnLiftDelay"
                                << "Failed to set BtnLift Delay";
    QTest::newRow("wireless 8000 Hz") << QByteArray("wireless8kSwitch") << QVariant(false) << Wireless8kByte
                                      << "wireless8KSwitch" << "Failed to set Wireless8KSwitch";
    QTest::newRow("report rate on the cable") << QByteArray("returnRate") << QVariant(0) << RateBlock << "returnRate"
                                              << "Failed to set wired rate of return";
    QTest::newRow("lift-off") << QByteArray("silentHeight") << QVariant(7) << SilentHeightByte << "silentHeight"
                              << "Failed to set Silent Height";
}

// Fault caught: a refused write shown as done, saved in the profile or kept
// in the property.
void tst_MsParameterManager::refusedChangeChangesNothing()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(quint32, address);
    QFETCH(QString, profileKey);
    QFETCH(QString, text);

    MsParameterManager* page = m_rig->manager();
    QVERIFY(m_rig->openPage());
    const QVariant before = page->property(property);
    QVERIFY(before != value);
    const QByteArray memoryBefore = m_rig->sim->memory(RateBlock, 0x50);
    // What the profile holds for the setting (the profiles of the earlier cases
    // may hold it): a refused change leaves it as it is.
    const QJsonValue storedBefore = m_rig->profile().value(profileKey);
    m_rig->sim->failWritesAt(address);
    const QMetaProperty meta = page->metaObject()->property(page->metaObject()->indexOfProperty(property));
    QSignalSpy changed(page, meta.notifySignal());
    QSignalSpy prompts(m_rig->prompts(), &PromptManager::displayPromptPopup);

    QVERIFY(page->setProperty(property, value));
    QVERIFY(m_rig->workerDone());
    QCOMPARE(page->property(property), before);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.first().at(0).toString(), ErrorState);
    QCOMPARE(prompts.first().at(1).toString(), text);
    QVERIFY(m_rig->prompts()->isTimerActive());
    QCOMPARE(m_rig->sim->memory(RateBlock, 0x50), memoryBefore);
    QCOMPARE(m_rig->profile().value(profileKey), storedBefore);
}

void tst_MsParameterManager::liftOffDistanceInMillimetres_data()
{
    QTest::addColumn<double>("millimetres");
    QTest::addColumn<int>("index"); // -1: refused
    QTest::addColumn<double>("saved");

    QTest::newRow("1.3 reached by steps of 0.1") << 1.3000000000000003 << 3 << 1.3;
    QTest::newRow("the smallest") << 1.0 << 0 << 1.0;
    QTest::newRow("the largest") << 2.0 << 10 << 2.0;
    QTest::newRow("beyond the list") << 2.5 << -1 << 0.0;
    QTest::newRow("between two entries") << 1.25 << -1 << 0.0;
}

// Fault caught: an exact double compare that misses a distance reached by
// steps, the distance written as its index (without the + 1 the mouse
// stores), or a distance outside the list sent to the mouse.
void tst_MsParameterManager::liftOffDistanceInMillimetres()
{
    QFETCH(double, millimetres);
    QFETCH(int, index);
    QFETCH(double, saved);

    MsParameterManager* page = m_rig->manager();
    QVERIFY(m_rig->openPage());
    const int before = page->silentHeight();
    const int writes = m_rig->writesAt(SilentHeightByte);
    const QJsonValue storedBefore = m_rig->profile().value(QStringLiteral("silentHeight"));
    QSignalSpy prompts(m_rig->prompts(), &PromptManager::displayPromptPopup);

    QVERIFY(QMetaObject::invokeMethod(page, "wirteSlientHeight", Q_ARG(double, millimetres)));
    QVERIFY(m_rig->workerDone());
    if (index < 0) {
        QCOMPARE(page->silentHeight(), before);
        QCOMPARE(m_rig->writesAt(SilentHeightByte), writes);
        QCOMPARE(prompts.count(), 1);
        QCOMPARE(prompts.first().at(1).toString(), QString("Failed to set Silent Height"));
        QCOMPARE(m_rig->profile().value(QStringLiteral("silentHeight")), storedBefore);
        return;
    }
    QCOMPARE(page->silentHeight(), index);
    QCOMPARE(int(m_rig->byteAt(SilentHeightByte)), index + 1);
    // Motion sync, the byte behind it, stays.
    QCOMPARE(int(m_rig->byteAt(MotionSyncByte)), 0);
    QCOMPARE(prompts.count(), 0);
    const QJsonValue stored = m_rig->profile().value("silentHeight");
    QVERIFY(stored.isDouble());
    QCOMPARE(stored.toDouble(), saved);
}

// Fault caught: a failed read taken as values, or the report-rate read left
// out after a failed parameter read; a failed report-rate read that leaves the
// wireless 8000 Hz switch on.
void tst_MsParameterManager::failedReads()
{
    MsParameterManager* page = m_rig->manager();
    QVERIFY(m_rig->openPage());
    QVERIFY(page->wireless8kSwitch()); // the factory byte at 0x881 is 3
    const int lift = page->btnLiftDelay();
    QSignalSpy prompts(m_rig->prompts(), &PromptManager::displayPromptPopup);

    m_rig->sim->failReadsAt(PressDelayByte);
    m_rig->sim->setMemory(RateBlock, bytes({0x02, 0x03, 0x02, 0x00})); // 500 Hz
    QVERIFY(m_rig->openPage());
    QCOMPARE(page->btnLiftDelay(), lift);
    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.at(0).at(1).toString(), QString("Failed to obtain parameter list information"));
    // The report rate is read all the same.
    QCOMPARE(page->returnRate(), 2);

    m_rig->sim->clearFailures();
    m_rig->sim->failReadsAt(RateBlock);
    QVERIFY(m_rig->openPage());
    QCOMPARE(prompts.count(), 2);
    QCOMPARE(prompts.at(1).at(1).toString(), QString("Failed to get Return Rate"));
    QVERIFY(!page->wireless8kSwitch());
    QCOMPARE(page->returnRate(), 2);
    QVERIFY(!page->getReturnRate());
}

// Fault caught: a rate the mouse switched to by itself written back to it.
void tst_MsParameterManager::mouseSwitchedReportRateItself()
{
    MsParameterManager* page = m_rig->manager();
    QVERIFY(m_rig->openPage());
    const int writes = m_rig->writesAt(RateBlock);
    const QJsonValue storedBefore = m_rig->profile().value(QStringLiteral("returnRate"));
    QSignalSpy changed(page, &MsParameterManager::returnRateChanged);
    BaseDevice* mouse = m_rig->devices()->currentDevice();
    emit mouse->emitCustomChange({{"ReturnRate", 5}, {"DpiCurrentLevel", 2}});
    QCOMPARE(page->returnRate(), 5);
    QCOMPARE(changed.count(), 1);
    emit mouse->emitCustomChange({{"DpiCurrentLevel", 3}});
    emit mouse->emitCustomChange({{"ReturnRate", 5}});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_rig->writesAt(RateBlock), writes);
    QCOMPARE(m_rig->profile().value(QStringLiteral("returnRate")), storedBefore);
}

// Fault caught: the report-rate read sent to the chip that answers it otherwise.
void tst_MsParameterManager::noReportRateReadForChip6()
{
    MsParameterManager* page = m_rig->manager();
    QVERIFY(m_rig->openPage());
    const QVariantMap answer{{"code", "1"},
                             {"msg", QString()},
                             {"DataMap", QVariantMap{{"SensorAngle", 226}, {"SilentHeight", 2}}}};
    page->setChipType(6);
    const int reads = m_rig->readsAt(RateBlock);
    page->onParameterListInfo(answer);
    QCOMPARE(page->sensorAngle(), -30);
    QCOMPARE(page->silentHeight(), 2);
    QCOMPARE(m_rig->readsAt(RateBlock), reads);
    page->setChipType(9);
    page->onParameterListInfo(answer);
    QCOMPARE(m_rig->readsAt(RateBlock), reads + 1);
}

// Fault caught: the DC switch's refusal shown or saved, or the property not following.
void tst_MsParameterManager::dcSwitchAsksNothingBack()
{
    MsParameterManager* page = m_rig->manager();
    QSignalSpy changed(page, &MsParameterManager::dcSwitchStateChanged);
    QSignalSpy prompts(m_rig->prompts(), &PromptManager::displayPromptPopup);
    QVERIFY(page->setProperty("dcSwitchState", true));
    QVERIFY(page->dcSwitchState());
    QVERIFY(page->setProperty("dcSwitchState", true));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(prompts.count(), 0);
}

void tst_MsParameterManager::reportRateArgumentNamesTheConnection_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<quint8>("prefix");
    QTest::addColumn<int>("argument");
    QTest::newRow("cable") << "wired" << quint8(0xFF) << 0;
    QTest::newRow("receiver") << "wireless" << quint8(0xA5) << 1;
}

// Fault caught: the wired and the wireless rate confused, or a connection
// type other than "wired" taken for the cable.
void tst_MsParameterManager::reportRateArgumentNamesTheConnection()
{
    QFETCH(QString, connection);
    QFETCH(quint8, prefix);
    QFETCH(int, argument);
    // A mouse of its own, which the rig's enumeration does not see.
    auto sim = std::make_shared<SimMouse>(0x24AE, 0x418A, QStringLiteral("SIMRATE"), prefix);
    sim->addInterface(1, {0x0E, 0x02});
    m_rig->backend.addDevice(sim);
    auto mouse = std::make_unique<RateRecordingMouse>(QStringLiteral("KX9PRO"), connection);
    QSignalSpy opened(mouse.get(), &BaseDevice::emitOpenDeviceSucceed);
    mouse->openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()), QString(),
                      connection);
    QVERIFY(opened.wait(ParameterRig::WaitMs));
    FakePointerSettings pointer;
    {
        MsParameterManager page(mouse.get(), nullptr, nullptr, &pointer);
        page.loadInfo(ParameterRig::ParameterPage);
        QCOMPARE(page.wired(), argument == 0);
        QVERIFY(page.setProperty("returnRate", 0));
        QVERIFY(page.setProperty("returnRate", 1));
        QCOMPARE(mouse->connections, (QList<int>{argument, argument}));
        QCOMPARE(page.returnRate(), 1);
    }
    QCOMPARE(int(sim->memory(RateBlock, 1).at(0)), 0x04);
    QCOMPARE(int(sim->memory(WiredRateByte, 1).at(0)), 0x04);
    mouse.reset();
    m_rig->backend.removeDevice(sim);
}

// ---- the desktop's pointer settings

void tst_MsParameterManager::pointerSpeedWrittenClamped_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("written");
    QTest::newRow("inside") << 7 << 7;
    QTest::newRow("slowest") << 1 << 1;
    QTest::newRow("fastest") << 20 << 20;
    QTest::newRow("above the scale") << 25 << 20;
    QTest::newRow("below the scale") << 0 << 1;
    QTest::newRow("negative") << -1 << 1;
}

// Fault caught: a speed outside 1 to 20 handed to the desktop.
void tst_MsParameterManager::pointerSpeedWrittenClamped()
{
    QFETCH(int, speed);
    QFETCH(int, written);
    MsParameterManager* page = m_rig->manager();
    m_rig->pointer->speed = 10;
    QVERIFY(m_rig->openPage());
    QCOMPARE(page->mouseSpeed(), 10);
    QVERIFY(page->setProperty("mouseSpeed", speed));
    QCOMPARE(m_rig->pointer->writtenSpeeds, QList<int>{written});
    QCOMPARE(page->mouseSpeed(), written);
    QCOMPARE(m_rig->pointer->speed, written);
    // Nothing of the desktop goes into the mouse's profile.
    QVERIFY(!m_rig->profile().contains("mouseSpeed"));

    // A desktop that refuses the change leaves the page as it was.
    m_rig->pointer->acceptWrites = false;
    QSignalSpy prompts(m_rig->prompts(), &PromptManager::displayPromptPopup);
    QVERIFY(QMetaObject::invokeMethod(page, "setMouseSpeed", Q_ARG(int, written == 5 ? 6 : 5)));
    QCOMPARE(page->mouseSpeed(), written);
    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.first().at(0).toString(), ErrorState);
    QCOMPARE(prompts.first().at(1).toString(), QString("Failed to set Windows pointer speed"));
}

void tst_MsParameterManager::wheelLinesWrittenClamped_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("written");
    QTest::newRow("inside") << 7 << 7;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("a hundred") << 100 << 100;
    QTest::newRow("typed 150") << 150 << 100;
    QTest::newRow("101") << 101 << 100;
    QTest::newRow("typed -5") << -5 << 1;
    QTest::newRow("zero") << 0 << 1;
}

// Fault caught: 101 or -1 written to the desktop on the way to the clamped
// value (-1 is page scrolling there), or a line count outside 1 to 100.
void tst_MsParameterManager::wheelLinesWrittenClamped()
{
    QFETCH(int, lines);
    QFETCH(int, written);
    MsParameterManager* page = m_rig->manager();
    QVERIFY(m_rig->openPage());
    QCOMPARE(page->wheelScrollLine(), 3);
    QCOMPARE(page->wheelScrollType(), 0);
    QVERIFY(page->setProperty("wheelScrollLine", lines));
    QCOMPARE(m_rig->pointer->writtenLines, QList<int>{written});
    QCOMPARE(page->wheelScrollLine(), written);
    QCOMPARE(m_rig->pointer->lines, written);
    QCOMPARE(page->wheelScrollType(), 0);
}

// Fault caught: page scrolling not switched, the line count of page mode shown,
// or leaving page mode without lines to scroll.
void tst_MsParameterManager::wheelModeSwitch()
{
    MsParameterManager* page = m_rig->manager();
    m_rig->pointer->lines = FakePointerSettings::WheelScrollPage;
    QVERIFY(m_rig->openPage());
    QCOMPARE(page->wheelScrollType(), 1);
    QCOMPARE(page->wheelScrollLine(), 3);

    QSignalSpy typeChanged(page, &MsParameterManager::wheelScrollTypeChanged);
    m_rig->pointer->lines = FakePointerSettings::WheelScrollPage;
    QVERIFY(page->setProperty("wheelScrollType", 0));
    QCOMPARE(m_rig->pointer->writtenLines, QList<int>{3});
    QCOMPARE(page->wheelScrollType(), 0);
    QCOMPARE(page->wheelScrollLine(), 3);
    QCOMPARE(typeChanged.count(), 1);

    m_rig->pointer->writtenLines.clear();
    QVERIFY(page->setProperty("wheelScrollLine", 12));
    QVERIFY(page->setProperty("wheelScrollType", 1));
    QCOMPARE(m_rig->pointer->writtenLines, (QList<int>{12, FakePointerSettings::WheelScrollPage}));
    QCOMPARE(page->wheelScrollType(), 1);
    // The desktop read behind the switch shows page mode with its three lines.
    QCOMPARE(page->wheelScrollLine(), 3);
    QCOMPARE(typeChanged.count(), 2);
}

void tst_MsParameterManager::desktopAbilitiesReachThePage_data()
{
    QTest::addColumn<bool>("speed");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<bool>("pages");
    QTest::addColumn<bool>("speedPanel");
    QTest::addColumn<bool>("wheelPanel");
    QTest::newRow("everything") << true << true << true << true << true;
    QTest::newRow("nothing") << false << false << false << false << false;
    QTest::newRow("only the speed (GNOME)") << true << false << false << true << false;
    QTest::newRow("lines without page mode") << false << true << false << false << false;
}

// Fault caught: a panel offered for a setting the desktop does not let us change.
void tst_MsParameterManager::desktopAbilitiesReachThePage()
{
    QFETCH(bool, speed);
    QFETCH(bool, lines);
    QFETCH(bool, pages);
    QFETCH(bool, speedPanel);
    QFETCH(bool, wheelPanel);
    m_rig->pointer->canSetSpeed = speed;
    m_rig->pointer->canSetLines = lines;
    m_rig->pointer->canSetPage = pages;
    MsParameterManager* page = m_rig->manager();
    QVERIFY(m_rig->openPage());
    QCOMPARE(page->canSetMouseSpeed(), speedPanel);
    QCOMPARE(page->canSetWheelScroll(), wheelPanel);
    QCOMPARE(page->property("canSetMouseSpeed").userType(), int(QMetaType::Bool));
}

KBAY_TEST_MAIN(tst_MsParameterManager)
#include "tst_MsParameterManager.moc"
