// The built-in key tables and device profiles: key-code entries parse into their
// codes and labels, the quarter-unit key grid and the drawn layouts follow the
// profile's rows, the catalogue readers, and a model without a profile still
// gets its defaults.
#include "DeviceProfile.h"
#include "KeyBoardDataHandler.h"
#include "TestMain.h"

#include <QtTest>

#include <vector>

class tst_KeyBoardDataHandler : public QObject
{
    Q_OBJECT

private slots:
    void keyCodes_data();
    void keyCodes();
    void countryLabels();
    void keyGrid();
    void configInfo();
    void catalogueLayout();
    void rollerKeys_data();
    void rollerKeys();
    void profiles_data();
    void profiles();
};

void tst_KeyBoardDataHandler::keyCodes_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("stype");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("mCode");
    QTest::newRow("Esc") << "Esc" << 1 << 0 << 0x29 << 0;
    QTest::newRow("F1") << "F1" << 1 << 0 << 0x3a << 0;
    QTest::newRow("A") << "A" << 1 << 0 << 0x04 << 0;
    QTest::newRow("left Ctrl") << "Ctrl_L" << 1 << 0 << 0xE0 << 0;
    QTest::newRow("right space shares the code") << "Space_R" << 1 << 1 << 0x2C << 0;
    QTest::newRow("pointer up") << "上移" << 1 << 0 << 0xF9 << 0;
    QTest::newRow("next track") << "►►|" << 2 << 0 << 0xB5 << 0;
    QTest::newRow("calculator") << "📱" << 2 << 0 << 0x192 << 0;
    QTest::newRow("sleep") << "Sleep" << 3 << 0 << 0x82 << 0;
    QTest::newRow("disable") << "Disable key" << 0 << 0 << 0 << 0;
    QTest::newRow("right click") << "右击" << 4 << 0 << 0xF1 << 0;
    QTest::newRow("wheel down") << "下滚" << 6 << 0 << 0xff << 0;
    QTest::newRow("BT3") << "BT3" << 9 << 0 << 0x1a << 0;
    QTest::newRow("battery") << "Show Battery Level" << 9 << 0 << 0x25 << 0;
    QTest::newRow("close window") << "Close window" << 15 << 0 << 0x3d << 0xe2;
    QTest::newRow("copy") << "Copy" << 15 << 0 << 0x06 << 0xe0;
    QTest::newRow("DPI+") << "DPI+" << 50 << 0 << 0x05 << 0;
    QTest::newRow("sniper") << "Sniper button" << 51 << 0 << 0x01 << 0;
    QTest::newRow("dongle cycle") << "Dongle cycle" << 52 << 0 << 0x03 << 0;
    QTest::newRow("assistant") << "Zorvi AI assistant" << 55 << 1 << 0x00 << 0;
}

void tst_KeyBoardDataHandler::keyCodes()
{
    QFETCH(QString, keywords);
    QFETCH(int, type);
    QFETCH(int, stype);
    QFETCH(int, code);
    QFETCH(int, mCode);
    const auto table = KeyBoardDataHandler::loadKeyCodeTable({{"country", "standard"}});
    QCOMPARE(table.size(), 212);
    QVERIFY2(table.contains(keywords), qPrintable(keywords));
    const KeyCodeInfo info = table.value(keywords);
    QCOMPARE(info.type, type);
    QCOMPARE(info.stype, stype);
    QCOMPARE(info.code, code);
    QCOMPARE(info.mCode, mCode);
    QVERIFY(!info.name.isEmpty());
    QCOMPARE(info.tip, info.name); // no tip: the name stands in
}

void tst_KeyBoardDataHandler::countryLabels()
{
    QCOMPARE(KeyBoardDataHandler::loadKeyCodeTable({}).value("^_6").name, QStringLiteral("^\n6"));
    QCOMPARE(KeyBoardDataHandler::loadKeyCodeTable({{"country", "jpn"}}).value("^_6").name, QStringLiteral("&\n6"));
    // No entry for the layout: the standard label.
    QCOMPARE(KeyBoardDataHandler::loadKeyCodeTable({{"country", "kor"}}).value("^_6").name, QStringLiteral("^\n6"));
}

void tst_KeyBoardDataHandler::keyGrid()
{
    std::vector<int> grid(KeyBoardDataHandler::GridRows * KeyBoardDataHandler::GridColumns, 7);
    int rows = 0;
    int columns = 0;
    QVERIFY(!KeyBoardDataHandler::buildKeyGrid("No Such Board", grid.data(), rows, columns));
    QCOMPARE(grid.front(), 7); // untouched
    QVERIFY(KeyBoardDataHandler::buildKeyGrid("Y700diy-98", grid.data(), rows, columns));
    QCOMPARE(rows, 6);
    auto cell = [&](int row, int column) { return grid[row * KeyBoardDataHandler::GridColumns + column]; };
    // Row 0: Esc at 0, F1 a quarter key further (x 0.25) at 5.
    QCOMPARE(cell(0, 0), 0);
    QCOMPARE(cell(0, 5), 1);
    QCOMPARE(cell(0, 4), -1);
    // Row 2 starts with Tab, 1.5 wide: first column, so its marker stays at 0 and Q sits at 6.
    QCOMPARE(cell(2, 0), 28);
    QCOMPARE(cell(2, 6), 29);
    // BackSpace (w 2) in the middle of row 1: its marker half its extra width to the right.
    QCOMPARE(cell(1, 52 + 2), 27);
}

