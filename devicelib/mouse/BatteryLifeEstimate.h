#pragma once

#include "ZorviDeviceGlobal.h"

#include <QString>

// The battery-life estimate of the wireless mice and stations: a lookup of the
// performance settings in fixed tables of measured hour ranges ("990-1010h"). The
// tables are keyed by (polling-rate index 0-6, sensor mode 0-5, RF strength 0-1,
// key scan code 3-6), matched exactly; a key a table lacks answers an empty
// string, which means "no estimate". The last argument of the selection functions
// picks the table pair's protocol: 0 the efficient (turbo) protocol, 1 the
// initial one. Free functions without state, safe from any thread.

ZORVIDEVICE_EXPORT QString estimateBatteryLifeNordic54(int returnRate, int modeID,
                                                       int rfStrengthSwitch, int keyScanRate,
                                                       int sendPackageType, int chipType,
                                                       const QString& modelName);
ZORVIDEVICE_EXPORT QString estimateBatteryLifeInternet(int returnRate, int modeID,
                                                       int rfStrengthSwitch, int keyScanRate,
                                                       int sendPackageType, int chipType,
                                                       const QString& modelName);

// The tables. The Plain and Pro tables hold key scan code 3 only.
ZORVIDEVICE_EXPORT QString batteryLifeNordic54PlainTurbo(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeNordic54PlainInitial(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeNordic54MaxTurbo(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeNordic54MaxInitial(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeNordic54MaxAirTurbo(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeNordic54MaxAirInitial(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeNordic54Chip3MaxTurbo(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeNordic54Chip3MaxInitial(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeNordic54Chip3MaxAirTurbo(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeNordic54Chip3MaxAirInitial(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeInternetProTurbo(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeInternetProInitial(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeInternetMaxTurbo(int returnRate, int modeID, int rf, int keyScan);
ZORVIDEVICE_EXPORT QString batteryLifeInternetMaxInitial(int returnRate, int modeID, int rf, int keyScan);
