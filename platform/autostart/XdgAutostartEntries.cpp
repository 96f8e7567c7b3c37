#include "XdgAutostartEntries.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {
// Inside a quoted argument of an Exec line these characters take a backslash.
bool needsQuoteEscape(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\');
}
} // namespace

QString XdgAutostartEntries::folder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir(QDir::homePath()).filePath(QStringLiteral(".config"));
    return QDir(config).filePath(QStringLiteral("autostart"));
}

QString XdgAutostartEntries::entryFile(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return QString();
    return QDir(folder()).filePath(name + QStringLiteral(".desktop"));
}

QString XdgAutostartEntries::execValue(const QString& programPath)
{
    // The argument is quoted and its special characters escaped; a percent sign
    // is doubled, as single ones are field codes. The value itself is a desktop
    // file string, whose backslashes are escaped once more.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : programPath) {
        if (needsQuoteEscape(c))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

QString XdgAutostartEntries::programOfExec(const QString& execValue)
{
    // Undo the string escapes of the desktop file first.
    QString value;
    for (int i = 0; i < execValue.size(); ++i) {
        const QChar c = execValue.at(i);
        if (c == QLatin1Char('\\') && i + 1 < execValue.size()) {
            const QChar next = execValue.at(++i);
            if (next == QLatin1Char('s'))
                value += QLatin1Char(' ');
            else if (next == QLatin1Char('t'))
                value += QLatin1Char('\t');
            else if (next == QLatin1Char('n'))
                value += QLatin1Char('\n');
            else if (next == QLatin1Char('r'))
                value += QLatin1Char('\r');
            else
                value += next;
        } else {
            value += c;
        }
    }
    value = value.trimmed();
    // The first argument: quoted with escapes, or up to the first space.
    QString program;
    if (value.startsWith(QLatin1Char('"'))) {
        for (int i = 1; i < value.size(); ++i) {
            const QChar c = value.at(i);
            if (c == QLatin1Char('"'))
                break;
            if (c == QLatin1Char('\\') && i + 1 < value.size() && needsQuoteEscape(value.at(i + 1)))
                program += value.at(++i);
            else
                program += c;
        }
    } else {
        program = value.section(QLatin1Char(' '), 0, 0);
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QString XdgAutostartEntries::program(const QString& name) const
{
    QFile file(entryFile(name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    in.setCodec("UTF-8");
    bool inEntryGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
        else if (inEntryGroup && line.startsWith(QLatin1String("Exec=")))
            return programOfExec(line.mid(5));
    }
    return QString();
}

bool XdgAutostartEntries::write(const QString& name, const QString& programPath)
{
    const QString path = entryFile(name);
    if (path.isEmpty() || programPath.isEmpty() || !QDir().mkpath(folder())) {
        qWarning("Autostart entry %s not written", qPrintable(name));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qWarning("Autostart entry %s not written: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << QString(name).replace(QLatin1Char('\\'), QStringLiteral("\\\\")) << '\n'
        << "Exec=" << execValue(programPath) << '\n'
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    out.flush();
    if (!file.commit()) {
        qWarning("Autostart entry %s not written: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    qInfo("Autostart entry %s written", qPrintable(path));
    return true;
}

bool XdgAutostartEntries::remove(const QString& name)
{
    const QString path = entryFile(name);
    if (path.isEmpty())
        return false;
    if (!QFile::exists(path))
        return true;
    if (!QFile::remove(path)) {
        qWarning("Autostart entry %s not removed", qPrintable(path));
        return false;
    }
    qInfo("Autostart entry %s removed", qPrintable(path));
    return true;
}