void tst_KeyBoardDataHandler::configInfo()
{
    const KeyboardConfigInfo info = KeyBoardDataHandler::loadConfigInfo("Y700diy-98");
    QCOMPARE(info.keys.size(), 78);
    QCOMPARE(info.keyIds.first(), 1);
    QCOMPARE(info.keys.at(1).name, QStringLiteral("F1"));
    QCOMPARE(info.keys.at(1).x, 1.25);
    QCOMPARE(info.height, 6.0);
    QCOMPARE(info.image.value("top").toInt(), 24);
    // A mouse profile (markers, no rows) draws no keys.
    const KeyboardConfigInfo mouse = KeyBoardDataHandler::loadConfigInfo("KX9PRO");
    QVERIFY(mouse.keys.isEmpty());
    QCOMPARE(mouse.height, 1.0);
}

void tst_KeyBoardDataHandler::catalogueLayout()
{
    const KeyboardLayoutInfo basic = KeyBoardDataHandler::loadLayoutInfo("basic", "kb_common.json");
    QCOMPARE(basic.funcIndex, 0);
    QCOMPARE(basic.keys.first().name, QStringLiteral("Esc"));
    QCOMPARE(basic.keys.at(1).x, 2.0); // a gap of one key after Esc
    QCOMPARE(basic.height, 6.0);
    // The key after a tall one is one unit high again.
    for (int i = 0; i + 1 < basic.keys.size(); ++i) {
        if (basic.keys.at(i).name == QLatin1String("+")) {
            QCOMPARE(basic.keys.at(i).h, 2.0);
            QCOMPARE(basic.keys.at(i + 1).h, 1.0);
        }
    }
    const KeyboardLayoutInfo ai = KeyBoardDataHandler::loadLayoutInfo("ai", "kb_common.json");
    QCOMPARE(ai.funcIndex, 1);
    QCOMPARE(ai.keys.size(), 3);
    QCOMPARE(ai.context.value("title").toString(), QStringLiteral("AI"));
}

void tst_KeyBoardDataHandler::rollerKeys_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("count");
    QTest::newRow("roller") << "roller" << 14;
    QTest::newRow("clicked") << "clicked" << 17;
    QTest::newRow("case matters") << "Roller" << 0;
}

void tst_KeyBoardDataHandler::rollerKeys()
{
    QFETCH(QString, kind);
    QFETCH(int, count);
    const QVariantList keys = KeyBoardDataHandler::loadRollerKeys(kind, "kb_common.json");
    QCOMPARE(keys.size(), count);
    if (kind == QLatin1String("roller"))
        QCOMPARE(keys.first().toMap(), (QVariantMap{{"text", "Zoom In"}, {"code", "0x57"}, {"type", "15"}}));
}

void tst_KeyBoardDataHandler::profiles_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("configType");
    QTest::newRow("mouse") << "KX9PRO" << "qrc:/Image/Device/KX9PRO.png" << 1;
    QTest::newRow("keyboard") << "Y700diy-98" << "qrc:/Image/Device/Y700diy-98.png" << 2;
    QTest::newRow("headset") << "TZ6" << "qrc:/Image/Device/TZ6.png" << 0;
    QTest::newRow("station: blank becomes -") << "U6 PLUS" << "qrc:/Image/Device/U6 PLUS.png" << 0;
    QTest::newRow("no profile: own name, defaults") << "LW760AI" << "qrc:/Image/Device/LW760AI.png" << 0;
}

void tst_KeyBoardDataHandler::profiles()
{
    QFETCH(QString, model);
    QFETCH(QString, image);
    QFETCH(int, configType);
    QCOMPARE(DeviceProfile::imageSource(model), image);
    QCOMPARE(DeviceProfile::configType(model), configType);
    QVERIFY(DeviceProfile::productSeries(model).isEmpty());
    if (!model.startsWith("LW")) {
        QVERIFY(DeviceProfile::load(model, nullptr));
        // Every shipped picture is in the resources.
        QVERIFY(QFile::exists(image.mid(3)));
    }
}

KBAY_TEST_GUILESS_MAIN(tst_KeyBoardDataHandler)
#include "tst_KeyBoardDataHandler.moc"
