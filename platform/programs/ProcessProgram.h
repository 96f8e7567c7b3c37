#pragma once

#include <QString>
#include <QStringList>

// The program a process runs, read from /proc: the executable it was started
// from, or, for a Windows program run through a compatibility layer (wine and
// its loaders), the .exe its command line names, placed in the layer's prefix
// when its drive can be found there; for a script an interpreter runs (python3,
// perl, node, a shell, ...), the script's resolved path.
class ProcessProgram
{
public:
    // Empty when the process is gone or belongs to someone who hides it.
    static QString ofProcess(qint64 pid);

    // The rule on what /proc gave: `executable` is the link target of exe,
    // `arguments` the command line, `winePrefix` the prefix the process runs in
    // (its WINEPREFIX, or ~/.wine).
    static QString fromProcess(const QString& executable, const QStringList& arguments, const QString& winePrefix);
    // The resolved path of the script file an interpreter's command line runs,
    // a relative one taken from `workingFolder`; empty when `executable` is no
    // interpreter or its command line names no script file (python3 -m x, -c).
    static QString scriptOf(const QString& executable, const QStringList& arguments, const QString& workingFolder);
    // "C:\\Games\\My.App.exe" -> "<prefix>/dosdevices/c:/Games/My.App.exe" when that
    // file exists; otherwise the path with forward slashes.
    static QString hostPath(const QString& windowsPath, const QString& winePrefix);
    // The file name up to its first dot, with either kind of slash as separator:
    // "C:\\x\\My.App.exe" -> "My".
    static QString baseName(const QString& path);
};
