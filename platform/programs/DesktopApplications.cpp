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
        const QHash<QString, QString> keys = DesktopApplications::readGroup(path, QStringLiteral("Desktop Entry"));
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

QHash<QString, QString> DesktopApplications::readGroup(const QString& path, const QString& group)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    for (const QByteArray& raw : file.read(desktopEntryLimit).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == header;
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

QString DesktopApplications::execProgramWord(const QString& exec, QString* rest)
{
    // The entry's own escapes come first (\s is a space, \\ a backslash), then
    // the Exec line's quoting: a quoted word keeps its spaces, and inside the
    // quotes a backslash takes the next character as it stands.
    QString text;
    const QString raw = exec.trimmed();
    for (int i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= raw.size()) {
            text += c;
            continue;
        }
        const QChar next = raw.at(++i);
        if (next == QLatin1Char('s'))
            text += QLatin1Char(' ');
        else if (next == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else if (next == QLatin1Char('n') || next == QLatin1Char('r'))
            text += QLatin1Char(' ');
        else if (next == QLatin1Char('\\'))
            text += QLatin1Char('\\');
        else
            text += QLatin1Char('\\') + QString(next);
    }
    QString word;
    int end = 0;
    if (text.startsWith(QLatin1Char('"'))) {
        int i = 1;
        bool closed = false;
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                word += text.at(++i);
            } else if (c == QLatin1Char('"')) {
                closed = true;
                break;
            } else {
                word += c;
            }
        }
        if (!closed)
            word.clear();
        end = i + 1;
    } else {
        end = text.indexOf(QLatin1Char(' '));
        if (end < 0)
            end = text.size();
        word = text.left(end);
    }
    if (rest)
        *rest = word.isEmpty() ? QString() : text.mid(end).trimmed();
    return word;
}

QString DesktopApplications::programOfExec(const QString& exec)
{
    const QString word = execProgramWord(exec);
    if (word.isEmpty())
        return {};
    if (QDir::isAbsolutePath(word))
        return QFileInfo(word).isExecutable() ? word : QString();
    if (word.contains(QLatin1Char('/')))
        return {};
    return QStandardPaths::findExecutable(word);
}
