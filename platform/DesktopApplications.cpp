#include "DesktopApplications.h"

#include "ProcessProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace {
// A desktop entry is a few kilobytes; a larger file is not read further.
constexpr qint64 desktopEntryLimit = 64 * 1024;
constexpr int folderDepthLimit = 8;

QHash<QString, QString> desktopEntryGroup(const QString& path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    for (const QByteArray& raw : file.read(desktopEntryLimit).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

QIcon iconNamed(const QString& icon)
{
    if (icon.isEmpty())
        return {};
    if (QDir::isAbsolutePath(icon))
        return QFileInfo::exists(icon) ? QIcon(icon) : QIcon();
    return QIcon::fromTheme(icon);
}

void scanFolder(const QDir& dir, int depth, QVector<DesktopApplications::Entry>& entries)
{
    if (depth > folderDepthLimit)
        return;
    const QStringList files = dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
    for (const QString& fileName : files) {
        const QString path = dir.filePath(fileName);
        const QHash<QString, QString> keys = desktopEntryGroup(path);
        if (keys.value(QStringLiteral("Type")) != QLatin1String("Application")
            || keys.value(QStringLiteral("NoDisplay")) == QLatin1String("true")
            || keys.value(QStringLiteral("Hidden")) == QLatin1String("true"))
            continue;
        const QString program = DesktopApplications::programOfExec(keys.value(QStringLiteral("Exec")));
        DesktopApplications::Entry entry;
        entry.name = ProcessProgram::baseName(program.isEmpty() ? path : program);
        entry.icon = iconNamed(keys.value(QStringLiteral("Icon")));
        entry.path = program.isEmpty() ? path : program;
        entries.append(entry);
    }
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        scanFolder(QDir(dir.filePath(sub)), depth + 1, entries);
}
} // namespace

QVector<DesktopApplications::Entry> DesktopApplications::scan(const QStringList& folders)
{
    QVector<Entry> entries;
    for (const QString& folder : folders) {
        if (QFileInfo(folder).isDir())
            scanFolder(QDir(folder), 0, entries);
    }
    return entries;
}

QStringList DesktopApplications::standardFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

QString DesktopApplications::programOfExec(const QString& exec)
{
    QString word;
    const QString text = exec.trimmed();
    if (text.startsWith(QLatin1Char('"'))) {
        const int close = text.indexOf(QLatin1Char('"'), 1);
        word = close < 0 ? QString() : text.mid(1, close - 1);
    } else {
        word = text.section(QLatin1Char(' '), 0, 0);
    }
    if (word.isEmpty())
        return {};
    if (QDir::isAbsolutePath(word))
        return QFileInfo(word).isExecutable() ? word : QString();
    if (word.contains(QLatin1Char('/')))
        return {};
    return QStandardPaths::findExecutable(word);
}
