// One per-key trigger travel save into a realistic keyboard profile (4 layers of
// 100 keys, 12 macros, lighting and travel groups), as the travel page makes it
// on the GUI thread, and the 132 saves of a whole keyboard selected at once,
// which the page makes as one user action (one ProfileWriteBatch: one write).
// Prints the median times the caller (the GUI thread) spends and their ratio to
// the 16 ms frame, on the realistic profile and on one of 4 MB (long macros);
// the goal is at most one frame (ratio <= 1) for both. The time until the save is
// on disk (the writer's thread) is printed beside it.
#include "DeviceConfigEngine.h"
#include "Engine.h"
#include "KbConfigManager.h"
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

constexpr int Layers = 4;
constexpr int KeysPerLayer = 100;
constexpr int Macros = 12;
constexpr int StepsPerMacro = 40;
constexpr int TravelKeys = 132;
constexpr double FrameMs = 16.0;
constexpr int LargeProfileBytes = 4 * 1024 * 1024;

QJsonObject realisticProfile(int stepsPerMacro = StepsPerMacro)
{
    QJsonArray keys;
    for (int layer = 0; layer < Layers; ++layer) {
        for (int key = 1; key <= KeysPerLayer; ++key) {
            keys.append(QJsonObject{{"KeyID", key}, {"LayoutID", layer}, {"KeyType", 1},
                                    {"KeyInfo", QJsonObject{{"KeyCodeList", QJsonArray{4 + key % 90}},
                                                            {"ModifyKeyList", QJsonArray()}, {"SkeyType", 0}}}});
        }
    }
    QJsonArray macros;
    for (int id = 0; id < Macros; ++id) {
        QJsonArray steps;
        for (int step = 0; step < stepsPerMacro; ++step)
            steps.append(QJsonObject{{"Type", 1}, {"Action", step % 2}, {"KeyCode", 4 + step}, {"Delay", 20},
                                     {"X", 0}, {"Y", 0}});
        macros.append(QJsonObject{{"ID", id}, {"Name", QStringLiteral("Macro %1").arg(id)}, {"PlayType", 1},
                                  {"CycleNumber", 1}, {"IgnoreDelay", false}, {"InfoList", steps}});
    }
    QJsonArray travel;
    QJsonArray sensitivity;
    for (int key = 1; key <= TravelKeys; ++key) {
        travel.append(QJsonObject{{"ID", key}, {"TTravel", 120}});
        sensitivity.append(QJsonObject{{"ID", key}, {"PSensitivity", 3}, {"RSensitivity", 3}});
    }
    QJsonArray trend;
    for (int id = 1; id <= 20; ++id)
        trend.append(QJsonObject{{"id", id}, {"brightness", 4}, {"speed", 2}, {"colorType", 0}, {"r", 255},
                                 {"g", 0}, {"b", 0}});
    return QJsonObject{{"deviceName", "Y700diy-98"}, {"chipType", 2}, {"sleepTime", 10}, {"returnRate", 3},
                       {"performanceMode", QJsonObject{{"modelID", 1}}}, {"curLightModel", 3},
                       {"trendLightModelInfo", trend}, {"key", keys}, {"macro", macros},
                       {"TriggerTravel", travel}, {"Sensitivity", sensitivity}};
}

double medianMs(int rounds, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The profile of at least `bytes` of JSON text: the realistic one with longer macros.
QJsonObject profileOfSize(int bytes)
{
    const int realistic = QJsonDocument(realisticProfile()).toJson().size();
    const int perStep = (QJsonDocument(realisticProfile(StepsPerMacro * 2)).toJson().size() - realistic)
        / (Macros * StepsPerMacro);
    const int steps = StepsPerMacro + (bytes - realistic) / std::max(1, perStep * Macros) + 1;
    return realisticProfile(steps);
}

struct SaveTimes
{
    int bytes = 0;
    double oneSave = 0;
    double selection = 0;
    double toDisk = 0;
    bool stored = false;
};

// Saves into the profile of that content, stored as "Config 1" of the Y700diy-98.
SaveTimes measureSaves(const QJsonObject& profile, int rounds)
{
    SaveTimes times;
    const QByteArray text = QJsonDocument(profile).toJson();
    times.bytes = text.size();
    const QString path = DeviceConfigEngine::profileFilePath(QStringLiteral("Y700diy-98"), QStringLiteral("Config 1"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return times;
    file.close();

    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    KbConfigManager manager(QStringLiteral("Y700diy-98"), 2);
    manager.loadConfigFile(QStringLiteral("Config 1"));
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
    QElapsedTimer disk;
    disk.start();
    engine->finishWrites();
    times.toDisk = disk.nsecsElapsed() / 1e6;
    // The last saves reached the file.
    const QJsonArray stored = Engine::readJsonFile(path).object().value(QStringLiteral("TriggerTravel")).toArray();
    times.stored = stored.size() == TravelKeys
        && stored.last().toObject().value(QStringLiteral("TTravel")).toInt() == 100 + travel % 50;
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QTemporaryDir root;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path()));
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
        std::printf("  the last writes on disk %.1f ms later (the writer's thread)\n", times->toDisk);
    }
    return 0;
}
