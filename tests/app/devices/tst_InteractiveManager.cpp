// The page, tab and light-zone tables per model: each row names the device and the
// list it must get, so a rule applied to the wrong model or in the wrong order
// shows up as a wrong list.
#include "Edition.h"
#include "InteractiveManager.h"
#include "TestMain.h"

#include <QTest>

namespace {
// What a station answers to its configuration query, with a fixed screen flag.
QVariantMap stationAnswer(bool answers, bool screen)
{
    QVariantMap map;
    map.insert("code", answers ? "1" : "0");
    if (answers)
        map.insert("DataMap", QVariantMap{{"isScreen", screen}});
    return map;
}
} // namespace

class tst_InteractiveManager : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Edition::setCurrent(QString()); }
    void menuIds_data();
    void menuIds();
    void screenStation_data();
    void screenStation();
    void menuListEntries();
    void keyTabs_data();
    void keyTabs();
    void remapTabs_data();
    void remapTabs();
    void lightZones_data();
    void lightZones();
};

using IdList = QVector<int>;

void tst_InteractiveManager::menuIds_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<IdList>("ids");
    QTest::newRow("wired KX9PRO: no performance") << "Game" << 1 << "KX9PRO" << 2 << "wired" << IdList{20, 21, 23, 24};
    QTest::newRow("wireless LW760AI: no parameter, no cross-device")
        << "Game" << 1 << "LW760AI" << 9 << "wireless" << IdList{20, 21, 22, 24};
    QTest::newRow("wired LW760AI keeps parameter") << "Game" << 1 << "LW760AI" << 9 << "wired" << IdList{20, 21, 22, 23, 24};
    QTest::newRow("wireless LW760 gets cross-device before settings")
        << "Game" << 1 << "LW760" << 7 << "wireless" << IdList{20, 21, 23, 50, 24};
    QTest::newRow("ble mouse") << "Game" << 1 << "W180" << 3 << "ble" << IdList{20, 21, 24};
    QTest::newRow("keyboard chip 8") << "Game" << 0 << "RQK900-98RT" << 8 << "wired" << IdList{0, 2, 1, 5, 4};
    QTest::newRow("keyboard chip 8, internet cafe")
        << "Cybercafe" << 0 << "RQK900-98RT" << 8 << "wired" << IdList{0, 2, 5, 4};
    QTest::newRow("keyboard chip 2") << "Game" << 0 << "Y700diy-98" << 2 << "wired" << IdList{0, 2, 4};
    QTest::newRow("headset TZ6") << "Game" << 3 << "TZ6" << 12 << "wireless" << IdList{40, 41, 42, 27, 43};
    QTest::newRow("headset TZ4: no lighting") << "Game" << 3 << "TZ4" << 12 << "wired" << IdList{40, 41, 42, 43};
    QTest::newRow("other headset: sound effects first") << "Game" << 3 << "RQH750" << 6 << "wired" << IdList{44, 27, 43};
    QTest::newRow("station") << "Game" << 4 << "HUB" << 9 << "wired" << IdList{27, 28};
    QTest::newRow("NQR6: station setting only") << "Game" << 5 << "NQR6" << 9 << "wired" << IdList{28};
    QTest::newRow("unknown type") << "Game" << 2 << "X" << 0 << "wired" << IdList{};
}

void tst_InteractiveManager::menuIds()
{
    QFETCH(QString, edition);
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(int, chip);
    QFETCH(QString, connect);
    QFETCH(IdList, ids);
    Edition::setCurrent(edition);
    QCOMPARE(InteractiveManager::getMenuIdList(type, name, chip, connect, QVariantMap(), 0), ids);
}

void tst_InteractiveManager::screenStation_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<int>("permission");
    QTest::addColumn<IdList>("ids");
    QTest::newRow("screen") << "Game" << true << true << 0 << IdList{25, 26, 27, 28};
    QTest::newRow("no screen") << "Game" << true << false << 0 << IdList{27, 28};
    QTest::newRow("no answer") << "Game" << false << true << 0 << IdList{27, 28};
    QTest::newRow("cafe, role 2") << "Cybercafe" << true << true << 2 << IdList{25, 26, 27, 28};
    QTest::newRow("cafe, role 3") << "Cybercafe" << true << true << 3 << IdList{27, 28};
}

void tst_InteractiveManager::screenStation()
{
    QFETCH(QString, edition);
    QFETCH(bool, answers);
    QFETCH(bool, screen);
    QFETCH(int, permission);
    QFETCH(IdList, ids);
    Edition::setCurrent(edition);
    QCOMPARE(InteractiveManager::getMenuIdList(6, "RQPR8PRO", 9, "wired", stationAnswer(answers, screen), permission),
             ids);
}

