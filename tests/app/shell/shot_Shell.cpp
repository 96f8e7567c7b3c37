#include "FakeCredentialStore.h"
#include "FakeSystemTheme.h"
#include "MemorySettingsStore.h"
#include "MQuickView.h"
#include "PromptManager.h"
#include "SystemTrayIcon.h"
#include "ViewHandler.h"

#include <QApplication>
#include <QDir>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>

// Renders the main window and the tray menu (with two sample devices, then with
// the nine devices of the demo, opened from a tray on the screen's top edge)
// into PNG files for a person to look at: shot_Shell <output folder> [light|dark].
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";

    auto* settings = new MemorySettingsStore;
    settings->setValue("SkinMode", dark ? "1" : "0");
    settings->setValue("Language", "en_US");
    settings->setValue("togglePower", "LW760");
    ViewHandler::Services services;
    services.credentialStore = new FakeCredentialStore;
    services.settings = settings;
    services.systemTheme = new FakeSystemTheme;
    ViewHandler view(nullptr, services);
    view.setSource(QUrl("qrc:/MainView.qml"));
    view.show();
    view.restoreWindowSettings();
    view.setScale(1.0f);

    // Two devices as the device list will show them.
    enum { Name = Qt::UserRole + 2, Type, Connect, Battery = Qt::UserRole + 6, Status = Qt::UserRole + 10, Config };
    struct DeviceModel : QStandardItemModel
    {
        QHash<int, QByteArray> roleNames() const override
        {
            return {{Name, "_deviceName"}, {Type, "_deviceType"}, {Connect, "_connectType"},
                    {Battery, "_batteryValue"}, {Status, "_batteryStatus"}, {Config, "_curConfigName"}};
        }
    } devices;
    const struct { const char* name; int type; const char* connect; const char* battery; int status; } rows[] = {
        {"LW760", 1, "wireless", "76", 1}, {"H83", 0, "wired", "100", 2}};
    // Seven more make the nine of the demo, more than a screen's height of panels.
    const struct { const char* name; int type; const char* connect; const char* battery; int status; } more[] = {
        {"KX9PRO", 1, "wired", "", 0}, {"Y700diy-98", 0, "wired", "", 0}, {"Z80", 0, "wired", "", 0},
        {"TZ6", 3, "wireless", "64", 1}, {"U6 PLUS", 4, "wired", "", 0}, {"KX9 MAX V2", 1, "wired", "", 0},
        {"KX7SE", 1, "ble", "18", 1}};
    const auto addRow = [&devices](const char* name, int type, const char* connect, const char* battery, int status) {
        auto* item = new QStandardItem;
        item->setData(name, Name);
        item->setData(type, Type);
        item->setData(connect, Connect);
        item->setData(battery, Battery);
        item->setData(status, Status);
        item->setData("Config 1", Config);
        devices.appendRow(item);
    };
    for (const auto& r : rows)
        addRow(r.name, r.type, r.connect, r.battery, r.status);
    view.trayIcon()->setDeviceModel(&devices);

    int result = 1;
    QTimer::singleShot(800, [&] {
        view.promptManager()->showPrompt("success", "Prompts appear here for 3000 ms", -1);
    });
    QTimer::singleShot(2200, [&] {
        const QString suffix = dark ? "_dark" : "_light";
        const bool main = view.grabWindow().save(QDir(folder).filePath("kbay_main" + suffix + ".png"));
        view.trayIcon()->openMenu(QPoint(40, 40));
        QTimer::singleShot(800, [&, main, suffix] {
            MQuickView* menu = view.trayIcon()->menuView();
            const bool tray = menu && menu->grabWindow().save(QDir(folder).filePath("kbay_tray" + suffix + ".png"));
            view.trayIcon()->closeMenu();
            for (const auto& r : more)
                addRow(r.name, r.type, r.connect, r.battery, r.status);
            // A tray on the top edge, at the right: the menu stays on the screen and scrolls.
            const QRect screen = view.screen()->availableGeometry();
            view.trayIcon()->openMenu(QPoint(screen.right() - 20, screen.top() + 8));
            QTimer::singleShot(800, [&, main, tray, suffix] {
                MQuickView* nine = view.trayIcon()->menuView();
                const bool onScreen = nine && view.screen()->availableGeometry().contains(nine->geometry());
                const bool shot = nine && nine->grabWindow().save(QDir(folder).filePath("kbay_tray_nine" + suffix + ".png"));
                result = main && tray && onScreen && shot ? 0 : 1;
                app.quit();
            });
        });
    });
    app.exec();
    return result;
}
