/*
 * Finds the desktop entry for a scheme and turns its Exec line into a quoted open command. The
 * search passes ids from the association lists, and last those from a scan of the entries, through
 * one filter that resolves each id to a file and skips what cannot be used. The command is then
 * read from the chosen entry. No result is kept here between calls, so each call searches again.
 */
#include "LinuxUrlSchemeHandlers.h"

#include "DesktopApplications.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {
// Bounds both recursions below, so folders linked into a loop cannot keep them going.
constexpr int entryFolderDepthLimit = 8;
const QString defaultGroup = QStringLiteral("Default Applications");
const QString addedGroup = QStringLiteral("Added Associations");
const QString removedGroup = QStringLiteral("Removed Associations");

QStringList desktopIds(const QString& value)
{
    // Order is preference and is kept; "a.desktop; b.desktop;" gives two ids, the empty piece
    // after the last semicolon being dropped.
    QStringList ids;
    for (const QString& id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty())
            ids.append(trimmed);
    }
    return ids;
}

// A desktop file id inside a folder: "a-b-c.desktop" may be a/b-c.desktop,
// a/b/c.desktop or a-b/c.desktop.
QString fileOfId(const QDir& folder, const QString& id, int depth)
{
    if (depth > entryFolderDepthLimit || id.isEmpty())
        return QString();
    // A file with the undivided name wins over any subfolder at this level.
    const QString direct = folder.filePath(id);
    if (QFileInfo(direct).isFile())
        return direct;
    // For "a-b-c.desktop" this tries folder "a" with "b-c.desktop", then folder "a-b" with
    // "c.desktop"; a split that leads nowhere falls through to the next dash. A dash at the very
    // start is no split, as it would leave the folder name empty.
    for (int dash = id.indexOf(QLatin1Char('-')); dash > 0; dash = id.indexOf(QLatin1Char('-'), dash + 1)) {
        const QString sub = folder.filePath(id.left(dash));
        if (!QFileInfo(sub).isDir())
            continue;
        const QString found = fileOfId(QDir(sub), id.mid(dash + 1), depth + 1);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// An entry that can open an address: an application, not hidden, with a command.
bool isUsableEntry(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QHash<QString, QString> keys = DesktopApplications::readGroup(path, QStringLiteral("Desktop Entry"));
    // An absent key reads as empty, so a missing Type or Exec rules the entry out while a missing
    // Hidden does not.
    return keys.value(QStringLiteral("Type")) == QLatin1String("Application")
        && keys.value(QStringLiteral("Hidden")) != QLatin1String("true")
        && !keys.value(QStringLiteral("Exec")).isEmpty();
}

QString firstUsable(const QStringList& ids, const QSet<QString>& removed)
{
    for (const QString& id : ids) {
        if (removed.contains(id))
            continue;
        // An id whose application is not installed gives an empty path and is passed over, so a
        // stale first choice does not block the next one.
        const QString path = LinuxUrlSchemeHandlers::entryFile(id);
        if (isUsableEntry(path))
            return path;
    }
    return QString();
}

// The entries of a folder that declare the type, by id, in name order, a
// folder's own entries before its subfolders'.
void collectDeclaring(const QDir& folder, const QString& idPrefix, const QString& type, int depth,
                      QSet<QString>* seen, QStringList* ids)
{
    if (depth > entryFolderDepthLimit)
        return;
    for (const QString& name : folder.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
        const QString id = idPrefix + name;
        if (seen->contains(id))
            continue;
        // Marked before the type is checked: an entry in an earlier folder hides one with the same
        // id in a later folder, even when the earlier one does not declare the type.
        seen->insert(id);
        const QHash<QString, QString> keys
            = DesktopApplications::readGroup(folder.filePath(name), QStringLiteral("Desktop Entry"));
        // Compares whole list items, so a type that merely begins with the wanted one does not
        // match.
        if (desktopIds(keys.value(QStringLiteral("MimeType"))).contains(type))
            ids->append(id);
    }
    // The subfolder joins the id with a dash: "vendor/app.desktop" is collected as
    // "vendor-app.desktop", the form that the lists use and entryFile can resolve.
    for (const QString& sub : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        collectDeclaring(QDir(folder.filePath(sub)), idPrefix + sub + QLatin1Char('-'), type, depth + 1, seen, ids);
}
} // namespace

QStringList LinuxUrlSchemeHandlers::mimeAppsLists()
{
    QStringList desktops;
    // "ubuntu:GNOME" gives "ubuntu" and "gnome", so each folder below contributes
    // ubuntu-mimeapps.list, gnome-mimeapps.list and then mimeapps.list.
    for (const QString& name : QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops.append(name.trimmed().toLower());
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(QDir(data).filePath(QStringLiteral("applications")));
    QStringList lists;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& desktop : desktops)
            lists.append(dir.filePath(desktop + QStringLiteral("-mimeapps.list")));
        lists.append(dir.filePath(QStringLiteral("mimeapps.list")));
    }
    return lists;
}

QStringList LinuxUrlSchemeHandlers::applicationFolders()
{
    QStringList folders;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(QDir(data).filePath(QStringLiteral("applications")));
    return folders;
}

QString LinuxUrlSchemeHandlers::entryFile(const QString& desktopId)
{
    // QDir::filePath returns an absolute path unchanged, so an id with a slash could name a file
    // outside the application folders.
    if (desktopId.contains(QLatin1Char('/')) || !desktopId.endsWith(QLatin1String(".desktop")))
        return QString();
    for (const QString& folder : applicationFolders()) {
        const QString found = fileOfId(QDir(folder), desktopId, 0);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString LinuxUrlSchemeHandlers::handlerEntry(const QString& scheme)
{
    if (scheme.isEmpty())
        return QString();
    // Schemes are case-insensitive, so "MAILTO" is looked up as x-scheme-handler/mailto.
    const QString type = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    const QStringList lists = mimeAppsLists();
    // The defaults of all lists are tried before any added association, so a usable default in the
    // last list beats an addition in the first. Removals do not apply to defaults, hence the empty
    // set.
    for (const QString& list : lists) {
        const QString found = firstUsable(desktopIds(DesktopApplications::readGroup(list, defaultGroup).value(type)), {});
        if (!found.isEmpty())
            return found;
    }
    // A list takes away what the lists after it (and the entries) associate.
    QSet<QString> removed;
    for (const QString& list : lists) {
        const QString found = firstUsable(desktopIds(DesktopApplications::readGroup(list, addedGroup).value(type)), removed);
        if (!found.isEmpty())
            return found;
        // Collected after the list's own additions were tried: a usable entry that one list both
        // adds and removes is still returned, and only later lists and the scan lose it.
        for (const QString& id : desktopIds(DesktopApplications::readGroup(list, removedGroup).value(type)))
            removed.insert(id);
    }
    // Shared by all folders, so that an entry in the user's folder shadows the system's.
    QSet<QString> seen;
    QStringList declaring;
    for (const QString& folder : applicationFolders()) {
        if (QFileInfo(folder).isDir())
            collectDeclaring(QDir(folder), QString(), type, 0, &seen, &declaring);
    }
    return firstUsable(declaring, removed);
}

QString LinuxUrlSchemeHandlers::openCommand(const QString& scheme) const
{
    const QString entry = handlerEntry(scheme);
    if (entry.isEmpty())
        return QString();
    const QString exec = DesktopApplications::readGroup(entry, QStringLiteral("Desktop Entry")).value(QStringLiteral("Exec"));
    QString arguments;
    // Called only for the arguments; the program itself comes from programOfExec.
    DesktopApplications::execProgramWord(exec, &arguments);
    const QString program = DesktopApplications::programOfExec(exec);
    // A path with a double quote in it cannot be written in the quoted form.
    if (program.isEmpty() || program.contains(QLatin1Char('"'))) {
        qInfo().noquote() << "The handler of" << scheme << "in" << entry << "names no program that can be started";
        return QString();
    }
    // Quoted even without spaces, so that programOfCommand can cut the path out again: /opt/my
    // app/run with %u becomes "/opt/my app/run" %u.
    QString command = QLatin1Char('"') + program + QLatin1Char('"');
    if (!arguments.isEmpty())
        command += QLatin1Char(' ') + arguments;
    return command;
}
