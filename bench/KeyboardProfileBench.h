#pragma once

// The keyboard profiles the profile benchmarks save into and load: a realistic
// one (4 layers of 100 keys, 12 macros, lighting and travel groups) and one of a
// given size with longer macros, and the median of repeated timings.

#include "DeviceConfigEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace KeyboardProfileBench {

constexpr int Layers = 4;
constexpr int KeysPerLayer = 100;
constexpr int Macros = 12;
constexpr int StepsPerMacro = 40;
constexpr int TravelKeys = 132;
constexpr double FrameMs = 16.0;
constexpr int LargeProfileBytes = 4 * 1024 * 1024;

inline QJsonObject realisticProfile(int stepsPerMacro = StepsPerMacro)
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

inline double medianMs(int rounds, const std::function<void()>& work)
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
inline QJsonObject profileOfSize(int bytes)
{
    const int realistic = QJsonDocument(realisticProfile()).toJson().size();
    const int perStep = (QJsonDocument(realisticProfile(StepsPerMacro * 2)).toJson().size() - realistic)
        / (Macros * StepsPerMacro);
    const int steps = StepsPerMacro + (bytes - realistic) / std::max(1, perStep * Macros) + 1;
    return realisticProfile(steps);
}

// Quiet logs and the profiles below `root` (made before the application).
inline void useTemporaryProfiles(const QTemporaryDir& root)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path()));
}

// Stores the profile as "<name>" of the Y700diy-98 below the configuration
// location; its size in bytes, -1 when it could not be written.
inline int storeProfile(const QJsonObject& profile, const QString& name)
{
    const QByteArray text = QJsonDocument(profile).toJson();
    const QString path = DeviceConfigEngine::profileFilePath(QStringLiteral("Y700diy-98"), name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return -1;
    return text.size();
}

} // namespace KeyboardProfileBench
