#include "ProcessProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// /proc files of another process are small; more than this is not read.
constexpr qint64 procFileLimit = 256 * 1024;

QList<QByteArray> readNulSeparated(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> parts = file.read(procFileLimit).split('\0');
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

bool isCompatibilityLayer(const QString& executable)
{
    return QFileInfo(executable).fileName().startsWith(QLatin1String("wine"));
}

bool namesWindowsProgram(const QString& argument)
{
    return argument.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}
bool isInterpreter(const QString& executable)
{
    static const QRegularExpression names(QStringLiteral(
        "^(python|pypy|perl|ruby|node|nodejs|bash|sh|dash|zsh|ksh|mksh|fish|lua|luajit|php|tclsh|wish|gjs|Rscript)"
        "[0-9.]*$"));
    return names.match(QFileInfo(executable).fileName()).hasMatch();
}

// Options after which the command line runs no script file: code given inline,
// a module, or the standard input.
bool endsWithoutScript(const QString& option)
{
    static const QStringList options{QStringLiteral("-c"), QStringLiteral("-m"), QStringLiteral("-e"),
                                     QStringLiteral("-E"), QStringLiteral("-r"), QStringLiteral("--eval"),
                                     QStringLiteral("--command"), QStringLiteral("-")};
    return options.contains(option);
}

// Options that take the next argument as their value.
bool takesValue(const QString& option)
{
    static const QStringList options{QStringLiteral("-W"), QStringLiteral("-X"), QStringLiteral("-o"),
                                     QStringLiteral("--require")};
    return options.contains(option);
}
} // namespace

QString ProcessProgram::ofProcess(qint64 pid)
{
    if (pid <= 0)
        return {};
    const QString folder = QStringLiteral("/proc/%1").arg(pid);
    const QString executable = QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget();
    if (executable.isEmpty())
        return {};
    QStringList arguments;
    for (const QByteArray& argument : readNulSeparated(folder + QStringLiteral("/cmdline")))
        arguments.append(QString::fromLocal8Bit(argument));
    QString prefix;
    if (isCompatibilityLayer(executable) || (!arguments.isEmpty() && namesWindowsProgram(arguments.first()))) {
        for (const QByteArray& entry : readNulSeparated(folder + QStringLiteral("/environ"))) {
            if (entry.startsWith("WINEPREFIX="))
                prefix = QString::fromLocal8Bit(entry.mid(int(qstrlen("WINEPREFIX="))));
        }
        if (prefix.isEmpty())
            prefix = QDir::home().filePath(QStringLiteral(".wine"));
    }
    const QString script
        = scriptOf(executable, arguments, QFileInfo(folder + QStringLiteral("/cwd")).symLinkTarget());
    return script.isEmpty() ? fromProcess(executable, arguments, prefix) : script;
}

QString ProcessProgram::scriptOf(const QString& executable, const QStringList& arguments,
                                 const QString& workingFolder)
{
    if (!isInterpreter(executable))
        return {};
    for (int k = 1; k < arguments.size(); ++k) {
        const QString& argument = arguments.at(k);
        if (endsWithoutScript(argument))
            return {};
        if (argument.startsWith(QLatin1Char('-'))) {
            if (takesValue(argument))
                ++k;
            continue;
        }
        if (QDir::isRelativePath(argument) && workingFolder.isEmpty())
            return {};
        const QFileInfo script(QDir(workingFolder).filePath(argument));
        return script.isFile() ? script.canonicalFilePath() : QString();
    }
    return {};
}

QString ProcessProgram::fromProcess(const QString& executable, const QStringList& arguments,
                                    const QString& winePrefix)
{
    const bool layer = isCompatibilityLayer(executable);
    if (!layer && !(arguments.isEmpty() ? false : namesWindowsProgram(arguments.first())))
        return executable;
    for (const QString& argument : arguments) {
        if (namesWindowsProgram(argument))
            return hostPath(argument, winePrefix);
    }
    return executable;
}

QString ProcessProgram::hostPath(const QString& windowsPath, const QString& winePrefix)
{
    QString path = windowsPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool drive = path.size() > 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':')
        && path.at(2) == QLatin1Char('/');
    if (!drive || winePrefix.isEmpty())
        return path;
    const QString onHost = QDir(winePrefix).filePath(QStringLiteral("dosdevices/") + path.left(2).toLower()
                                                     + path.mid(2));
    return QFileInfo::exists(onHost) ? QDir::cleanPath(onHost) : path;
}

QString ProcessProgram::baseName(const QString& path)
{
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}
