#include "MaintenanceTool.h"

#include "ClockTimer.h"

#include <QDebug>
#include <QDir>
#include <QXmlStreamReader>

MaintenanceTool::MaintenanceTool(const QString& program, QObject* parent)
    : QObject(parent)
    , m_program(program)
    , m_checkTimer(new ClockTimer(this))
{
    qRegisterMetaType<MaintenanceTool::Answer>();
    m_checkTimer->setSingleShot(true);
    m_checkTimer->setInterval(CheckTimeoutMs);
    connect(m_checkTimer, &ClockTimer::timeout, this, [this] {
        const ProcessRunner::Handle handle = m_checkHandle;
        Answer answer;
        answer.reason = QStringLiteral("no answer within %1 ms").arg(CheckTimeoutMs);
        endCheck(answer);
        ProcessRunner::current().end(handle);
    });
}

MaintenanceTool::~MaintenanceTool()
{
    // A check nobody waits for any more is not left running; the updater is,
    // since it may be replacing the program's files.
    if (m_checkHandle)
        ProcessRunner::current().end(m_checkHandle);
}

QString MaintenanceTool::programPath(const QString& folder, const QString& name)
{
#ifdef Q_OS_WIN
    return QDir(folder).filePath(name + QStringLiteral(".exe"));
#else
    // Programs on Linux carry no suffix: the tool is looked for by its bare name.
    return QDir(folder).filePath(name);
#endif
}

MaintenanceTool::Answer MaintenanceTool::readCheck(const ProcessRunner::Result& result)
{
    Answer answer;
    if (!result.started) {
        answer.notStarted = true;
        answer.reason = QStringLiteral("the tool did not start: ") + result.errorText;
        return answer;
    }
    if (result.timedOut || !result.finished) {
        answer.reason = QStringLiteral("the tool did not end on its own: ") + result.errorText;
        return answer;
    }
    const QByteArray& output = result.output;
    for (const char* unreachable : {"Network error", "Cannot retrieve remote tree"}) {
        if (output.contains(unreachable)) {
            answer.reason = QStringLiteral("the tool could not reach its repository: ") + QLatin1String(unreachable);
            return answer;
        }
    }
    answer.outcome = Outcome::NoUpdate;
    if (output.contains("no updates available")) {
        answer.saidNoUpdates = true;
        return answer;
    }
    QXmlStreamReader xml(output);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("update")) {
            answer.version = xml.attributes().value(QStringLiteral("version")).toString();
            break;
        }
    }
    if (!answer.version.isEmpty())
        answer.outcome = Outcome::Update;
    return answer;
}

bool MaintenanceTool::check()
{
    if (m_checkHandle)
        return false;
    QString error;
    // A run killed at its time-out still reports; its number tells it from a
    // later check.
    const quint64 run = ++m_checkRun;
    const ProcessRunner::Handle handle = ProcessRunner::current().start(
        m_program, {QStringLiteral("--checkupdates")}, this,
        [this, run](const ProcessRunner::Result& result) {
            if (m_checkHandle && run == m_checkRun)
                endCheck(readCheck(result));
        },
        &error);
    if (!handle) {
        ProcessRunner::Result missing;
        missing.errorText = error;
        emit checked(readCheck(missing));
        qWarning().noquote() << "update check: the maintenance tool does not start:" << m_program << error;
        return true;
    }
    m_checkHandle = handle;
    m_checkTimer->start();
    return true;
}

void MaintenanceTool::endCheck(const Answer& answer)
{
    m_checkTimer->stop();
    m_checkHandle = 0;
    if (answer.outcome == Outcome::Failed)
        qWarning().noquote() << "update check failed:" << answer.reason;
    else
        qInfo().noquote() << "update check:" << (answer.version.isEmpty() ? QStringLiteral("no update") : answer.version);
    emit checked(answer);
}

bool MaintenanceTool::startUpdater()
{
    if (m_updaterHandle && ProcessRunner::current().isRunning(m_updaterHandle)) {
        qInfo() << "updater already running";
        return false;
    }
    QString error;
    const ProcessRunner::Handle handle = ProcessRunner::current().start(
        m_program, {QStringLiteral("--updater")}, this,
        [this](const ProcessRunner::Result& result) {
            m_updaterHandle = 0;
            if (result.finished && result.exitCode == 0) {
                qInfo() << "updater finished, the update was applied";
                emit updateApplied();
                return;
            }
            qWarning().noquote() << "updater ended without applying the update, exit code" << result.exitCode
                                 << result.errorText;
        },
        &error);
    if (!handle) {
        qWarning().noquote() << "updater does not start:" << m_program << error;
        return false;
    }
    m_updaterHandle = handle;
    return true;
}
