#pragma once

#include <QString>
#include <QStringList>

// What the kit library knows of the program that loaded it: its executable
// (the plug-in lies beside it), the kit's data folder (backup scripts), and the
// message boxes of the installation, which become log lines on this system.
class KitHost
{
public:
    // The full path of the host's executable (/proc/self/exe).
    static QString executablePath();
    // Tests point the library at another host folder; empty restores the real one.
    static void setExecutablePath(const QString& path);
    // $XDG_DATA_HOME/VuqSoundKit (made, owner-only, when missing).
    static QString dataFolder();
    // A message box the kit would show: one warning line "caption: text".
    static void messageBox(const QString& caption, const QString& text);
    // The texts of the message boxes so far (tests read them).
    static QStringList messageBoxes();
    // The text before the last "\" or "/" of a path longer than three
    // characters; empty otherwise.
    static QString directoryOf(const QString& path);
    // One trace line on standard error (the kit's debugger output).
    static void trace(const QString& text);
    // A step of the installation: the local time, then the step's text.
    static void traceStep(const QString& text);
};
