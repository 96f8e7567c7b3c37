// One per-key trigger travel save into a realistic keyboard profile (4 layers of
// 100 keys, 12 macros, lighting and travel groups), as the travel page makes it
// on the GUI thread, and the 132 saves of a whole keyboard selected at once,
// which the page makes as one user action (one ProfileWriteBatch: one write).
// Prints the median times the caller (the GUI thread) spends and their ratio to
// the 16 ms frame, on the realistic profile and on one of 4 MB (long macros);
// the goal is at most one frame (ratio <= 1) for both. So does the delete of
// another profile right after a save, which once waited for the save to be on
// disk. The time until the save is on disk (the writer's thread) is printed
// beside it.
#include "DeviceConfigEngine.h"
#include "Engine.h"
#include "KbConfigManager.h"
#include "KeyboardProfileBench.h"
#include "ProfileWriteBatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace KeyboardProfileBench;

struct SaveTimes
{
    int bytes = 0;
    double oneSave = 0;
    double selection = 0;
    double toDisk = 0;
    double removal = 0;
    bool stored = false;
};

// Saves into the profile of that content, stored as "Config 1" of the Y700diy-98.
SaveTimes measureSaves(const QJsonObject& profile, int rounds)
{
    SaveTimes times;
    times.bytes = storeProfile(profile, QStringLiteral("Config 1"));
    if (times.bytes < 0)
        return times;
    const QString path = DeviceConfigEngine::profileFilePath(QStringLiteral("Y700diy-98"), QStringLiteral("Config 1"));

    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    KbConfigManager manager(QStringLiteral("Y700diy-98"), 2);
    manager.loadConfigFile(QStringLiteral("Config 1"));
    // Read in on the writer's thread; the page saves once it is loaded.
    QElapsedTimer loading;
    loading.start();
    while (manager.isProfileLoading() && loading.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    static int travel = 0;
    times.oneSave = medianMs(rounds, [&] {
        manager.saveConfig(QStringLiteral("TriggerTravel"), {{"ID", 66}, {"TTravel", 100 + (++travel % 50)}});
    });
    times.selection = medianMs(std::max(3, rounds / 10), [&] {
        ++travel;
        const ProfileWriteBatch batch;
        for (int key = 1; key <= TravelKeys; ++key)
            manager.saveConfig(QStringLiteral("TriggerTravel"), {{"ID", key}, {"TTravel", 100 + travel % 50}});
    });
    // The delete of another profile right after a save: the removal follows the
    // write on the writer's thread; the caller does not wait for the write.
    const QString other = DeviceConfigEngine::profileFilePath(QStringLiteral("Y700diy-98"), QStringLiteral("Config 2"));
    if (storeProfile(QJsonObject(), QStringLiteral("Config 2")) < 0)
        return times;
    manager.saveConfig(QStringLiteral("TriggerTravel"), {{"ID", 66}, {"TTravel", 100 + travel % 50}});
    QElapsedTimer removal;
    removal.start();
    const bool removed = engine->deleteConfig(QStringLiteral("Y700diy-98"), QStringLiteral("Config 2"));
    times.removal = removal.nsecsElapsed() / 1e6;
    QElapsedTimer disk;
    disk.start();
    engine->finishWrites();
    times.toDisk = disk.nsecsElapsed() / 1e6;
    // The last saves reached the file.
    const QJsonArray stored = Engine::readJsonFile(path).object().value(QStringLiteral("TriggerTravel")).toArray();
    times.stored = removed && !QFileInfo::exists(other) && stored.size() == TravelKeys
        && stored.last().toObject().value(QStringLiteral("TTravel")).toInt() == 100 + travel % 50;
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir root;
    useTemporaryProfiles(root);
    QCoreApplication app(argc, argv);

    const SaveTimes usual = measureSaves(realisticProfile(), 51);
    const SaveTimes large = measureSaves(profileOfSize(LargeProfileBytes), 21);
    if (!usual.stored || !large.stored)
        return 2;
    for (const SaveTimes* times : {&usual, &large}) {
        std::printf("keyboard profile of %d bytes (%d layers x %d keys, %d macros)\n", times->bytes, Layers,
                    KeysPerLayer, Macros);
        std::printf("  one per-key TriggerTravel save: median %.3f ms of the caller's time, ratio to the 16 ms frame "
                    "%.2f (goal <= 1)\n",
                    times->oneSave, times->oneSave / FrameMs);
        std::printf("  %d saves of one selection of every key (one user action): median %.2f ms, ratio to the frame "
                    "%.2f (goal <= 1)\n",
                    TravelKeys, times->selection, times->selection / FrameMs);
        std::printf("  delete of another profile right after a save: %.3f ms of the caller's time, ratio to the frame "
                    "%.3f (goal <= 1)\n",
                    times->removal, times->removal / FrameMs);
        std::printf("  the last writes on disk %.1f ms later (the writer's thread)\n", times->toDisk);
    }
    return 0;
}
