// One edit of the macro being edited at the largest size the mouse holds
// (4096 bytes / 3 per key event = 1365 events), in the live editor: the macro
// settings panel with its event grid over the real macro manager, rendered by
// Qt Quick. Prints the median time from the edit to the next frame on screen
// and its ratio to a 16 ms frame (target <= 1).
#include "MacroManager.h"
#include "MacroModel.h"
#include "Mouse.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double FrameMs = 16.0;
constexpr int Events = 4096 / 3;
constexpr int Rounds = 40;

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
    return 0;
}
