#pragma once

#include "KitCommonGlobal.h"

#include <QString>
#include <QStringList>

// The kit's process, elevation and single-instance routines, for the kit
// library's exports and the kit's bridge. Programs go through the platform's
// ProcessRunner (an argument vector, never a shell); the single-instance names
// through SingleInstance.
class KITCOMMON_EXPORT KitProcess
{
public:
    // The kit's machine key, which holds InstallPath.
    static const QString KitKey;

    // Whether a process of that executable file name runs (letter case ignored;
    // a name with a folder never matches).
    static bool isTaskRunning(const QString& exeName);
    // Starts `exeName` from `directory` (a null one: InstallPath of the kit's
    // key, whose missing value raises RegistryException before anything
    // starts), detached, with the arguments split as a command line is split
    // (double quotes group, backslashes before a quote escape it). The name
    // must be a bare file name and the directory an absolute existing folder;
    // otherwise nothing starts. A failed start prints "failed start <path>,err=
    // <text>\r\n" on standard output.
    static void startTask(const QString& exeName, const QString& arguments, int show, const QString& directory);
    // Ends the processes of that name that this library started, by their
    // handles; every other process of the name is left alone.
    static void killTask(const QString& exeName);
    static bool isRunningAsAdmin();
    // Starts the own executable again with administrator rights: whether the
    // system accepted it.
    static bool restartAsAdmin();
    // 0 when a process holds the name, -1 when none does, else the system's
    // error code.
    static int isGlobalMutexExist(const QString& name);
    // Claims the name for this process: 0 when this call took it, 1 when it
    // is held, or cannot be taken for any reason (never "taken" then).
    static int isAlreadyRun(const QString& name);

    // A command line split into arguments by the double-quote rules.
    static QStringList splitArguments(const QString& commandLine);
};
