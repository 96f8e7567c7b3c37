// The keyboard lighting and performance pages on a simulated Y700diy-98 entered
// through the program's own rows and data pipeline: the read chain and its stop
// at each refused read, the rows of the mode list, custom modes added, coloured
// per key and deleted, each accepted change found in the profile file, a refused
// mode switch, the side and indicator lights, the performance cards.
#include "LightingRig.h"
#include "TestMain.h"

#include "DeviceConfigEngine.h"

#include <QJsonArray>


namespace {
QString rows(LightModeModel* model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row) {
        const LightModeInfo info = model->get(row);
        result << QStringLiteral("%1:%2:%3").arg(info.id).arg(info.name).arg(info.type);
    }
    return result.join(QLatin1Char(' '));
}
} // namespace

class tst_KBLightingManager : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { m_rig.reset(); }

    void readChainShowsTheCurrentModeWithoutWriting();
    void readChainStops_data();
    void readChainStops();
    void dynamicModeSwitchAndSave();
    void refusedSwitchKeepsTheModeOnShow();
    void newCustomModeId_data();
    void newCustomModeId();
    void customModeColouredAndDeleted();
    void sideLightsAndIndicator();
    void refusedSaveShowsTheKeyboardsSettings_data();
    void refusedSaveShowsTheKeyboardsSettings();
    void performanceCards();

private:
    LightingRig& start()
    {
        m_rig = std::make_unique<LightingRig>();
        if (!m_rig->enter())
            qFatal("the keyboard did not open");
        return *m_rig;
    }
    std::unique_ptr<LightingRig> m_rig;
};

// Faults caught: the chain out of order, modes the profile does not name listed,
// the add cell missing, the current mode written back on a load.
void tst_KBLightingManager::readChainShowsTheCurrentModeWithoutWriting()
{
    LightingRig& r = start();
    QVERIFY(r.loadLighting());
    KBLightingManager* page = r.lighting();
    QCOMPARE(r.requests, QStringList({"dynamic", "custom", "current", "fixed", "backlight"}));
    QCOMPARE(r.promptLog, QStringList());
    QCOMPARE(page->submoduleNameList(), QStringList({"UnderShaft", "SideLights", "RgbIndicator"}));
    // The keyboard reports trend modes 100 to 111; the profile names four.
    QCOMPARE(rows(page->lightModeModel()), QStringLiteral("-1::-1 100:Steady:1 101:Breathing:1 102:Wave:1 "
                                                          "103:Ripple:1 0:Aurora:2 1:LightModel1:2"));
    QCOMPARE(page->index(), 1);
    // The keyboard counts five fixed modes and lists two: the two are the fixed
    // rows, and a mode added after them is the user's.
    QCOMPARE(r.device()->getFixedCustomLightNum(), 5);
    QCOMPARE(page->countOfNonDeletableElements(), 4 + 2 + 1);
    QVERIFY(page->backlightSwitch());
    // Mode 100 has colour type 0: the multicolour preview.
    QCOMPARE(page->type(), 1);
    QCOMPARE(page->latestColor(), QStringLiteral("Rainbow"));
    QCOMPARE(r.keyboardView()->keyItems().first()->property("keyLightingColor").value<QColor>(),
             QColor(255, 0, 0));
    QVERIFY(r.profile()->loadCurrentConfig(QStringLiteral("curLightModel")).isEmpty());
}

// Faults caught: a chain that goes on after a refused read, the wrong prompt or
// state, a list replaced by a failed read.
void tst_KBLightingManager::readChainStops_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<int>("rowCount");
    QTest::newRow("dynamic list") << LightingRig::TrendTable << "Error|Failed to get dynamic lighting effects"
                                  << QStringList{"dynamic"} << 0;
    QTest::newRow("custom list") << quint32(SimKeyboard::CustomLightRecords)
                                 << "Error|Failed to get static lighting effects" << QStringList{"dynamic", "custom"}
                                 << 0;
    QTest::newRow("current mode") << LightingRig::CurrentLight << "error|Failed to get current lighting effect"
                                  << QStringList{"dynamic", "custom", "current"} << 7;
    QTest::newRow("backlight switch") << LightingRig::LockWord << "error|Failed to get backlight switch"
                                      << QStringList{"dynamic", "custom", "current", "fixed", "backlight"} << 7;
}

