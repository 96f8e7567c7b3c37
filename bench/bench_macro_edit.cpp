// One edit of the macro being edited at the largest size the mouse holds
// (4096 bytes / 3 per key event = 1365 events), in the live editor: the macro
// settings panel with its event grid over the real macro manager, rendered by
// Qt Quick. Prints the median time from the edit to the next frame on screen
// and its ratio to a 16 ms frame (target <= 1). Then the GUI thread's time of the
// other steps of a macro's life against the same frame: the create's call (its
// pause before the write runs on a timer), the create's write after the pause on
// a simulated mouse (made by the request worker, and by the GUI thread for
// comparison) and storing the saved macro into a mouse profile of 4 MB.
#include "ConfigManager.h"
#include "DeviceConfigEngine.h"
#include "HidBackend.h"
#include "MacroManager.h"
#include "MacroModel.h"
#include "Mouse.h"
#include "PointerCenter.h"
#include "ReadDataHandler.h"
#include "SimHidBackend.h"
#include "SimMouse.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double FrameMs = 16.0;
constexpr int Events = 4096 / 3;
constexpr int Rounds = 40;
constexpr int LargeProfileBytes = 4 * 1024 * 1024;

// A mouse profile of at least `bytes`: macros of the largest size.
QByteArray largeMouseProfile(int bytes)
{
    QJsonArray steps;
    for (int i = 0; i < Events; ++i)
        steps.append(QJsonObject{{"Type", 0}, {"KeyCode", 0x04 + (i / 2) % 26}, {"Action", (i + 1) % 2}, {"Delay", 20}});
    QJsonArray macros;
    auto document = [&macros] {
        return QJsonDocument(QJsonObject{{"deviceName", "KX9PRO"}, {"chipType", 0}, {"macro", macros}}).toJson();
    };
    auto addMacro = [&macros, &steps] {
        const int id = macros.size();
        macros.append(QJsonObject{{"ID", id + 10}, {"Name", QStringLiteral("Macro %1").arg(id)}, {"PlayType", 1},
                                  {"CycleNumber", 1}, {"InfoList", steps}});
    };
    addMacro();
    const int one = document().size();
    addMacro();
    const int perMacro = document().size() - one;
    while (one + (macros.size() - 1) * perMacro < bytes)
        addMacro();
    return document();
}

