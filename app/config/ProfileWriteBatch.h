#pragma once

#include <QPointer>

class ConfigEngine;

// The saves of one user action written as one file write: while a batch is open
// the engine holds its writes, and the end of the outermost batch writes the last
// document once. A page that saves one entry per selected key (132 on a whole
// keyboard) rewrites the 255 KB profile once instead of once per key; the start
// of the program writes what it changes in the settings file once instead of
// once per key. Open it on the stack around the saves.
class ProfileWriteBatch
{
public:
    // The writes of the profile engine.
    ProfileWriteBatch();
    // The writes of that engine (the settings store's, for one); null holds nothing.
    explicit ProfileWriteBatch(ConfigEngine* engine);
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;

private:
    QPointer<ConfigEngine> m_engine;
};
