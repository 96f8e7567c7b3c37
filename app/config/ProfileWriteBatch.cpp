#include "ProfileWriteBatch.h"

#include "DeviceConfigEngine.h"

ProfileWriteBatch::ProfileWriteBatch()
    : ProfileWriteBatch(DeviceConfigEngine::instance())
{
}

ProfileWriteBatch::ProfileWriteBatch(ConfigEngine* engine)
    : m_engine(engine)
{
    if (m_engine)
        m_engine->holdWrites();
}

ProfileWriteBatch::~ProfileWriteBatch()
{
    // An engine that went first has written what it held.
    if (m_engine)
        m_engine->releaseWrites();
}
