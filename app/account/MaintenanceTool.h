#pragma once

#include "ProcessRunner.h"

#include <QMetaType>
#include <QObject>
#include <QString>

class ClockTimer;

// The maintenance tool that the program's installer places beside the
// executable: asked with "--checkupdates" whether an update can be installed,
// and started with "--updater" to install it. The tool runs through
// ProcessRunner::current() and is never waited for on the GUI thread: a check
// that has not ended after CheckTimeoutMs (on the clock) is killed and counts
// as failed.
class MaintenanceTool : public QObject
{
    Q_OBJECT

public:
    static constexpr int CheckTimeoutMs = 30000;

    enum class Outcome {
        NoUpdate, // the tool found nothing newer
        Update,   // `version` can be installed
        Failed,   // the tool did not start, did not end in time, crashed or could not reach its repository
    };
    struct Answer
    {
        Outcome outcome = Outcome::Failed;
        QString version;
        // The tool said "no updates available" (rather than an XML answer
        // without a version).
        bool saidNoUpdates = false;
        // The tool could not be started (missing, not executable).
        bool notStarted = false;
        QString reason; // for the log
    };

    explicit MaintenanceTool(const QString& program, QObject* parent = nullptr);
    ~MaintenanceTool() override;

    // The tool's path: folder/name, with ".exe" on Windows.
    static QString programPath(const QString& folder, const QString& name);
    QString program() const { return m_program; }
    void setProgram(const QString& program) { m_program = program; }

    // What the tool's check printed means. Its repository unreachable ("Network
    // error", "Cannot retrieve remote tree") is a failure, not "no update"; else
    // "no updates available", or the "version" of the first "update" element
    // of its XML answer (empty: no update).
    static Answer readCheck(const ProcessRunner::Result& result);

    // Starts a check; checked follows once, at once when the tool does not
    // start. False (nothing started, nothing follows) while a check runs.
    bool check();
    bool isChecking() const { return m_checkHandle != 0; }

    // Starts the updater without waiting for it; updateApplied follows when it
    // ended on its own with exit code 0, nothing on any other end. False when
    // it does not start or an updater started here still runs.
    bool startUpdater();

signals:
    void checked(const MaintenanceTool::Answer& answer);
    void updateApplied();

private:
    void endCheck(const Answer& answer);

    QString m_program;
    ClockTimer* m_checkTimer = nullptr;
    ProcessRunner::Handle m_checkHandle = 0;
    quint64 m_checkRun = 0;
    ProcessRunner::Handle m_updaterHandle = 0;
};

Q_DECLARE_METATYPE(MaintenanceTool::Answer)
