#pragma once

#include <QString>

// Decides whether a downloaded installer may be started: only a file whose
// code signature the system verifies and trusts.
class InstallerCheck
{
public:
    virtual ~InstallerCheck();

    // True when the file may be started; otherwise `why` says what refused it.
    virtual bool mayStart(const QString& path, QString* why) const = 0;

    // The one the program uses; nullptr restores the system's.
    static InstallerCheck& current();
    static void install(InstallerCheck* instance);
};
