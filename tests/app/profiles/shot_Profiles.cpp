#include "ShotProgram.h"
#include "ShotScenario.h"
#include "ShownItem.h"
#include "SimNordic54Mouse.h"

#include "ConfigureManager.h"
#include "GameAppConfigFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// A program's icon as the file keeps it: a coloured square with its initial.
QString programIcon(const QColor& colour, const QString& initial)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, initial);
    painter.end();
    return ConfigureManager::iconToBase64(QIcon(pixmap));
}

QJsonObject program(const QString& name, const QString& path, const QString& icon, const QString& title,
                    int configId, const QString& configName)
{
    const QJsonObject binding{{"deviceName", "KX9 MAX V2"}, {"deviceType", 1}, {"configID", configId},
                              {"configName", configName}};
    return {{"appName", name}, {"appPath", path}, {"appIcon", icon}, {"windowTitle", title},
            {"devices", QJsonArray{binding}}};
}

// Two programs bound to the mouse's configurations, in the file the program reads
// at its start (below a configuration folder of the screenshot's own).
bool writeBoundPrograms()
{
    const QString path = GameAppConfigFile::standardPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QJsonArray apps{
        program("Stellar Racer", "/opt/stellar-racer/StellarRacer", programIcon(QColor("#E8553E"), "S"),
                "Stellar Racer", 2, "Game"),
        program("libreoffice", "/usr/bin/libreoffice", programIcon(QColor("#2E9D5B"), "L"), "", 1, "Office")};
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(QJsonDocument(QJsonObject{{"apps", apps}}).toJson()) > 0;
}
} // namespace

// Renders the profiles page of a simulated KX9 MAX V2 with three configurations
// (the third current and default) and two programs bound to them into a PNG for
// a person to look at, the program built as it builds itself:
//   shot_Profiles <output folder> [light|dark]
int main(int argc, char** argv)
{
    // The programs' file goes into a configuration folder of this run.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    if (!writeBoundPrograms()) {
        qWarning() << "the bound programs' file could not be written";
        return 1;
    }
    ShotScenario scenario;
    auto mouse = std::make_shared<SimNordic54Mouse>(0x24AE, 0x4B08, QStringLiteral("SIMPROFILES"), 0xFF);
    mouse->setProductName(QStringLiteral("KX9 MAX V2"));
    mouse->addInterface(1, {0x0E, 0x02});
    const QStringList names = {QStringLiteral("CFG1"), QStringLiteral("Office"), QStringLiteral("Game")};
    for (int id = 0; id < SimNordic54Mouse::configCount(mouse->layout()); ++id)
        mouse->setConfigName(id, id < names.size() ? names.at(id) : QString());
    mouse->setMemory(SimNordic54Mouse::ConfigWordAddress, QByteArray(2, char(2)));
    scenario.backend.addDevice(mouse);

    ShotProgram program(argc, argv, QStringLiteral("kbay_profiles"));
    program.started([&] {
        program.enter(QStringLiteral("KX9 MAX V2"), QString(), 1500, [&] {
            QQuickItem* button = shownItem(program.root(), QStringLiteral("profileButton"));
            QQuickItem* loader = program.root()->findChild<QQuickItem*>(QStringLiteral("profilesLoader"));
            if (!button || !loader) {
                program.fail(QStringLiteral("the title bar shows no profile name"));
                return;
            }
            loader->setProperty("active", true);
            QTimer::singleShot(1500, [&] {
                QQuickItem* page = shownItem(program.root(), QStringLiteral("profilesPage"));
                QQuickItem* tile = page ? shownItem(page, QStringLiteral("applicationTile0")) : nullptr;
                if (!page || !tile) {
                    program.fail(QStringLiteral("the profiles page or its programs are not shown"));
                    return;
                }
                program.save();
                // The first program's bound profiles, as a click on its tile shows them.
                QMetaObject::invokeMethod(page, "showBindings", Q_ARG(QVariant, 0),
                                          Q_ARG(QVariant, tile->property("bindings")));
                QTimer::singleShot(500, [&, page] {
                    program.save(QStringLiteral("bindings"));
                    QQuickItem* popup = shownItem(page, QStringLiteral("programBindingsPopup"));
                    if (popup)
                        popup->setVisible(false);
                    // The confirmation of the second program's remove button.
                    QMetaObject::invokeMethod(page, "requestRemoveProgram", Q_ARG(QVariant, 1),
                                              Q_ARG(QVariant, QStringLiteral("libreoffice")));
                    QTimer::singleShot(500, [&] {
                        program.save(QStringLiteral("remove"));
                        program.finish();
                    });
                });
            });
        });
    });
    app.exec();
    return program.result();
}
