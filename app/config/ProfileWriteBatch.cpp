#include "ProfileWriteBatch.h"

#include "DeviceConfigEngine.h"

ProfileWriteBatch::ProfileWriteBatch()
{
    DeviceConfigEngine::instance()->holdWrites();
}

ProfileWriteBatch::~ProfileWriteBatch()
{
    DeviceConfigEngine::instance()->releaseWrites();
}
