#pragma once

#include "ProcessRunner.h"

// Programs through QProcess. Linux has no elevation request for a desktop
// program, so runElevated refuses and logs why.
class LinuxProcessRunner : public ProcessRunner
{
public:
    Result run(const QString& program, const QStringList& arguments, int timeoutMs) override;
    Result runElevated(const QString& program, const QStringList& arguments, int timeoutMs) override;
};
