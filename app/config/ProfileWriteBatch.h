#pragma once

// The profile saves of one user action written as one file write: while a batch
// is open the profile engine holds the writes of the current profile, and the
// end of the outermost batch writes the last document once. A page that saves
// one entry per selected key (132 on a whole keyboard) rewrites the 255 KB
// profile once instead of once per key. Open it on the stack around the saves.
class ProfileWriteBatch
{
public:
    ProfileWriteBatch();
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
};