void tst_KBLightingManager::readChainStops()
{
    QFETCH(quint32, address);
    QFETCH(QString, prompt);
    QFETCH(QStringList, requests);
    QFETCH(int, rowCount);
    LightingRig& r = start();
    r.sim->failReadsAt(address);
    QVERIFY(r.loadLighting());
    QCOMPARE(r.promptLog, QStringList{prompt});
    QCOMPARE(r.requests, requests);
    QCOMPARE(r.lighting()->lightModeModel()->rowCount(), rowCount);
    QVERIFY(r.lighting()->backlightSwitch());
}

// Faults caught: a switch not written or not saved, a save of the dynamic mode
// that does not reach the keyboard's record or the profile.
void tst_KBLightingManager::dynamicModeSwitchAndSave()
{
    LightingRig& r = start();
    QVERIFY(r.loadLighting());
    KBLightingManager* page = r.lighting();
    page->setCurrentLightMode(2);
    QVERIFY(r.writesAnswered());
    QCOMPARE(r.device()->getCurLightModel().value("DataMap").toMap().value("ModelID").toInt(), 101);
    QCOMPARE(r.profile()->loadCurrentConfig(QStringLiteral("curLightModel")),
             QVariantMap({{"CurLightModel", 101}}));
    // Record 101: colour type 1, (25, 230, 128).
    QCOMPARE(page->latestColor(), QStringLiteral("#19E680"));
    page->setBrightness(50);
    page->setMonochromeColor(QStringLiteral("#102030"));
    QVERIFY(page->saveLightMode());
    QVERIFY(r.writesAnswered());
    const QVariantList trend = r.device()->getTrendLightModelInfo().value("DataList").toList();
    QCOMPARE(trend.at(1).toMap().value("Brightness").toInt(), 50);
    QCOMPARE(trend.at(1).toMap().value("G").toInt(), 0x20);
    const QVariantList saved
        = r.profile()->loadCurrentConfig(QStringLiteral("trendLightModelInfo")).value("trendLightModelInfo").toList();
    QVERIFY(!saved.isEmpty());
    QCOMPARE(saved.last().toMap().value("Brightness").toInt(), 50);
    QCOMPARE(r.keyboardView()->keyItems().first()->property("keyLightingColor").value<QColor>(),
             QColor(0x10, 0x20, 0x30));
    // The add cell and a row past the end change nothing.
    page->setCurrentLightMode(0);
    QVERIFY(r.writesAnswered());
    page->setCurrentLightMode(99);
    QVERIFY(r.writesAnswered());
    QCOMPARE(page->index(), 2);
}

// Faults caught: the page showing a mode the keyboard refused, so that the next
// save writes a mode the keyboard does not show; a refused switch saved.
void tst_KBLightingManager::refusedSwitchKeepsTheModeOnShow()
{
    LightingRig& r = start();
    QVERIFY(r.loadLighting());
    KBLightingManager* page = r.lighting();
    r.sim->failWritesAt(LightingRig::CurrentLight);
    page->setCurrentLightMode(3);
    QVERIFY(r.writesAnswered());
    QCOMPARE(r.promptLog.last(), QStringLiteral("error|Failed to switch lighting effect"));
    QCOMPARE(page->index(), 1);
    QCOMPARE(page->currentModeId(), 100);
    QVERIFY(r.profile()->loadCurrentConfig(QStringLiteral("curLightModel")).isEmpty());
}

// Faults caught: an id taken by a row reused, the capacity ignored, something
// sent when the keyboard is full.
void tst_KBLightingManager::newCustomModeId_data()
{
    QTest::addColumn<int>("usedSlots");
    QTest::addColumn<int>("expectedId");
    QTest::newRow("ids 0 to 4 used") << 5 << 5;
    QTest::newRow("all 15 used") << 15 << -1;
}

