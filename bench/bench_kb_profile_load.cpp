// The load of a stored keyboard profile when the keyboard is entered, as the
// program makes it: KbConfigManager::loadConfigFile, the profile read in on the
// profile writer's thread, the manager taking it, and a page reading one group
// of it. Prints the median time the GUI thread spends on it and its ratio to the
// 16 ms frame, on the realistic profile and on one of 4 MB (long macros); the
// goal is at most one frame (ratio <= 1) for both. Beside it: the time until the
// profile is loaded (the writer's thread) and what parsing the file on the GUI
// thread, as it was done before, would cost.
#include "DeviceConfigEngine.h"
#include "Engine.h"
#include "KbConfigManager.h"
#include "KeyboardProfileBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

using namespace KeyboardProfileBench;

struct LoadTimes
{
    int bytes = 0;
    double guiThread = 0; // the call, the manager taking the document, one group read
    double untilLoaded = 0;
    double parseHere = 0;
    bool read = false;
};

LoadTimes measureLoad(const QJsonObject& profile, int rounds)
{
    LoadTimes times;
    times.bytes = storeProfile(profile, QStringLiteral("Config 1"));
    if (times.bytes < 0)
        return times;
    const QString path = DeviceConfigEngine::profileFilePath(QStringLiteral("Y700diy-98"), QStringLiteral("Config 1"));

    std::vector<double> gui;
    std::vector<double> loaded;
    bool allRead = true;
    for (int round = 0; round < rounds; ++round) {
        DeviceConfigEngine* engine = DeviceConfigEngine::instance();
        // The manager's own handling of the loaded document is timed from the
        // engine's hand-over (connected before the manager's) to its end.
        QElapsedTimer handOver;
        const auto started = QObject::connect(engine, &DeviceConfigEngine::currentConfigLoaded,
                                              [&handOver] { handOver.start(); });
        KbConfigManager manager(QStringLiteral("Y700diy-98"), 2);
        double handled = 0;
        QEventLoop loop;
        QObject::connect(&manager, &ConfigManager::profileLoaded, &loop, [&] {
            handled = handOver.nsecsElapsed() / 1e6;
            loop.quit();
        });
        QElapsedTimer call;
        call.start();
        QElapsedTimer wall;
        wall.start();
        manager.loadConfigFile(QStringLiteral("Config 1"));
        const double callMs = call.nsecsElapsed() / 1e6;
        if (manager.isProfileLoading()) {
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const double untilLoaded = wall.nsecsElapsed() / 1e6;
        QObject::disconnect(started);
        QElapsedTimer read;
        read.start();
        const QVariantMap sleep = manager.loadCurrentConfig(QStringLiteral("sleepTime"));
        const double readMs = read.nsecsElapsed() / 1e6;
        allRead = allRead && !manager.isProfileLoading() && sleep.value(QStringLiteral("SleepTime")).toInt() == 10;
        gui.push_back(callMs + handled + readMs);
        loaded.push_back(untilLoaded);
        engine->clearCurrentConfig();
    }
    std::sort(gui.begin(), gui.end());
    std::sort(loaded.begin(), loaded.end());
    times.guiThread = gui[gui.size() / 2];
    times.untilLoaded = loaded[loaded.size() / 2];
    times.parseHere = medianMs(rounds, [&] { Engine::readJsonFile(path); });
    times.read = allRead;
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir root;
    useTemporaryProfiles(root);
    QCoreApplication app(argc, argv);

    const LoadTimes usual = measureLoad(realisticProfile(), 21);
    const LoadTimes large = measureLoad(profileOfSize(LargeProfileBytes), 11);
    if (!usual.read || !large.read)
        return 2;
    for (const LoadTimes* times : {&usual, &large}) {
        std::printf("keyboard profile of %d bytes loaded when the keyboard is entered\n", times->bytes);
        std::printf("  GUI thread: median %.3f ms, ratio to the 16 ms frame %.3f (goal <= 1)\n", times->guiThread,
                    times->guiThread / FrameMs);
        std::printf("  loaded %.1f ms after the call (the writer's thread); parsed on the GUI thread it would take "
                    "%.1f ms (ratio %.2f)\n",
                    times->untilLoaded, times->parseHere, times->parseHere / FrameMs);
    }
    return 0;
}