// Waits for the next frame the window puts on screen; false after 2 s.
bool waitForFrame(QQuickView& view)
{
    QEventLoop loop;
    bool swapped = false;
    const auto connection = QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    view.update();
    loop.exec();
    QObject::disconnect(connection);
    return swapped;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    const QTemporaryDir root;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path()));
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);

    // An unopened mouse answers its limits without an exchange: 4096 bytes a macro.
    Mouse mouse(QStringLiteral("KX9PRO"), QStringLiteral("wired"));
    MacroManager manager(&mouse, nullptr);
    manager.setMacroInfoList({QVariantMap{{"ID", 1}, {"Name", "Bench"}}});

    QVariantList events;
    for (int i = 0; i < Events; ++i)
        events << QVariantMap{{"Type", 0}, {"KeyCode", 0x04 + (i / 2) % 26}, {"Action", (i + 1) % 2}};
    manager.onMacroAtIndex({{"ID", 1}, {"PlayType", 1}, {"CycleNumber", 1}, {"IgnoreDelay", false},
                            {"InfoList", events}});

    QQuickView view;
    view.engine()->rootContext()->setContextProperty(QStringLiteral("ms_macro_manager"), &manager);
    view.setSource(QUrl(QStringLiteral("qrc:/Mouse/Macro/MsMacroSettingPanel.qml")));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "the macro settings panel did not load\n");
        return 1;
    }
    view.resize(1051, 270);
    view.show();
    waitForFrame(view);

    MacroModel* model = manager.macroModel();
    std::vector<double> editMs;
    std::vector<double> frameMs;
    for (int round = 0; round < Rounds; ++round) {
        // A key in the middle changes, and its release with it.
        const int row = (Events / 2) & ~1;
        const QString name = round % 2 ? QStringLiteral("B") : QStringLiteral("C");
        QElapsedTimer timer;
        timer.start();
        model->modifyAtIndex(0, name, 0x05 + round % 2, true, 0, 0, 0, row);
        editMs.push_back(timer.nsecsElapsed() / 1e6);
        if (!waitForFrame(view)) {
            std::fprintf(stderr, "no frame after an edit\n");
            return 1;
        }
        frameMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(editMs.begin(), editMs.end());
    std::sort(frameMs.begin(), frameMs.end());
    const double median = frameMs[Rounds / 2];
    std::printf("edit of a macro of %d events in the live editor, %d rounds\n", model->rowCount(), Rounds);
    std::printf("median model edit %.2f ms, median edit to frame %.2f ms (worst %.2f ms)\n", editMs[Rounds / 2],
                median, frameMs.back());
    std::printf("ratio edit to frame / %.0f ms frame: %.3f (target <= 1)\n", FrameMs, median / FrameMs);

    // The create: the call returns; the pause before the write is a timer.
    QElapsedTimer create;
    create.start();
    manager.createMacro();
    const double createMs = create.nsecsElapsed() / 1e6;
    std::printf("create's call %.3f ms of the GUI thread, ratio to the frame %.3f (target <= 1)\n", createMs,
                createMs / FrameMs);

    // The create's write once its pause has passed, on a simulated mouse: the
    // GUI thread's longest stall from the call to macroCreateFinished, the write
    // made by the request worker, and for comparison in the same run made on the
    // GUI thread (a manager without a worker), several times each, interleaved.
    {
        SimHidBackend backend;
        HidBackend::install(&backend);
        auto sim = std::make_shared<SimMouse>(0x24AE, 0x418A, QStringLiteral("BENCH"), 0xFF);
        sim->setProductName(QStringLiteral("BENCH"));
        sim->addInterface(1, {0x0E, 0x02});
        backend.addDevice(sim);
        Mouse opened(QStringLiteral("KX9PRO"), QStringLiteral("wired"));
        bool open = false;
        QObject::connect(&opened, &BaseDevice::emitOpenDeviceSucceed, [&open] { open = true; });
        opened.openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()), QString(),
                          QStringLiteral("wired"));
        QElapsedTimer opening;
        opening.start();
        while (!open && opening.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        ReadDataHandler worker;
        worker.setDevice(&opened);
        worker.start();
        auto createStall = [&opened](ReadDataHandler* onWorker) {
            MacroManager creating(&opened, nullptr);
            creating.setWorker(onWorker);
            creating.setMacroInfoList({});
            bool finished = false;
            QObject::connect(&creating, &MacroManager::macroCreateFinished, [&finished] { finished = true; });
            QElapsedTimer sinceTurn;
            double longest = 0;
            QTimer turns;
            turns.setInterval(1);
            QObject::connect(&turns, &QTimer::timeout, [&] {
                longest = std::max(longest, sinceTurn.nsecsElapsed() / 1e6);
                sinceTurn.start();
            });
            sinceTurn.start();
            turns.start();
            if (!creating.createMacro())
                return -1.0;
            QElapsedTimer cap;
            cap.start();
            while (!finished && cap.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
            return finished ? std::max(longest, sinceTurn.nsecsElapsed() / 1e6) : -1.0;
        };
        std::vector<double> onWorker;
        std::vector<double> onGui;
        for (int round = 0; round < 5 && open; ++round) {
            onWorker.push_back(createStall(&worker));
            onGui.push_back(createStall(nullptr));
        }
        if (onWorker.empty() || *std::min_element(onWorker.begin(), onWorker.end()) < 0
            || *std::min_element(onGui.begin(), onGui.end()) < 0) {
            std::fprintf(stderr, "the simulated mouse took no macro\n");
            return 1;
        }
        std::sort(onWorker.begin(), onWorker.end());
        std::sort(onGui.begin(), onGui.end());
        std::printf("create's write after its pause on a simulated mouse: longest GUI-thread stall, median of %d, "
                    "%.2f ms on the request worker (ratio to the frame %.3f, target <= 1), %.2f ms made on the GUI "
                    "thread (ratio %.3f)\n",
                    int(onWorker.size()), onWorker[onWorker.size() / 2], onWorker[onWorker.size() / 2] / FrameMs,
                    onGui[onGui.size() / 2], onGui[onGui.size() / 2] / FrameMs);
        worker.setDevice(nullptr);
        opened.closeDevice();
        HidBackend::install(nullptr);
    }

    // The saved macro stored into the mouse's profile, as saveMacroAtIndex does
    // once the mouse holds it.
    const QByteArray text = largeMouseProfile(LargeProfileBytes);
    const QString path = DeviceConfigEngine::profileFilePath(QStringLiteral("KX9PRO"), QStringLiteral("Bench"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return 1;
    file.close();
    PointerCenter::getInstance()->createConfigManager(1, QStringLiteral("KX9PRO"), 0, nullptr);
    ConfigManager* profile = PointerCenter::getInstance()->getConfigManager();
    profile->loadConfigFile(QStringLiteral("Bench"));
    QElapsedTimer loading;
    loading.start();
    while (profile->isProfileLoading() && loading.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QVariantMap macro{{"ID", 1}, {"Name", "Bench"}, {"PlayType", 1}, {"CycleNumber", 1}, {"IgnoreDelay", false},
                      {"InfoList", model->getMacroList()}};
    std::vector<double> storeMs;
    for (int round = 0; round < Rounds / 2; ++round) {
        macro.insert(QStringLiteral("CycleNumber"), 1 + round % 3);
        QElapsedTimer store;
        store.start();
        profile->saveConfig(QStringLiteral("macro"), macro);
        storeMs.push_back(store.nsecsElapsed() / 1e6);
    }
    std::sort(storeMs.begin(), storeMs.end());
    const double storeMedian = storeMs[storeMs.size() / 2];
    std::printf("saved macro into a mouse profile of %d bytes: median %.3f ms of the GUI thread, ratio to the frame "
                "%.3f (target <= 1)\n",
                int(text.size()), storeMedian, storeMedian / FrameMs);
    DeviceConfigEngine::instance()->finishWrites();
    const QJsonArray stored = QJsonDocument::fromJson([&] {
                                  QFile written(path);
                                  return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
                              }()).object().value(QStringLiteral("macro")).toArray();
    if (stored.isEmpty() || stored.last().toObject().value(QStringLiteral("ID")).toInt() != 1) {
        std::fprintf(stderr, "the saved macro did not reach the profile\n");
        return 1;
    }
    return 0;
}