void tst_KBLightingManager::newCustomModeId()
{
    QFETCH(int, usedSlots);
    QFETCH(int, expectedId);
    LightingRig& r = start();
    for (int i = 0; i < usedSlots; ++i)
        r.sim->setMemory(SimKeyboard::CustomLightRecords + 32 * quint32(i),
                         LightingRig::customSlot("Mode" + QByteArray::number(i), 2, 10));
    QVERIFY(r.loadLighting());
    KBLightingManager* page = r.lighting();
    const int before = page->lightModeModel()->rowCount();
    page->setLatestColor(QStringLiteral("#102030"));
    const bool added = page->addCustomLightMode(QStringLiteral("Mine"), 3);
    QCOMPARE(added, expectedId != -1);
    const QVariantList device = r.device()->getCustomLightModelInfo().value("DataList").toList();
    const QVariantList saved
        = r.profile()->loadCurrentConfig(QStringLiteral("customLight")).value("customLightModelInfo").toList();
    if (expectedId == -1) {
        QCOMPARE(r.promptLog.last(), QStringLiteral("warn|Number of custom lighting effects reached the limit"));
        QCOMPARE(page->lightModeModel()->rowCount(), before);
        QCOMPARE(device.size(), 15);
        QVERIFY(saved.isEmpty());
        return;
    }
    QCOMPARE(page->lightModeModel()->get(before).id, expectedId);
    const QVariantMap record = device.last().toMap();
    QCOMPARE(record.value("ID").toInt(), expectedId);
    QCOMPARE(record.value("Name").toString(), QStringLiteral("Mine"));
    QCOMPARE(record.value("StartG").toInt(), 0x20);
    QCOMPARE(record.value("EndB").toInt(), 255);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().toMap().value("ID").toInt(), expectedId);
}

// Faults caught: per-key colours sent without Esc first, saved without the keys
// or without the mode they belong to, a deletion that leaves the row on show pointing at another mode.
void tst_KBLightingManager::customModeColouredAndDeleted()
{
    LightingRig& r = start();
    QVERIFY(r.loadLighting());
    KBLightingManager* page = r.lighting();
    QVERIFY(page->isInvalidString(QStringLiteral("Keys")));
    QVERIFY(!page->isInvalidString(QStringLiteral("   ")));
    QCOMPARE(r.promptLog.last(), QStringLiteral("error|Setting a blank name is not supported"));
    QVERIFY(page->addCustomLightMode(QStringLiteral("Keys"), 1));
    const int last = page->lightModeModel()->rowCount() - 1;
    page->setCurrentLightMode(last);
    QVERIFY(r.writesAnswered());
    QCOMPARE(page->type(), 2);
    QCOMPARE(page->gradientType(), 1);
    const int id = page->currentModeId();
    QCOMPARE(id, 2);

    page->setLightingMatrix();
    QCOMPARE(r.promptLog.last(), QStringLiteral("normal|Please select any key on the keyboard"));
    r.select(QStringLiteral("A"));
    r.select(QStringLiteral("S"));
    r.select(QStringLiteral("Esc"));
    page->setLatestColor(QStringLiteral("#FF0000"));
    page->setLightingMatrix();
    const QVariantList keys{r.keyId("Esc"), r.keyId("A"), r.keyId("S")};
    const QVariantList colours = r.device()->getCustomLightModel(id, keys).value("DataList").toList();
    QCOMPARE(colours.size(), 3);
    for (const QVariant& colour : colours)
        QCOMPARE(colour.toMap().value("R").toInt(), 255);
    QCOMPARE(r.key("A")->property("keyLightingColor").value<QColor>(), QColor(255, 0, 0));
    const QVariantList saved
        = r.profile()->loadCurrentConfig(QStringLiteral("customLight")).value("customLightModelInfo").toList();
    QCOMPARE(saved.size(), 1);
    // The profile file keeps the keys in the order they were sent: Esc first.
    QVariantList sentOrder;
    for (const QJsonValue& mode : DeviceConfigEngine::instance()->readCurrentConfig().object().value("customLight").toArray()) {
        for (const QJsonValue& colour : mode.toObject().value("solidInfoList").toArray())
            sentOrder << colour.toObject().value("keyID").toInt();
    }
    QCOMPARE(sentOrder, keys);

    // The mode the keyboard came with (Aurora, row 5), coloured: the profile
    // learns it whole, so that the profile written back keeps the mode.
    page->setCurrentLightMode(5);
    QVERIFY(r.writesAnswered());
    QCOMPARE(page->currentModeId(), 0);
    page->setLightingMatrix();
    const QJsonArray modes = DeviceConfigEngine::instance()->readCurrentConfig().object().value("customLight").toArray();
    QCOMPARE(modes.size(), 2);
    const QJsonObject aurora = modes.at(1).toObject();
    QCOMPARE(aurora.value("name").toString(), QStringLiteral("Aurora"));
    QCOMPARE(aurora.value("type").toInt(), 1);
    QCOMPARE(aurora.value("brightness").toInt(), 4);
    QCOMPARE(aurora.value("solidInfoList").toArray().size(), keys.size());
    page->setCurrentLightMode(last);
    QVERIFY(r.writesAnswered());

    // Delete Aurora (row 5) while the new mode (row 7) is on show: the index follows.
    QCOMPARE(last, 7);
    page->deleteCustomLightMode(5);
    QCOMPARE(page->index(), 6);
    QCOMPARE(page->lightModeModel()->get(6).id, id);
    // (The Y700diy-98 keeps its custom slots on a deletion and answers success.)
    QCOMPARE(rows(page->lightModeModel()).split(' ').mid(5).join(' '), QStringLiteral("1:LightModel1:2 2:Keys:2"));
    const QVariantList afterDelete
        = r.profile()->loadCurrentConfig(QStringLiteral("customLight")).value("customLightModelInfo").toList();
    QCOMPARE(afterDelete.size(), 1);
    // The last dynamic mode and row 0 are not custom rows.
    page->deleteCustomLightMode(4);
    page->deleteCustomLightMode(0);
    QCOMPARE(page->lightModeModel()->rowCount(), 7);
}

