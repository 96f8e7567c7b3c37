/*
 * Tests the tray icon and its menu over an in-memory settings store and a fake device list. Device
 * rows flow from the list through updateDeviceList() into TrayMenuModel, between the fixed command
 * rows. Switching on a device's panel makes it the tracked one, saves its name under "togglePower"
 * and replaces the application icon with a battery picture, which later battery updates redraw.
 * The saved name is the state that ties a restart, a newly built menu and the icon together. The
 * remaining tests check the menu model alone, the static picture and text functions, and the real
 * menu QML.
 */
#include "MemorySettingsStore.h"
#include "MQuickView.h"
#include "SystemTrayIcon.h"
#include "TestMain.h"
#include "TrayMenuModel.h"

#include <QAbstractItemModelTester>
#include <QQmlError>
#include <QQuickItem>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

// Named after the test, not anonymous: the test class holds one, and where the
// folder's tests are compiled together a member of a type that only this file
// can name gives the test class a different meaning in each of them.
namespace TrayIcon {
// The device list as the tray reads it: one row per device, roles by name.
class FakeDeviceModel : public QStandardItemModel
{
public:
    // The numbers have gaps: Type and Connect follow Name as +3 and +4, and Config follows Status
    // as +11.
    enum { Name = Qt::UserRole + 2, Type, Connect, Battery = Qt::UserRole + 6, Status = Qt::UserRole + 10, Config };
    // Replaces the standard item roles completely. The names are the contract with the tray, so a
    // changed spelling here would leave it without that value.
    QHash<int, QByteArray> roleNames() const override
    {
        return {{Name, "_deviceName"}, {Type, "_deviceType"}, {Connect, "_connectType"},
                {Battery, "_batteryValue"}, {Status, "_batteryStatus"}, {Config, "_curConfigName"}};
    }
    // The level is text and carries no percent sign; the menu adds it. The defaults for status and
    // configuration keep the calls short where a test does not look at them.
    void addDevice(const QString& name, int type, const QString& connect, const QString& battery, int status = 1,
                   const QString& config = "Config 1")
    {
        auto* item = new QStandardItem;
        item->setData(name, Name);
        item->setData(type, Type);
        item->setData(connect, Connect);
        item->setData(battery, Battery);
        item->setData(status, Status);
        item->setData(config, Config);
        // The model takes ownership of the item.
        appendRow(item);
    }
    // A home-page advertisement card: a row of device type 99 whose title stands
    // where a device keeps its name.
    void insertCard(int row, const QString& title)
    {
        // Inserting moves the rows below down by one, so when several cards are added each row
        // number counts the cards already in place.
        auto* item = new QStandardItem;
        item->setData(title, Name);
        item->setData(99, Type);
        item->setData(QString(), Connect);
        item->setData(QString(), Battery);
        item->setData(0, Status);
        insertRow(row, item);
    }
};
} // namespace TrayIcon

// The tray menu is the program's second way in: its rows must match the device
// list, the battery switch must track exactly one device and survive a restart.
class tst_TrayIcon : public QObject
{
    Q_OBJECT

private slots:
    void menuModelInsertAndActive();
    void menuModelRemoveItem_data();
    void menuModelRemoveItem();
    void menuModelActiveByRowAndName();
    void advertisementCardsStayOutOfMenu_data();
    void advertisementCardsStayOutOfMenu();
    void deviceRows_data();
    void deviceRows();
    void noThemeShowsOnlyCommands();
    void powerSwitchTracksOneDevice();
    void restoreAfterRestart();
    void batteryUpdatesOnlyTrackedDevice();
    void batteryPicture_data();
    void batteryPicture();
    void batteryIconDrawsDigits();
    void unknownLevel_data();
    void unknownLevel();
    void switchMessages_data();
    void switchMessages();
    void menuQmlBuildsRows();

private:
    // One tray with its settings and three devices, made anew for each test that needs it, so a
    // saved "togglePower" cannot reach another test.
    struct Fixture
    {
        MemorySettingsStore settings;
        TrayIcon::FakeDeviceModel devices;
        // Declared last, so it is destroyed first: the tray is given pointers to the two members
        // above, and they must outlive it.
        SystemTrayIcon tray{nullptr, nullptr};
        Fixture()
        {
            tray.setConfigEngine(&settings);
            tray.setDeviceModel(&devices);
            tray.setCurrentTheme("LightTheme.qml");
            // The three devices differ in type and connection, so together they cover the mouse,
            // keyboard and headphone pictures and the wireless, wired and Bluetooth ones.
            devices.addDevice("LW760", 1, "wireless", "80");
            devices.addDevice("H83", 0, "wired", "100", 2, "Factory Config");
            devices.addDevice("TZ6", 3, "ble", "15");
        }
        // Lays out the menu as row 0 open, rows 1 to 3 the devices, row 4 minimise and row 5 quit.
        // Tests use these row numbers directly. The device update has to run after the first
        // command and before the last two for the rows to fall in this order.
        void buildMenu()
        {
            TrayMenuModel* menu = tray.menuModel();
            menu->clear();
            // The first argument is the group, "0" for commands and "1" for devices. The second is
            // the button index, the fourth the name and the last the switch state.
            menu->addItem("0", 0, "", "Open K BAY", "", "", 0, "", false);
            tray.updateDeviceList();
            menu->addItem("0", 2, "", "Minimized", "", "", 0, "", false);
            menu->addItem("0", 3, "", "Quit", "", "", 0, "", false);
        }
    };
};

