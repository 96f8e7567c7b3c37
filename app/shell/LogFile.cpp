#include "LogFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QFile& logFile()
{
    static QFile file;
    return file;
}

QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& logPath()
{
    static QString path;
    return path;
}

// The folder of the running program, taken once when the log is set up.
QString& programFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString LogFile::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("log"));
}

QString LogFile::fileName()
{
    return logPath();
}

bool LogFile::setUp(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        return false;
    }
    // The log can hold device and account details: only the user may read it.
    QFile::setPermissions(dir.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = dir.filePath(QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".txt"));

    QFile& file = logFile();
    if (file.isOpen())
        file.close();
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    logPath() = path;
    if (QCoreApplication::instance())
        programFolder() = QCoreApplication::applicationDirPath();
    qInstallMessageHandler(&LogFile::messageHandler);
    return true;
}

QString LogFile::levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug");
    case QtInfoMsg:
        return QStringLiteral("Info");
    case QtWarningMsg:
        return QStringLiteral("Warning");
    case QtCriticalMsg:
        return QStringLiteral("Critical");
    case QtFatalMsg:
        return QStringLiteral("Fatal");
    default:
        return QString();
    }
}

namespace {
QMutex& secretsMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString>& knownSecrets()
{
    static QSet<QString> secrets;
    return secrets;
}
} // namespace

void LogFile::noteSecret(const QString& value)
{
    if (value.size() < 6)
        return;
    QMutexLocker lock(&secretsMutex());
    knownSecrets().insert(value);
}

void LogFile::forgetSecret(const QString& value)
{
    QMutexLocker lock(&secretsMutex());
    knownSecrets().remove(value);
}

QString LogFile::redactSecrets(const QString& message)
{
    // key=value, key: value and "key": "value" forms of secret-bearing keys, and
    // bearer credentials wherever they stand.
    static const QRegularExpression keyed(
        QStringLiteral("(\"?\\b(?:password|passwd|pwd|newPassword|oldPassword|token|access_?token|refresh_?token|"
                       "authorization|auth_?code|authCode|verify_?code|verifyCode|captcha|secret)\\b\"?\\s*[:=]\\s*)"
                       "((?:Bearer\\s+)?(?:\"[^\"]*\"|'[^']*'|[^\\s,;&}\\]]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral("\\b(Bearer)\\s+[A-Za-z0-9._~+/=-]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString text = message;
    {
        QMutexLocker lock(&secretsMutex());
        for (const QString& secret : qAsConst(knownSecrets()))
            text.replace(secret, QStringLiteral("***"));
    }
    text.replace(keyed, QStringLiteral("\\1***"));
    text.replace(bearer, QStringLiteral("\\1 ***"));
    return text;
}

QString LogFile::relativePaths(const QString& message, const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    // Most lines name no path: they cost a search, not a pattern built per line.
    if (clean.isEmpty() || clean == QLatin1String("/") || clean == QLatin1String(".") || !message.contains(clean))
        return message;
    QString text = message;
    text.replace(clean + QLatin1Char('/'), QString());
    // The folder itself, not the start of a longer name ("/opt/kbay2").
    return text.replace(QRegularExpression(QRegularExpression::escape(clean) + QStringLiteral("(?![\\w.-])")),
                        QStringLiteral("."));
}

QString LogFile::contextFile(const char* file)
{
    const QString name = QString::fromUtf8(file ? file : "");
    // QML and resource addresses say where in the program a message comes from.
    if (name.startsWith(QLatin1String("qrc:")) || name.startsWith(QLatin1Char(':')))
        return name;
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? name : name.mid(slash + 1);
}

QString LogFile::formatLine(const QString& time, QtMsgType type, const QMessageLogContext& context,
                            const QString& message)
{
    return time + QLatin1Char(' ') + levelWord(type) + QStringLiteral(": ")
        + relativePaths(redactSecrets(message), programFolder()) + QStringLiteral(" (") + contextFile(context.file)
        + QLatin1Char(':') + QString::number(context.line) + QStringLiteral(", ")
        + QString::fromUtf8(context.function ? context.function : "") + QLatin1Char(')');
}

void LogFile::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    logMutex().lock();
    {
        QTextStream stream(&logFile());
        stream << formatLine(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), type,
                             context, message)
               << '\n';
        stream.flush();
    }
    if (type == QtFatalMsg)
        std::abort();
    logMutex().unlock();
}

void setUpLogFile()
{
    LogFile::setUp(LogFile::defaultFolder());
}