void tst_InteractiveManager::menuListEntries()
{
    const QVariantList list = InteractiveManager::getMenuList(1, "LW760", 7, "wireless", QVariantMap(), 0);
    QCOMPARE(list.size(), 5);
    const QVariantMap first = list.first().toMap();
    QCOMPARE(first.keys(), (QStringList{"id_num", "img", "name"}));
    QCOMPARE(first.value("id_num").toInt(), 20);
    QCOMPARE(first.value("name").toString(), QString("DPI"));
    QCOMPARE(first.value("img").toString(), QString("dpi"));
    const QVariantMap cross = list.at(3).toMap();
    QCOMPARE(cross.value("name").toString(), QString("Cross-device"));
    QCOMPARE(cross.value("img").toString(), QString("mouseCrossScreen"));
    QCOMPARE(list.last().toMap().value("name").toString(), QString("Mouse settings"));
}

void tst_InteractiveManager::keyTabs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::newRow("LW760AI") << "LW760AI" << 4;
    QTest::newRow("W30 Smart") << "W30 Smart" << 4;
    QTest::newRow("KX9PRO") << "KX9PRO" << 3;
    QTest::newRow("lower-case ai is no AI model") << "Kai" << 3;
}

void tst_InteractiveManager::keyTabs()
{
    QFETCH(QString, name);
    QFETCH(int, count);
    const QStringList tabs = InteractiveManager::getKeyTabList(name);
    QCOMPARE(tabs.size(), count);
    QCOMPARE(tabs.mid(0, 3), (QStringList{"Basic", "Extended", "Keyboard"}));
    if (count == 4)
        QCOMPARE(tabs.last(), QString("AI shortcut key"));
}

void tst_InteractiveManager::remapTabs_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("tabs");
    const QStringList analog{"Common", "Profile", "DKS", "MT", "TGL", "RS", "SOCD", "Macro"};
    QStringList mac = analog;
    mac.removeAll("DKS");
    QTest::newRow("P67 windows") << 0 << "P67" << "wired" << 0 << 0 << analog;
    QTest::newRow("P67 mac: no DKS") << 0 << "P67" << "wired" << 0 << 1 << mac;
    QTest::newRow("P67 both") << 0 << "P67" << "wired" << 0 << 2 << mac;
    QTest::newRow("Y700diy") << 0 << "Y700diy-87" << "wired" << 2 << 0 << QStringList{"Common", "Profile", "Macro"};
    QTest::newRow("H83 Air") << 0 << "H83 Air" << "wired" << 2 << 0 << QStringList{"Common", "Profile", "Macro"};
    QTest::newRow("unlisted keyboard") << 0 << "K1" << "wired" << 2 << 0 << QStringList{};
    QTest::newRow("mouse") << 1 << "KX9PRO" << "wired" << 9 << 0 << QStringList{"Common", "Combination", "Macro"};
    QTest::newRow("ble mouse") << 1 << "W180" << "ble" << 3 << 0 << QStringList{"Common", "Combination"};
    QTest::newRow("mouse chip 13") << 1 << "W180" << "wired" << 13 << 0 << QStringList{"Common", "Combination"};
    QTest::newRow("wireless LW760AI") << 1 << "LW760AI" << "wireless" << 9 << 0 << QStringList{"Common", "Combination"};
    QTest::newRow("headset") << 3 << "TZ6" << "wired" << 12 << 0 << QStringList{};
}

void tst_InteractiveManager::remapTabs()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, connect);
    QFETCH(int, chip);
    QFETCH(int, mode);
    QFETCH(QStringList, tabs);
    QCOMPARE(InteractiveManager::getRemapTabList(type, name, connect, chip, mode), tabs);
}

void tst_InteractiveManager::lightZones_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("zones");
    QTest::newRow("H83") << 0 << "H83" << QStringList{"UnderShaft"};
    QTest::newRow("Y700diy") << 0 << "Y700diy-98" << QStringList{"UnderShaft", "SideLights", "RgbIndicator"};
    QTest::newRow("Z80") << 0 << "Z80" << QStringList{"UnderShaft", "SideLights"};
    QTest::newRow("H83 Air is not H83") << 0 << "H83 Air" << QStringList{"UnderShaft", "SideLights"};
    QTest::newRow("Z80 as a mouse") << 1 << "Z80" << QStringList{};
    QTest::newRow("unlisted") << 0 << "K1" << QStringList{};
}

void tst_InteractiveManager::lightZones()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QStringList, zones);
    QCOMPARE(InteractiveManager::getLightZoneList(type, name), zones);
}

KBAY_TEST_GUILESS_MAIN(tst_InteractiveManager)
#include "tst_InteractiveManager.moc"
