#pragma once
// Every interface through which the driver's parts reach each other, each
// family in the header beside the layer that implements it.
#include "DriverRecords.h"
#include "IAsioPrivate.h"
#include "IDeviceCommon.h"
#include "IMiniportPrivate.h"
#include "IUsbDev.h"
#include "StreamInterfaces.h"
#include "UnitInterfaces.h"
