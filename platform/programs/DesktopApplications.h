#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVector>

// The installed applications the desktop menus show: the XDG .desktop entries
// (Type=Application, neither NoDisplay nor Hidden) below the given folders,
// depth first, a folder's own entries in name order before its subfolders'.
class DesktopApplications
{
public:
    struct Entry
    {
        // The program's base name, as the foreground watcher reports it; the
        // entry's file name when its Exec names no program that can be found.
        QString name;
        QIcon icon;
        // The program the entry starts, or the entry's file.
        QString path;
    };

    static QVector<Entry> scan(const QStringList& folders);
    // The folders of the session: $XDG_DATA_HOME and $XDG_DATA_DIRS applications.
    static QStringList standardFolders();
    // The program of an Exec line: its first word (quotes honoured), found on PATH
    // when it is no absolute path; "" when it cannot be found.
    static QString programOfExec(const QString& exec);
    // The first word of an Exec line as the desktop reads it (the entry's
    // escapes undone, quotes honoured), not looked up; "" for an unclosed quote.
    // `rest` receives the arguments after it.
    static QString execProgramWord(const QString& exec, QString* rest = nullptr);
    // The keys of one group ("Desktop Entry", "Default Applications") of a
    // desktop entry or a mimeapps.list file; the first of a repeated key counts.
    static QHash<QString, QString> readGroup(const QString& path, const QString& group);
};