void tst_TrayIcon::menuModelInsertAndActive()
{
    TrayMenuModel model;
    // Checks the model's signals and indexes at every change and reports a broken rule as a test
    // failure, even where no line below looks for it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.insertItem("0", 0, "", "first", "", "", 0, "", false); // empty: goes to row 0
    model.insertItem("1", 2, "", "b", "", "", 0, "", false);
    // Both entries of group "1" go in at row 1, so the later one pushes "b" down to row 2.
    model.insertItem("1", 1, "", "a", "", "", 0, "", false); // row 1, before "b"
    model.addItem("0", 3, "", "Quit", "", "", 0, "", false);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.at(0).name, QString("first"));
    QCOMPARE(model.at(1).name, QString("a"));
    QCOMPARE(model.at(2).name, QString("b"));
    QCOMPARE(model.groupCount("1"), 2);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Sets all switches in one go and announces that as a single model reset. Exactly the given
    // row is on afterwards.
    model.updateActiveStates(2, true);
    QCOMPARE(reset.count(), 1);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(model.data(model.index(i), TrayMenuModel::IsActiveRole).toBool(), i == 2);
    model.updateActiveStates(2, false);
    QCOMPARE(model.data(model.index(2), TrayMenuModel::IsActiveRole).toBool(), false);
    const QHash<int, QByteArray> roles = model.roleNames();
    // The menu's QML reads the values by these names, so the numbers and the names have to stay
    // paired.
    QCOMPARE(roles.value(Qt::UserRole + 1), QByteArray("group"));
    QCOMPARE(roles.value(Qt::UserRole + 9), QByteArray("isActive"));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

void tst_TrayIcon::menuModelRemoveItem_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("first") << 0 << QStringList{"b", "c"};
    QTest::newRow("last") << 2 << QStringList{"a", "b"};
    // The rows -1 and 3 lie just outside the valid range 0 to 2 of a three-row model.
    QTest::newRow("-1 changes nothing") << -1 << QStringList{"a", "b", "c"};
    QTest::newRow("count changes nothing") << 3 << QStringList{"a", "b", "c"};
}

void tst_TrayIcon::menuModelRemoveItem()
{
    QFETCH(int, index);
    QFETCH(QStringList, names);
    TrayMenuModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const char* name : {"a", "b", "c"})
        model.addItem("1", 0, "", name, "", "", 0, "", false);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.removeItem(index);
    // Three names left means that nothing was removed, so no signal may come either. Otherwise
    // exactly one removal is announced.
    QCOMPARE(removed.count(), names.size() == 3 ? 0 : 1);
    QStringList left;
    for (int r = 0; r < model.rowCount(); ++r)
        left << model.at(r).name;
    QCOMPARE(left, names);
}

