/*
 * Stands in for a device by answering from public fields, without any transport. Each overridden
 * operation goes through one of two private helpers: answer() looks up a result map by operation
 * name, and record() hands back the current value of a field. Both append to calls first, so a
 * test can check which operations ran and in what order. A test fills answers and the plain fields
 * before it triggers the code that queries the device.
 */
#pragma once

// A device whose answers the test sets per operation name: result maps for the
// queries, plain values for the few operations that answer an int, a text or a
// bool. Operations without an answer fail as the device API's defaults do. Used
// for the keyboard and station families, whose simulators do not exist; the
// mouse tests run on the simulated mouse instead.

#include "BaseDevice.h"

#include <QHash>
#include <QStringList>

class ScriptedOverviewDevice : public BaseDevice
{
public:
    // One map feeds both the base class and the stored device info. A missing DeviceName or
    // ConnectType reaches the base as an empty string.
    explicit ScriptedOverviewDevice(const QVariantMap& info)
        : BaseDevice(info.value(QStringLiteral("DeviceName")).toString(),
                     info.value(QStringLiteral("ConnectType")).toString())
    {
        setDeviceInfo(info);
    }

    // Wraps data as a successful answer. The code is the text "1", matching the text "0" that
    // answer() uses for failure.
    static QVariantMap ok(const QVariantMap& data)
    {
        return {{QStringLiteral("code"), QStringLiteral("1")}, {QStringLiteral("msg"), QString()},
                {QStringLiteral("DataMap"), data}};
    }
    // Same as ok(), but for operations whose result is a list: it sits under DataList, and there
    // is no DataMap.
    static QVariantMap okList(const QVariantList& list)
    {
        return {{QStringLiteral("code"), QStringLiteral("1")}, {QStringLiteral("msg"), QString()},
                {QStringLiteral("DataList"), list}};
    }

    // Keyed by the bare operation name, without an argument: one entry for getDgLightModelInfo
    // serves every id.
    QHash<QString, QVariantMap> answers;
    // This and the plain fields below are returned as they stand at the time of the call, so a
    // test can change them between two queries.
    int keyScanRate = -1;
    int sendPackageType = -1;
    int screenLight = 0;
    bool holdsScreen = false;
    QString performanceModeName;
    // Grows with each operation and is not cleared by this class; a test that looks at one phase
    // only has to clear it first.
    QStringList calls;
    // Holds the keys of the latest getKeyInfoList() call only.
    QVariantList lastKeyList;

    ResultMap getDefaultConfig() override { return answer("getDefaultConfig"); }
    ResultMap getConfigInfo() override { return answer("getConfigInfo"); }
    ResultMap getFWVersion() override { return answer("getFWVersion"); }
    ResultMap getDgFWVersion() override { return answer("getDgFWVersion"); }
    ResultMap getWinLock() override { return answer("getWinLock"); }
    ResultMap getSleepTime() override { return answer("getSleepTime"); }
    ResultMap getReturnRate() override { return answer("getReturnRate"); }
    ResultMap getDPIListInfo() override { return answer("getDPIListInfo"); }
    ResultMap getRFStrengthenSwitch() override { return answer("getRFStrengthenSwitch"); }
    ResultMap getParameterListInfo() override { return answer("getParameterListInfo"); }
    ResultMap getSupportParameterInfo() override { return answer("getSupportParameterInfo"); }
    ResultMap getCurLightModel() override { return answer("getCurLightModel"); }
    ResultMap getTrendLightModelInfo() override { return answer("getTrendLightModelInfo"); }
    ResultMap getCustomLightModelInfo() override { return answer("getCustomLightModelInfo"); }
    ResultMap getCurSideLightModel() override { return answer("getCurSideLightModel"); }
    ResultMap getSideLightModelInfo() override { return answer("getSideLightModelInfo"); }
    ResultMap getAtmosphereLightModelInfo() override { return answer("getAtmosphereLightModelInfo"); }
    ResultMap getChargeLightModelInfo() override { return answer("getChargeLightModelInfo"); }
    // The layer is neither stored nor logged, so calls for different layers look alike in calls
    // and get the same answer.
    ResultMap getKeyInfoList(QVariantList keys, int layer) override
    {
        Q_UNUSED(layer)
        lastKeyList = keys;
        return answer("getKeyInfoList");
    }
    ResultMap getBaseStationConfig() override { return answer("getBaseStationConfig"); }
    ResultMap getBaseStandVersion() override { return answer("getBaseStandVersion"); }
    ResultMap getScreenVersion() override { return answer("getScreenVersion"); }
    ResultMap getImageName() override { return answer("getImageName"); }
    ResultMap getDgCurLightModel() override { return answer("getDgCurLightModel"); }
    ResultMap getDgLightModelInfo(int id) override { return answer("getDgLightModelInfo", id); }
    ResultMap getDgLogoCurLightModel() override { return answer("getDgLogoCurLightModel"); }
    ResultMap getDgLogoLightModelInfo(int id) override { return answer("getDgLogoLightModelInfo", id); }
    int getKeyScanRate() override { return record("getKeyScanRate", keyScanRate); }
    int getSendPackageType() override { return record("getSendPackageType", sendPackageType); }
    int getScreenLight() override { return record("getScreenLight", screenLight); }
    // Returns holdsScreen unchanged, not inverted: setting the field to true makes
    // isBaseScreenNull() true.
    bool isBaseScreenNull() override { return record("isBaseScreenNull", holdsScreen); }
    QString getCurPerformanceModeName() override { return record("getCurPerformanceModeName", performanceModeName); }

private:
    // The default of -1 means the operation has no argument to log.
    ResultMap answer(const char* operation, int argument = -1)
    {
        const QString name = QString::fromLatin1(operation);
        // An id is added in brackets, so id 2 is logged as "getDgLightModelInfo(2)" and id 0 as
        // "(0)"; a negative id leaves the bare name.
        calls.append(argument < 0 ? name : name + QLatin1Char('(') + QString::number(argument) + QLatin1Char(')'));
        // An operation without an entry yields code "0", an empty DataMap and a message with its
        // name, such as "getFWVersion not answered", which shows what the test still has to set.
        return answers.value(name, QVariantMap{{QStringLiteral("code"), QStringLiteral("0")},
                                               {QStringLiteral("msg"), name + QStringLiteral(" not answered")},
                                               {QStringLiteral("DataMap"), QVariantMap()}});
    }
    // T follows from the field passed in, so the same helper serves the int, bool and QString
    // operations.
    template <typename T>
    T record(const char* operation, T value)
    {
        calls.append(QString::fromLatin1(operation));
        return value;
    }
};
