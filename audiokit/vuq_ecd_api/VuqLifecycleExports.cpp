/*
 * Hands each lifecycle call to KitLifecycle inside guardedExport, together with the export's own
 * name. The lambdas that take arguments capture them by reference, so they must not be kept beyond
 * the export's return. A new export here should go through the guard in the same way.
 */
#include "VuqEcdApi.h"

#include "KitExportGuard.h"
#include "KitLifecycle.h"

extern "C" {

int init()
{
    return guardedExport("init", [] { return KitLifecycle::init(); });
}

int getDeviceCount()
{
    return guardedExport("getDeviceCount", [] { return KitLifecycle::getDeviceCount(); });
}

int getDeviceInfo(int deviceIndex, unsigned char* record)
{
    return guardedExport("getDeviceInfo", [&] { return KitLifecycle::getDeviceInfo(deviceIndex, record); });
}

int setDeviceProperty(unsigned char* record, int type, const unsigned char* source)
{
    return guardedExport("setDeviceProperty", [&] { return KitLifecycle::setDeviceProperty(record, type, source); });
}

int releaseDeviceInfo(unsigned char* record)
{
    return guardedExport("releaseDeviceInfo", [&] { return KitLifecycle::releaseDeviceInfo(record); });
}

int unInit()
{
    return guardedExport("unInit", [] { return KitLifecycle::unInit(); });
}

} // extern "C"