void tst_TrayIcon::menuModelActiveByRowAndName()
{
    TrayMenuModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.addItem("0", 0, "", "Open K BAY", "", "", 0, "", false);
    model.addItem("1", 1, "", "LW760", "", "", 0, "", false);
    model.addItem("1", 2, "", "LW760", "", "", 0, "", false);
    model.addItem("1", 3, "", "H83", "", "", 0, "", false);
    model.addItem("0", 3, "", "Quit", "", "", 0, "", false);

    // One row's switch: only that row and only the switch role is announced,
    // and a switch already in that state announces nothing.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The row is off already, so this is the call that must stay silent.
    model.updateActiveState(3, false);
    QCOMPARE(changed.count(), 0);
    model.updateActiveState(3, true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 3);
    // The third signal argument lists the changed roles. An empty list would mean "everything" and
    // make views refresh the whole row.
    QCOMPARE(changed.first().at(2).value<QVector<int>>(), QVector<int>{TrayMenuModel::IsActiveRole});
    QVERIFY(model.at(3).isActive);

    // Two devices of one model name both stand for it.
    model.setActiveDeviceByName("LW760");
    for (int r = 0; r < model.rowCount(); ++r)
        QCOMPARE(model.at(r).isActive, r == 1 || r == 2);

    // Removes group "1" as a whole. The three rows lie next to each other, so removing by a rising
    // index without stepping back would leave one behind.
    model.removeDeviceItems();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.at(0).name, QString("Open K BAY"));
    QCOMPARE(model.at(1).name, QString("Quit"));
}

void tst_TrayIcon::deviceRows_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QStringList>("typeImages");
    QTest::addColumn<QStringList>("connectImages");
    QTest::newRow("light") << "LightTheme.qml"
                           << QStringList{"qrc:/Image/Icon/device_mouse_day.svg", "qrc:/Image/Icon/device_keyboard_day.svg",
                                          "qrc:/Image/Icon/device_headphone_day.svg"}
                           << QStringList{"qrc:/Image/Icon/image_wireless_day.svg", "qrc:/Image/Icon/image_wired_day.svg",
                                          "qrc:/Image/Icon/image_ble_day.svg"};
    // Qt resource paths are case-sensitive, so the capital P in the dark headphone picture's name
    // is part of the expected value.
    QTest::newRow("dark") << "DarkTheme.qml"
                          << QStringList{"qrc:/Image/Icon/device_mouse_dark.svg", "qrc:/Image/Icon/device_keyboard_dark.svg",
                                         "qrc:/Image/Icon/device_headPhone_dark.svg"}
                          << QStringList{"qrc:/Image/Icon/image_wireless_dark.svg", "qrc:/Image/Icon/image_wired_dark.svg",
                                         "qrc:/Image/Icon/image_ble_dark.svg"};
}

