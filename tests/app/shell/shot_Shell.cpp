#include "FakeSystemTheme.h"
#include "MemorySettingsStore.h"
#include "MQuickView.h"
#include "PromptManager.h"
#include "SystemTrayIcon.h"
#include "ViewHandler.h"

#include <QApplication>
#include <QDir>
#include <QQuickWindow>
#include <QStandardItemModel>
#include <QTimer>

// Renders the main window and the tray menu (with two sample devices) into PNG
// files for a person to look at: shot_Shell <output folder> [light|dark].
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
    for (const auto& r : rows) {
        auto* item = new QStandardItem;
        item->setData(r.name, Name);
        item->setData(r.type, Type);
        item->setData(r.connect, Connect);
        item->setData(r.battery, Battery);
        item->setData(r.status, Status);
        item->setData("Config 1", Config);
        devices.appendRow(item);
    }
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
            result = main && tray ? 0 : 1;
            app.quit();
        });
    });
    app.exec();
    return result;
}