// Faults caught: side modes the profile does not name listed, a side mode made
// current that the keyboard did not report, the indicator's settings not read.
void tst_KBLightingManager::sideLightsAndIndicator()
{
    LightingRig& r = start();
    QVERIFY(r.loadLighting());
    KBLightingManager* page = r.lighting();
    page->setModuleName(QStringLiteral("SideLights"));
    QCOMPARE(rows(page->sideLightModeModel()), QStringLiteral("0:Steady:1 1:Breathing:1 2:Wave:1"));
    // The keyboard's side mode is 2, "Wave", without colour choice; its switch is on.
    QCOMPARE(page->index(), 2);
    QCOMPARE(page->type(), 1);
    QCOMPARE(page->latestColor(), QStringLiteral("Rainbow"));
    QCOMPARE(page->sideLight(), 1);
    page->setSideCurrentLightMode(1);
    QCOMPARE(page->type(), 3);
    QCOMPARE(page->brightness(), 31);
    QCOMPARE(page->countOfNonDeletableElements(), 0);
    page->setBrightness(77);
    QVERIFY(page->saveSideLightMode());
    QCOMPARE(r.device()->getSideLightModelInfo().value("DataList").toList().at(1).toMap().value("Brightness").toInt(),
             77);
    QVERIFY(page->setSideLightSwitch(0));
    QCOMPARE(r.device()->getOtherlightSwitch().value("DataMap").toMap().value("SideLight").toInt(), 0);

    // A side mode the list does not hold: the row on show stays, the keyboard keeps its mode.
    r.sim->setMemory(LightingRig::OtherLightWord + 2, LightingRig::bytes({3}));
    page->setModuleName(QStringLiteral("UnderShaft"));
    QVERIFY(r.loadLighting());
    page->setModuleName(QStringLiteral("SideLights"));
    QCOMPARE(page->index(), 1);
    QCOMPARE(r.device()->getCurSideLightModel().value("DataMap").toMap().value("ModelID").toInt(), 3);

    page->setModuleName(QStringLiteral("RgbIndicator"));
    QCOMPARE(page->type(), 0);
    QCOMPARE(page->atmosphereLight(), 1);
    QVERIFY(!page->hasSpeed());
    QCOMPARE(page->latestColor(), QStringLiteral("#00FF00"));
    page->initChargeDynamicLightMode();
    QCOMPARE(page->chargeLight(), 1);
    QCOMPARE(page->atmosphereLight(), 0);
    QVERIFY(page->hasSpeed());
    QCOMPARE(page->monochromeColor(), QStringLiteral("#FF0080"));
    page->setBrightness(90);
    QVERIFY(page->saveChargeLightMode());
    QCOMPARE(r.device()->getChargeLightModelInfo().value("DataMap").toMap().value("Brightness").toInt(), 90);
}

// Faults caught: a refused save that leaves the page's properties (and the
// controls bound to them) on values the keyboard did not take, so that the next
// save sends them again.
void tst_KBLightingManager::refusedSaveShowsTheKeyboardsSettings_data()
{
    QTest::addColumn<QString>("light");
    QTest::newRow("custom mode") << "custom";
    QTest::newRow("side light mode") << "side";
    QTest::newRow("charge light") << "charge";
}