void tst_TrayIcon::deviceRows()
{
    QFETCH(QString, theme);
    QFETCH(QStringList, typeImages);
    QFETCH(QStringList, connectImages);
    Fixture f;
    QAbstractItemModelTester tester(f.tray.menuModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Set before the rows are built, because their picture paths are chosen for the current theme.
    f.tray.setCurrentTheme(theme);
    f.buildMenu();
    TrayMenuModel* menu = f.tray.menuModel();
    QCOMPARE(menu->rowCount(), 6);
    QCOMPARE(menu->at(0).name, QString("Open K BAY"));
    const QStringList names{"LW760", "H83", "TZ6"};
    for (int r = 1; r <= 3; ++r) {
        const TrayMenuModel::Row row = menu->at(r);
        QCOMPARE(row.group, QString("1"));
        QCOMPARE(row.name, names[r - 1]); // menu row r shows device row r - 1
        // The numbers run backwards: with three devices, menu rows 1, 2 and 3 carry the button
        // indexes 3, 2 and 1.
        QCOMPARE(row.buttonIndex, 4 - r); // device count minus the device row, as the menu numbers them
        QCOMPARE(row.typeImage, typeImages[r - 1]);
        QCOMPARE(row.connectType, connectImages[r - 1]);
        QVERIFY(!row.isActive);
        // Dropping "qrc" turns the URL into the ":/" path that QFile can look up, which shows that
        // the picture really is in the resources.
        QVERIFY(QFile::exists(row.typeImage.mid(3)));
        QVERIFY(QFile::exists(row.connectType.mid(3)));
    }
    QCOMPARE(menu->at(1).battery, QString("80%"));
    QCOMPARE(menu->at(2).curConfigName, QString("Factory Config"));
    QCOMPARE(menu->at(4).name, QString("Minimized"));
}

void tst_TrayIcon::advertisementCardsStayOutOfMenu_data()
{
    QTest::addColumn<QList<int>>("cardRows");
    QTest::newRow("after the devices") << QList<int>{3, 4}; // as the device list is built
    QTest::newRow("before the devices") << QList<int>{0};
    // The first card goes between LW760 and H83. With it in place, row 3 lies between H83 and TZ6,
    // so the list becomes LW760, card, H83, card, TZ6.
    QTest::newRow("between devices") << QList<int>{1, 3};
}

void tst_TrayIcon::advertisementCardsStayOutOfMenu()
{
    QFETCH(QList<int>, cardRows);
    Fixture f;
    for (int row : cardRows)
        f.devices.insertCard(row, "LW760 Pro launch");
    // Saved before the restore, so that a search by name alone would find the card and track it.
    f.settings.setValue("togglePower", "LW760 Pro launch");
    f.tray.restoreBatteryDevice(); // a card's title is no device to track
    QVERIFY(!f.tray.batteryShown());

    f.buildMenu();
    TrayMenuModel* menu = f.tray.menuModel();
    QCOMPARE(menu->rowCount(), 6); // open, the three devices, minimise, quit
    QCOMPARE(menu->groupCount("1"), 3);
    const QStringList names{"LW760", "H83", "TZ6"};
    for (int r = 1; r <= 3; ++r) {
        QCOMPARE(menu->at(r).name, names[r - 1]);
        QCOMPARE(menu->at(r).buttonIndex, 4 - r); // numbered among devices only
    }
    for (int r = 0; r < menu->rowCount(); ++r)
        QVERIFY(!menu->at(r).isActive); // the saved card title switched nothing on

    // A switch tracks the device of its own panel, whatever cards stand before it.
    f.tray.choicePowerSwitich(2, true);
    QCOMPARE(f.tray.trackedDevice(), QString("H83"));
    f.tray.choicePowerSwitich(3, true);
    QCOMPARE(f.tray.trackedDevice(), QString("TZ6"));
}

void tst_TrayIcon::noThemeShowsOnlyCommands()
{
    Fixture f;
    f.settings.setValue("togglePower", "LW760");
    // With an empty theme name no device row is made, not even for the saved device. The three
    // command rows are all that is left.
    f.tray.setCurrentTheme(QString());
    f.buildMenu();
    QCOMPARE(f.tray.menuModel()->rowCount(), 3);
    QCOMPARE(f.tray.menuModel()->groupCount("1"), 0);
}

void tst_TrayIcon::powerSwitchTracksOneDevice()
{
    Fixture f;
    f.buildMenu();
    // Row 1 is the first device, as row 0 is the open command. Switching it on tracks the device,
    // saves its name and replaces the icon in one step.
    f.tray.choicePowerSwitich(1, true);
    QVERIFY(f.tray.batteryShown());
    QCOMPARE(f.tray.trackedDevice(), QString("LW760"));
    QCOMPARE(f.settings.values().value("togglePower").toString(), QString("LW760"));
    QVERIFY(!f.tray.currentIconImage().isNull());
    // Switching on a second device without switching off the first moves the tracking over. The
    // loop below checks that the old switch went off with it.
    f.tray.choicePowerSwitich(3, true);
    QCOMPARE(f.tray.trackedDevice(), QString("TZ6"));
    for (int r = 0; r < f.tray.menuModel()->rowCount(); ++r)
        QCOMPARE(f.tray.menuModel()->at(r).isActive, r == 3);
    f.tray.choicePowerSwitich(3, false);
    QVERIFY(!f.tray.batteryShown());
    QCOMPARE(f.tray.trackedDevice(), QString());
    // Switching off also clears the saved name, so the next start does not track the device again.
    QVERIFY(f.settings.values().value("togglePower").isNull());
    QVERIFY(f.tray.currentIconImage().isNull()); // back to the application icon
}

void tst_TrayIcon::restoreAfterRestart()
{
    Fixture f;
    f.settings.setValue("togglePower", "TZ6");
    // Works without a menu, as at program start: the saved name is looked up in the device list
    // directly.
    f.tray.restoreBatteryDevice();
    QVERIFY(f.tray.batteryShown());
    QCOMPARE(f.tray.trackedDevice(), QString("TZ6"));
    f.buildMenu(); // opening the menu re-activates the saved device's switch
    QVERIFY(f.tray.menuModel()->at(3).isActive);

    Fixture other;
    // No device has this name, so nothing is tracked and the application icon stays.
    other.settings.setValue("togglePower", "gone");
    other.tray.restoreBatteryDevice();
    QVERIFY(!other.tray.batteryShown());
}

void tst_TrayIcon::batteryUpdatesOnlyTrackedDevice()
{
    Fixture f;
    f.buildMenu();
    f.tray.choicePowerSwitich(1, true);
    const QImage before = f.tray.currentIconImage();
    // TZ6 is in the list but not tracked, so its low level must not touch the icon.
    f.tray.handleBatteryUpdate("TZ6", "ble", "5");
    QCOMPARE(f.tray.currentIconImage(), before);
    // The percent sign is accepted and ignored, since the result equals the picture drawn for
    // "25". The level falls from 80 to 25 and so also changes the background from the 100 picture
    // to the 30 one.
    f.tray.handleBatteryUpdate("LW760", "wireless", "25%");
    QVERIFY(f.tray.currentIconImage() != before);
    QCOMPARE(f.tray.currentIconImage(), SystemTrayIcon::batteryImage("25", "wireless", f.tray.digitColor()));
    // The digit colour follows "TrayIconColor": "0" white, anything else black.
    QCOMPARE(f.tray.digitColor(), QColor(Qt::black));
    f.settings.setValue("TrayIconColor", "0");
    QCOMPARE(f.tray.digitColor(), QColor(Qt::white));
    // No battery update came in between: the changed setting alone is enough for the icon to carry
    // white digits.
    QCOMPARE(f.tray.currentIconImage(), SystemTrayIcon::batteryImage("25", "wireless", Qt::white));
}

void tst_TrayIcon::batteryPicture_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("picture");
    // The rows stand on both sides of each limit: above 30 the 100 picture, from 21 to 30 the 30
    // picture, at 20 the 20 picture. A wired connection overrules the level, or 5 would give the
    // 20 picture.
    QTest::newRow("31") << 31 << "wireless" << ":/Image/Icon/100battery_image.ico";
    QTest::newRow("30") << 30 << "wireless" << ":/Image/Icon/30battery_image.ico";
    QTest::newRow("21") << 21 << "ble" << ":/Image/Icon/30battery_image.ico";
    QTest::newRow("20") << 20 << "wireless" << ":/Image/Icon/20battery_image.ico";
    QTest::newRow("wired") << 5 << "wired" << ":/Image/Icon/chargeBattery_image_day.ico";
}

