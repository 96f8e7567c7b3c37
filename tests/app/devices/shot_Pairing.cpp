/*
 * Draws an inline QML scene once per entry of a shot table and saves each window grab as a PNG.
 * The scene is compiled once; every shot then gets its own window and its own instance, so no
 * pairing state carries over. Timers let the page settle, optionally deliver a result through the
 * scene's finish function, then grab the window and end that shot's event loop. The exit code is 0
 * only when all images were saved.
 */
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace {

// The step page over a stand-in pairing manager in the light theme.
constexpr char Scene[] = R"(
import QtQuick 2.15
import "qrc:/Pairing"

Rectangle {
    id: scene
    property int deviceType: 0
    property int chipType: 0
    property string deviceName: ""
    property var deviceIdList: []
    property int pairState: 3
    readonly property var theme: themeLoader.item
    function finish(result) { fake.pairingResult = result; fake.pairingResultChanged(); fake.pairState = 0 }
    width: 900
    height: 600
    color: theme ? theme.backgroundColor : "#F4F6F7"
    Loader { id: themeLoader; source: "qrc:/Theme/LightTheme.qml" }
    QtObject {
        id: fake
        property int pairState: scene.pairState
        property bool pairingResult: false
        property int deviceType: scene.deviceType
        property int chipType: scene.chipType
        property string deviceName: scene.deviceName
        property var deviceIdList: scene.deviceIdList
        property int deviceId: 0
        property bool firstPair: true
        signal pairManyDongle()
        signal pairOneDongle()
        function setPairState(state) { pairState = state }
        function setDeviceId(id) { deviceId = id }
    }
    PairSteps {
        anchors.fill: parent
        theme: scene.theme
        manager: fake
    }
}
)";

struct Shot {
    const char* file;
    // Keys must match properties declared on the scene's root; one left out keeps the scene's
    // default, as the keyboard's deviceIdList stays an empty list.
    QVariantMap properties;
    int result; // -1: still pairing, 0: failed, 1: succeeded
};

} // namespace

// Renders the pairing step page with its pairing popup, for a keyboard and a
// Telink mouse, waiting and with a result, into PNG files for a person to look
// at: shot_Pairing <output folder>.
int main(int argc, char** argv)
{
    // Has to be set before the first Qt Quick window picks its renderer; the software one needs no
    // GPU.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());

    const QVariantMap keyboard{{"deviceType", 0}, {"chipType", 2}, {"deviceName", "H83 Air"}};
    const QVariantMap mouse{{"deviceType", 1}, {"chipType", 7}, {"deviceName", "LW760"},
                            {"deviceIdList", QVariantList{true, false, false}}};
    const QList<Shot> shots{{"pairing_keyboard_light.png", keyboard, -1},
                            {"pairing_keyboard_failed_light.png", keyboard, 0},
                            {"pairing_mouse_light.png", mouse, -1},
                            {"pairing_mouse_success_light.png", mouse, 1}};

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // Nothing is loaded from this URL: it names the in-memory scene in error messages and is its
    // base for relative paths.
    component.setData(Scene, QUrl(QStringLiteral("qrc:/shot_Pairing.qml")));
    if (component.isError()) {
        qCritical().noquote() << component.errorString();
        return 1;
    }

    int failures = 0;
    for (const Shot& shot : shots) {
        QQuickWindow window;
        window.resize(900, 600);
        // Declared after the window, so the scene is destroyed before the window that shows it.
        std::unique_ptr<QObject> object(component.createWithInitialProperties(shot.properties));
        auto* item = qobject_cast<QQuickItem*>(object.get());
        if (!item) {
            qCritical().noquote() << component.errorString();
            return 1;
        }
        item->setParentItem(window.contentItem());
        window.show();
        // Capturing locals by reference holds because app.exec() below keeps this iteration alive
        // until the inner timer quits.
        QTimer::singleShot(400, [&] {
            // With -1 finish is skipped and pairState stays 3; 0 passes false and 1 passes true,
            // and both set pairState to 0.
            if (shot.result >= 0)
                QMetaObject::invokeMethod(item, "finish", Q_ARG(QVariant, shot.result == 1));
            QTimer::singleShot(400, [&] {
                // A failed save, for example into a folder that does not exist, is counted and the
                // remaining shots still run.
                if (!window.grabWindow().save(folder.filePath(QString::fromLatin1(shot.file))))
                    ++failures;
                app.quit();
            });
        });
        app.exec();
    }
    return failures == 0 ? 0 : 1;
}