void tst_KBLightingManager::refusedSaveShowsTheKeyboardsSettings()
{
    QFETCH(QString, light);
    LightingRig& r = start();
    QVERIFY(r.loadLighting());
    KBLightingManager* page = r.lighting();
    quint32 record = 0;
    std::function<bool()> save;
    if (light == QLatin1String("custom")) {
        // Aurora (row 5, slot 0), a solid mode the keyboard holds at brightness 4.
        page->setCurrentLightMode(5);
        QVERIFY(r.writesAnswered());
        record = SimKeyboard::CustomLightRecords;
        save = [page] { return page->saveLightMode(); };
    } else if (light == QLatin1String("side")) {
        page->setModuleName(QStringLiteral("SideLights"));
        page->setSideCurrentLightMode(1);
        record = LightingRig::SideRecords + 8;
        save = [page] { return page->saveSideLightMode(); };
    } else {
        page->setModuleName(QStringLiteral("RgbIndicator"));
        page->initChargeDynamicLightMode();
        record = LightingRig::ChargeRecord;
        save = [page] { return page->saveChargeLightMode(); };
    }
    const int brightness = page->brightness();
    const QString colour = page->latestColor();
    const int gradient = page->gradientType();
    r.sim->failWritesAt(record);
    page->setBrightness(brightness + 7);
    page->setLatestColor(QStringLiteral("#0A0B0C"));
    page->setMonochromeColor(QStringLiteral("#0A0B0C"));
    page->setStartColor(QStringLiteral("#0A0B0C"));
    QVERIFY(!save());
    QVERIFY(r.promptLog.last().startsWith(QStringLiteral("error|Failed to update")));
    QCOMPARE(page->brightness(), brightness);
    QCOMPARE(page->latestColor(), colour);
    QCOMPARE(page->gradientType(), gradient);
    // What the keyboard took then is what it took before.
    r.sim->clearFailures();
    page->setBrightness(brightness + 9);
    QVERIFY(save());
    QCOMPARE(page->brightness(), brightness + 9);
}

// Faults caught: the page's modes sent as the keyboard's ids, a card chosen on
// cable leaving the automatic super-core mode on, a write not saved.
void tst_KBLightingManager::performanceCards()
{
    LightingRig& r = start();
    KBPerformanceManager* page = r.performance();
    QVERIFY(page);
    QCOMPARE(KBPerformanceManager::pageModeOf(0), 2);
    QCOMPARE(KBPerformanceManager::deviceModeOf(2), 0);
    QCOMPARE(KBPerformanceManager::deviceModeOf(3), 2);
    QueuedSignalSpy answered(r.worker(), &ReadDataHandler::emitPerformanceModeChanged);
    page->loadInfo(1);
    QVERIFY(QTest::qWaitFor([&answered] { return !answered.isEmpty(); }, LightingRig::WaitMs));
    QVERIFY(page->wired());
    page->writeAutoSupernucleus(1);
    QVERIFY(r.writesAnswered());
    QVERIFY(page->autoSupernucleus());
    QCOMPARE(r.profile()->loadCurrentConfig(QStringLiteral("autoSupernucleus")),
             QVariantMap({{"AutoSupernucleus", 1}}));
    page->setPerformanceMode(2);
    QVERIFY(r.writesAnswered());
    const QVariantMap mode = r.device()->getPerformanceMode().value("DataMap").toMap();
    QCOMPARE(mode.value("ModeID").toInt(), 0);
    QCOMPARE(mode.value("AutoSupernucleus").toInt(), 0);
    QCOMPARE(page->mode(), 2);
    QVERIFY(!page->autoSupernucleus());
    QCOMPARE(r.profile()->loadCurrentConfig(QStringLiteral("performanceMode")),
             QVariantMap({{"PerformanceModelID", 0}}));
    QCOMPARE(r.profile()->loadCurrentConfig(QStringLiteral("autoSupernucleus")),
             QVariantMap({{"AutoSupernucleus", 0}}));
    page->setPerformanceMode(4);
    QVERIFY(r.writesAnswered());
    QCOMPARE(page->mode(), 2);
}

KBAY_TEST_MAIN(tst_KBLightingManager)
#include "tst_KBLightingManager.moc"