void tst_TrayIcon::batteryPicture()
{
    QFETCH(int, level);
    QFETCH(QString, connect);
    QFETCH(QString, picture);
    QCOMPARE(SystemTrayIcon::batteryPicture(level, connect), picture);
    QImage image(picture);
    QVERIFY2(!image.isNull(), qPrintable(picture));
    QCOMPARE(image.size(), QSize(1024, 1024));
}

void tst_TrayIcon::batteryIconDrawsDigits()
{
    // Both sides are brought to one pixel format, because QImage treats images of different
    // formats as unequal even when they look the same.
    const QImage plain = QImage(":/Image/Icon/100battery_image.ico").convertToFormat(QImage::Format_ARGB32);
    // A level of 31 has the 100 picture as its background, so a difference from the plain picture
    // can only come from the digits.
    const QImage drawn = SystemTrayIcon::batteryImage("31%", "wireless", Qt::black);
    QVERIFY(drawn != plain);
    const QImage wired = SystemTrayIcon::batteryImage("31", "wired", Qt::black);
    // Nothing is drawn on the charge picture, although a level was given.
    QCOMPARE(wired, QImage(":/Image/Icon/chargeBattery_image_day.ico").convertToFormat(QImage::Format_ARGB32));
}

void tst_TrayIcon::unknownLevel_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("picture");
    // A wired device never reports a level: its charge picture needs none.
    QTest::newRow("wired shows the charge picture") << "wired" << ":/Image/Icon/chargeBattery_image_day.ico";
    QTest::newRow("wireless shows the application icon") << "wireless" << "";
}

