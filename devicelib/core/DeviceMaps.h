#pragma once

#include <QVariantMap>

// The answer of most device queries: "code" ("1" success, "0" failure, as text),
// "msg" (the status text of the operation) and exactly one of "DataMap" (a map)
// or "DataList" (a list), present also when the answer is empty.
using ResultMap = QVariantMap;

// What a device object knows about itself: model name, USB identifiers, device
// type, connection type, chip type, interface and usage numbers.
using DeviceInfoMap = QVariantMap;
