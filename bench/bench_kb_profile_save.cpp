// One per-key trigger travel save into a realistic keyboard profile (4 layers of
// 100 keys, 12 macros, lighting and travel groups), as the travel page makes it
// on the GUI thread, and the 132 saves of a whole keyboard selected at once,
// which the page makes as one user action (one ProfileWriteBatch: one write).
// Prints the median times and their ratio to one atomic write of the same
// document through the configuration engine (the part of a save that no
// conversion can avoid); the goal for the selection is a ratio of 2 at most.
#include "DeviceConfigEngine.h"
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

QJsonObject realisticProfile()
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
        for (int step = 0; step < StepsPerMacro; ++step)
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QTemporaryDir root;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path()));
    QCoreApplication app(argc, argv);

    const QJsonObject profile = realisticProfile();
    const QByteArray text = QJsonDocument(profile).toJson();
    const QString path = DeviceConfigEngine::profileFilePath(QStringLiteral("Y700diy-98"), QStringLiteral("Config 1"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return 1;
    file.close();

    KbConfigManager manager(QStringLiteral("Y700diy-98"), 2);
    manager.loadConfigFile(QStringLiteral("Config 1"));
    DeviceConfigEngine* engine = DeviceConfigEngine::instance();
    const QJsonDocument document(profile);

    const double atomicWrite = medianMs(51, [&] { engine->writeCurrentConfig(document); });
    int travel = 0;
    const double oneSave = medianMs(51, [&] {
        manager.saveConfig(QStringLiteral("TriggerTravel"), {{"ID", 66}, {"TTravel", 100 + (++travel % 50)}});
    });
    // The same saves, each one a write of its own (the page before it batched them).
    const double unbatched = medianMs(3, [&] {
        ++travel;
        for (int key = 1; key <= TravelKeys; ++key)
            manager.saveConfig(QStringLiteral("TriggerTravel"), {{"ID", key}, {"TTravel", 100 + travel % 50}});
    });
    const double selection = medianMs(5, [&] {
        ++travel;
        const ProfileWriteBatch batch;
        for (int key = 1; key <= TravelKeys; ++key)
            manager.saveConfig(QStringLiteral("TriggerTravel"), {{"ID", key}, {"TTravel", 100 + travel % 50}});
    });
    // The selection's saves reached the file.
    const QJsonArray stored = engine->readConfig(path).object().value(QStringLiteral("TriggerTravel")).toArray();
    if (stored.size() != TravelKeys || stored.last().toObject().value(QStringLiteral("TTravel")).toInt() != 100 + travel % 50)
        return 2;

    std::printf("keyboard profile of %d bytes (%d layers x %d keys, %d macros)\n", int(text.size()), Layers,
                KeysPerLayer, Macros);
    std::printf("one atomic write of the document: median %.3f ms (baseline)\n", atomicWrite);
    std::printf("one per-key TriggerTravel save: median %.3f ms, ratio to the write %.2f\n", oneSave,
                oneSave / atomicWrite);
    std::printf("%d saves of one selection of every key (one user action): median %.1f ms, ratio to one write "
                "%.2f (goal <= 2; %.3f per save)\n",
                TravelKeys, selection, selection / atomicWrite, selection / atomicWrite / TravelKeys);
    std::printf("the same saves written one by one: median %.1f ms, ratio to one write %.1f\n", unbatched,
                unbatched / atomicWrite);
    return 0;
}
