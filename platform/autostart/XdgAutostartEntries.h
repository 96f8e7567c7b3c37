#pragma once

#include "AutostartEntries.h"

// The XDG autostart folder ($XDG_CONFIG_HOME/autostart, ~/.config/autostart by
// default): an entry is the desktop file "<name>.desktop" whose Exec line holds
// the program's path quoted, so that a path with spaces stays one argument.
class XdgAutostartEntries : public AutostartEntries
{
public:
    QString program(const QString& name) const override;
    bool write(const QString& name, const QString& programPath) override;
    bool remove(const QString& name) override;

    // The folder as the environment names it now.
    static QString folder();
    // The file of an entry; empty for a name that is no plain file name.
    static QString entryFile(const QString& name);
    // The Exec value that starts the program, and the program it starts.
    static QString execValue(const QString& programPath);
    static QString programOfExec(const QString& execValue);
};