void tst_TrayIcon::unknownLevel()
{
    QFETCH(QString, connect);
    QFETCH(QString, picture);
    Fixture f;
    f.buildMenu();
    f.tray.choicePowerSwitich(1, true);
    // LW760 was tracked as wireless at 80, so the icon carries digits before this call. An empty
    // level must not leave that old number standing.
    f.tray.handleBatteryUpdate("LW760", connect, "");
    // An empty path in the data row stands for a null image, which is how the tray reports the
    // application icon.
    if (picture.isEmpty())
        QVERIFY(f.tray.currentIconImage().isNull());
    else
        QCOMPARE(f.tray.currentIconImage(), QImage(picture).convertToFormat(QImage::Format_ARGB32));
}

void tst_TrayIcon::switchMessages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("data");
    QTest::addColumn<QString>("text");
    QTest::newRow("configuration") << 1 << QVariantMap{{"ConfigName", "Config 2"}}
                                   << "Switch configuration successful: Config 2";
    QTest::newRow("rt 150") << 2 << QVariantMap{{"ID", 1}, {"CRTSwitch", 1}, {"PSensitivity", 150}}
                            << "Switch RT successfully: 1.5mm";
    // The sensitivity is in hundredths of a millimetre and shown with one decimal: 155 is 1.55 mm
    // and becomes 1.6, where cutting off the last digit would give 1.5.
    QTest::newRow("rt 155") << 2 << QVariantMap{{"ID", 1}, {"CRTSwitch", 1}, {"PSensitivity", 155}}
                            << "Switch RT successfully: 1.6mm";
    // The ID is looked at before the switch: 3 reads "Custom Value" even with the switch at 0,
    // while ID 1 with the same switch reads "OFF".
    QTest::newRow("rt custom") << 2 << QVariantMap{{"ID", 3}, {"CRTSwitch", 0}} << "Switch RT successfully: Custom Value";
    QTest::newRow("rt off") << 2 << QVariantMap{{"ID", 1}, {"CRTSwitch", 0}} << "Switch RT successfully: OFF";
    QTest::newRow("dpi") << 3 << QVariantMap{{"DpiX", 800}, {"DpiY", 1600}} << "Switch DPI successfully: X:800 Y:1600";
    QTest::newRow("rate") << 4 << QVariantMap{{"ReturnRate", 1000}} << "Switching return rate successfully: 1000";
    // A kind without a text of its own gives an empty string.
    QTest::newRow("other") << 9 << QVariantMap{} << "";
}

void tst_TrayIcon::switchMessages()
{
    QFETCH(int, kind);
    QFETCH(QVariantMap, data);
    QFETCH(QString, text);
    QCOMPARE(SystemTrayIcon::switchMessageText(kind, data), text);
}

void tst_TrayIcon::menuQmlBuildsRows()
{
    Fixture f;
    f.settings.setValue("togglePower", "H83");
    // Builds the rows itself, so the fixture's buildMenu() is not used here. The setting is saved
    // first so that the new rows can show H83 as active.
    f.tray.openMenu(QPoint(10, 10));
    MQuickView* menu = f.tray.menuView();
    QVERIFY(menu);
    // A QML error leaves the view in another state, and its first error becomes the failure
    // message.
    QVERIFY2(menu->status() == QQuickView::Ready, qPrintable(menu->errors().isEmpty() ? QString() : menu->errors().first().toString()));
    TrayMenuModel* model = f.tray.menuModel();
    QCOMPARE(model->rowCount(), 6); // open, three devices, minimise, quit
    QCOMPARE(model->at(0).name, QString("Open K BAY"));
    QVERIFY(model->at(2).isActive); // the saved device
    // The quit row keeps button index 3 although it stands in row 5: the index names the command
    // and not the position.
    QCOMPARE(model->at(5).buttonIndex, 3);
    // Height for 3 devices and 3 command buttons at scale 1.
    QCOMPARE(menu->rootObject()->height(), 32.0 + 3 * 100 + 2 * 32 + 5 * 6 + 12);
    f.tray.itemClicked(42); // unknown command: only closes the menu
    // A closed menu is reported as a null view, so the pointer taken above must not be used after
    // this click.
    QVERIFY(!f.tray.menuView());
}

KBAY_TEST_MAIN(tst_TrayIcon)
#include "tst_TrayIcon.moc"
