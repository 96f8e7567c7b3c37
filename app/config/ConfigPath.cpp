/*
 * Checks names and paths for the settings files and creates their folders with owner-only
 * permissions. isInside compares paths twice, first as written and then with links followed by
 * resolvedPath, which also copes with paths that do not exist yet. makePrivatePath walks up to the
 * nearest existing folder in the same way, then builds the missing ones downwards.
 */
#include "ConfigPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// The absolute, cleaned path with its longest existing prefix replaced by that
// prefix's canonical form, so that a link anywhere on the way is followed.
QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        missing.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
    // With /a/link pointing to /b, the path /a/link/x/y whose x is missing stops at /a/link, keeps
    // x and y, and becomes /b/x/y.
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = existing;
    for (const QString& part : missing)
        resolved = QDir(resolved).filePath(part);
    return QDir::cleanPath(resolved);
}

} // namespace

bool ConfigPath::isValidComponent(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0)
            return false;
    }
    return true;
}

bool ConfigPath::isInside(const QString& root, const QString& path)
{
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QString cleanRoot = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    const QString cleanPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps /cfg2 from counting as inside /cfg; the root itself does not count
    // either.
    if (!cleanPath.startsWith(cleanRoot + QLatin1Char('/')))
        return false;
    return resolvedPath(cleanPath).startsWith(resolvedPath(cleanRoot) + QLatin1Char('/'));
}

bool ConfigPath::makePrivatePath(const QString& dirPath)
{
    const QString target = QDir::cleanPath(QFileInfo(dirPath).absoluteFilePath());
    QStringList missing;
    QString existing = target;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        missing.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
    if (!QFileInfo(existing).isDir())
        return false;
    QDir dir(existing);
    for (const QString& part : missing) {
        // mkdir also fails when the folder appeared since the walk above, which is fine as long as
        // it exists now.
        if (!dir.mkdir(part) && !dir.exists(part))
            return false;
        if (!dir.cd(part))
            return false;
        // Only folders handled in this loop are restricted; those found existing keep their
        // permissions.
        makePrivate(dir.absolutePath());
    }
    return QFileInfo(target).isDir();
}

void ConfigPath::makePrivate(const QString& path)
{
    const QFileInfo info(path);
    // setPermissions would follow the link and change its target.
    if (info.isSymLink())
        return;
    QFile::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // A folder needs the execute bit to be entered: folders end up as 0700, files as 0600.
    if (info.isDir())
        permissions |= QFileDevice::ExeOwner;
    QFile::setPermissions(path, permissions);
}
