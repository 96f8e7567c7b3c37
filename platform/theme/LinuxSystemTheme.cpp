/*
 * Reads the scheme by running gsettings afresh for each query, and watches through a second,
 * long-running gsettings process whose output is only a trigger to read again. The pointer to that
 * process is the whole watch state: non-null means watching, so each path that ends the process
 * also clears it.
 */
#include "LinuxSystemTheme.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
const char* const schemaName = "org.gnome.desktop.interface";
const char* const keyName = "color-scheme";

QString unquoted(QString text)
{
    // The trim must come first, since a trailing newline would hide the closing quote:
    // "'prefer-dark'\n" becomes prefer-dark.
    text = text.trimmed();
    // A lone quote both starts and ends the text, hence the size check.
    if (text.size() >= 2 && text.startsWith('\'') && text.endsWith('\''))
        text = text.mid(1, text.size() - 2);
    return text;
}
} // namespace

LinuxSystemTheme::LinuxSystemTheme(QObject* parent)
    : SystemTheme(parent)
{
}

LinuxSystemTheme::~LinuxSystemTheme()
{
    stopWatching();
}

bool LinuxSystemTheme::isLightScheme(const QString& scheme)
{
    // Any other word counts as light, including the empty one a failed read gives.
    return scheme != QLatin1String("prefer-dark");
}

QString LinuxSystemTheme::readScheme() const
{
    const QByteArray overridden = qgetenv("KBAY_COLOR_SCHEME");
    if (!overridden.isEmpty())
        return QString::fromUtf8(overridden).trimmed();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {QStringLiteral("get"), QLatin1String(schemaName), QLatin1String(keyName)});
    // Blocks the caller for up to a second; the wait also fails when the program never started.
    if (!process.waitForFinished(1000) || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(100);
        return {};
    }
    return unquoted(QString::fromUtf8(process.readAllStandardOutput()));
}

bool LinuxSystemTheme::appsUseLightTheme() const
{
    return isLightScheme(readScheme());
}

bool LinuxSystemTheme::startWatching()
{
    if (m_monitor)
        return true;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return false;
    m_monitor = new QProcess(this);
    connect(m_monitor, &QProcess::readyReadStandardOutput, this, [this] {
        // One line per change; several lines that arrive together still mean
        // "read the value again", so one notification is enough.
        if (m_monitor && !m_monitor->readAllStandardOutput().isEmpty())
            emit changed();
    });
    // A desktop without the schema ends the monitor at once: no watch then.
    connect(m_monitor, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, [this] {
        // The process is the sender of the running signal, so it may only be deleted later.
        if (m_monitor) {
            m_monitor->deleteLater();
            m_monitor = nullptr;
        }
    });
    m_monitor->start(program, {QStringLiteral("monitor"), QLatin1String(schemaName), QLatin1String(keyName)});
    if (!m_monitor->waitForStarted(1000)) {
        delete m_monitor;
        m_monitor = nullptr;
        return false;
    }
    return true;
}

void LinuxSystemTheme::stopWatching()
{
    if (!m_monitor)
        return;
    QProcess* monitor = m_monitor;
    // Clearing the pointer and disconnecting first keeps a finished signal, which the wait below
    // can emit, away from the handler, as the process is deleted right here.
    m_monitor = nullptr;
    monitor->disconnect(this);
    monitor->kill();
    monitor->waitForFinished(200);
    delete monitor;
}

bool LinuxSystemTheme::isWatching() const
{
    return m_monitor != nullptr;
}
