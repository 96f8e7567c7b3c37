#pragma once

#include "UrlSchemeHandlers.h"

#include <QStringList>

// The desktop's handler of a scheme as the XDG rules choose it: the type
// "x-scheme-handler/<scheme>" looked up in the mimeapps.list files (the
// desktop's own "<desktop>-mimeapps.list" before the common one, the
// configuration folders before the data folders' "applications", the user's
// before the system's): the first installed entry of a "Default Applications"
// line, else of an "Added Associations" line, else the first application
// whose desktop entry declares the type, leaving out what a "Removed
// Associations" line took away. The entry's Exec names the program, found on
// PATH when it is no absolute path; it is handed back quoted, with the Exec
// line's arguments after it.
class LinuxUrlSchemeHandlers : public UrlSchemeHandlers
{
public:
    QString openCommand(const QString& scheme) const override;

    // The path of the desktop entry that opens the scheme, or "".
    static QString handlerEntry(const QString& scheme);
    // The mimeapps.list files in the order they count, existing or not.
    static QStringList mimeAppsLists();
    // The folders the desktop entries are found in, the user's first.
    static QStringList applicationFolders();
    // The file of a desktop file id ("vendor-app.desktop" may also be
    // "vendor/app.desktop"), the first folder that has one; "" when none has.
    static QString entryFile(const QString& desktopId);
};
