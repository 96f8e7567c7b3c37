// A login against a local https service that accepts the request and never
// answers: the login page of the program, drawn continuously, while the login
// waits. Prints the largest gap between two frames drawn during the wait and
// its ratio to the 16 ms frame (goal: no gap above 50 ms, a ratio <= 3.1).
#include "LoginManager.h"
#include "MakerServicesStandIn.h"
#include "MemorySettingsStore.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkProxy>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {
constexpr double FrameMs = 16.0;
// 50 ms is 3.125 frames of 16 ms, the ratio printed as the goal.
constexpr double GoalMs = 50.0;
constexpr int WaitWindowMs = 2000;

QQuickItem* child(QQuickItem* root, const char* name)
{
    // The search goes through all descendants by objectName and gives null when nothing matches;
    // the callers use the result directly, so the page must keep these names.
    return root->findChild<QQuickItem*>(QString::fromLatin1(name));
}
} // namespace

int main(int argc, char** argv)
{
    // The benchmark's own folders and renderer, whatever the caller's are.
    QTemporaryDir home;
    // Set before the application object exists, since Qt reads its paths and the Qt Quick backend
    // from the environment.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    // Requests go straight to the local service, even where the system sets a proxy.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));

    MakerServicesStandIn service;
    if (!service.start()) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    MakerServicesStandIn::Fault never;
    never.kind = MakerServicesStandIn::Fault::Never;
    never.times = -1;
    // The fault has to be in place before logIn is invoked, or the request could be answered and
    // there would be no wait to measure.
    service.fail(MakerServicesStandIn::Area::Account, "authLogin/login", never);
    MemorySettingsStore settings;
    service.pointProgramAt(&settings);

    // Declared before the view, so it outlives the QML that refers to it.
    LoginManager manager(nullptr, nullptr);
    QQuickView view;
    // Set before setSource, because the page's bindings look the name up while it loads.
    view.rootContext()->setContextProperty(QStringLiteral("login_manager"), &manager);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(480, 420);
    view.setSource(QUrl(QStringLiteral("qrc:/Account/LoginPage.qml")));
    QQuickItem* page = view.rootObject();
    if (!page) {
        std::fprintf(stderr, "the login page did not load\n");
        return 1;
    }
    view.show();
    if (!QTest::qWaitForWindowExposed(&view, 60000)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    QMetaObject::invokeMethod(page, "open");
    child(page, "loginAccountInput")->setProperty("text", QStringLiteral("alice"));
    child(page, "loginPasswordInput")->setProperty("text", QStringLiteral("Al1ce!pass"));

    // Every frame asks for the next, as an animation would.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> frames;
    bool recording = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&]() {
        if (recording)
            frames.append(clock.nsecsElapsed());
        view.update();
    });
    // Starts the chain: without a first frame the handler above would never run. The 200 ms after
    // it let the page settle unrecorded.
    view.update();
    QTest::qWait(200);

    recording = true;
    // A starting stamp, so the time logIn itself blocks before the next frame counts as a gap.
    frames.append(clock.nsecsElapsed());
    QMetaObject::invokeMethod(page, "logIn");
    const qint64 started = clock.elapsed();
    while (clock.elapsed() - started < WaitWindowMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    recording = false;
    // A closing stamp: if drawing stopped 300 ms into the window, the remaining 1700 ms still show
    // as a gap.
    frames.append(clock.nsecsElapsed());

    // The gaps mean something only if the login was still pending at the end and exactly one
    // request had reached the service.
    const bool waited = manager.busy() && service.requests(MakerServicesStandIn::Area::Account).size() == 1;
    double largestMs = 0;
    // Stamps at 0, 16 and 70 ms give gaps of 16 and 54 ms; the larger is a ratio of 3.38 and makes
    // the exit code 2.
    for (int i = 1; i < frames.size(); ++i)
        largestMs = std::max(largestMs, (frames.at(i) - frames.at(i - 1)) / 1e6);
    // The starting and closing stamps are not frames, hence the 2 taken off.
    std::printf("login wait on an unanswering service: %d frames in %d ms, request pending: %s\n",
                int(frames.size()) - 2, WaitWindowMs, waited ? "yes" : "no");
    std::printf("largest frame gap: %.1f ms, ratio to the 16 ms frame: %.2f (goal <= %.2f, %.0f ms)\n", largestMs,
                largestMs / FrameMs, GoalMs / FrameMs, GoalMs);
    manager.cancelRequest();
    service.releaseHeld();
    service.stop();
    return waited && largestMs <= GoalMs ? 0 : 2;
}
