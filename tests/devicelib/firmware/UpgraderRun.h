#pragma once

// What the upgrader rigs share: a package folder written for a test, the
// package check and the run the way the device object runs an upgrader
// (package paths, loadPackage, the run flag, the start at the highest
// priority and, at the end, the flag cleared and the thread joined), and the
// error a run reported.

#include "FirmwareUpgrade.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace UpgraderRun {

// A new folder under `dir` holding these files (name, contents) and nothing
// else; empty when one cannot be written.
inline QString package(const QTemporaryDir& dir, int* packages,
                       const QList<QPair<QString, QByteArray>>& files)
{
    const QString folder = dir.filePath(QStringLiteral("package%1").arg(++*packages));
    QDir().mkpath(folder);
    for (const auto& file : files) {
        QFile out(QDir(folder).filePath(file.first));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size())
            return QString();
    }
    return folder;
}

inline bool load(FirmwareUpgrade& upgrader, const QTemporaryDir& dir, const QString& folder)
{
    upgrader.m_packagePaths.clear();
    upgrader.m_packagePaths.insert(QStringLiteral("configPath"), dir.path());
    upgrader.m_packagePaths.insert(QStringLiteral("binPath"), folder);
    upgrader.m_packageCount = upgrader.m_packagePaths.size();
    return upgrader.loadPackage();
}

// One run to its end, its end signals recorded; false when the thread did
// not end in time.
inline bool run(FirmwareUpgrade& upgrader, std::unique_ptr<QSignalSpy>* finished,
                std::unique_ptr<QSignalSpy>* errors)
{
    *finished = std::make_unique<QSignalSpy>(&upgrader, &FirmwareUpgrade::emitUpdateFinished);
    *errors = std::make_unique<QSignalSpy>(&upgrader, &FirmwareUpgrade::updateError);
    upgrader.m_isRunning = true;
    upgrader.start(QThread::HighestPriority);
    const bool ended = upgrader.wait(TestWait::Ms);
    upgrader.m_isRunning = false;
    upgrader.quit();
    return ended;
}

// "<code> <text>" of the first error; empty without one.
inline QString errorText(const QSignalSpy& errors)
{
    return errors.isEmpty() ? QString()
                            : QStringLiteral("%1 %2").arg(errors.first().at(0).toInt())
                                  .arg(errors.first().at(1).toString());
}

} // namespace UpgraderRun
