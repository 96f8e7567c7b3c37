#pragma once

#include "InstallerCheck.h"

// Linux verifies no code signatures of downloaded programs, and the installers
// the maker's services hand out are Windows programs: none is ever started.
class LinuxInstallerCheck : public InstallerCheck
{
public:
    bool mayStart(const QString& path, QString* why) const override;
};
