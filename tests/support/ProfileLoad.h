#pragma once

// A stored profile is read in on the profile writer's thread: a test that reads
// or checks what the manager holds right after choosing it waits for the load,
// as the pages do (profileLoaded).

#include "ConfigManager.h"
#include "TestWait.h"

#include <QString>
#include <QTest>

inline bool loadProfile(ConfigManager* manager, const QString& name)
{
    manager->loadConfigFile(name);
    return QTest::qWaitFor([manager] { return !manager->isProfileLoading(); }, TestWait::Ms);
}
