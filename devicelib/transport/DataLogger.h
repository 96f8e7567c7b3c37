#pragma once

#include "ZorviDeviceGlobal.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

// Collects lines of raw device traffic from any thread and appends them to a log
// file in batches. The file is written by flushBufferToFile, which a user connects
// to flushBufferToFileSignal with a queued connection, so that the writing happens
// on the thread the logger lives in (a WorkerThread), never inside appendData.
//
// The log holds device traffic, so a file the logger creates is readable and
// writable by its owner only.
class ZORVIDEVICE_EXPORT DataLogger : public QObject
{
    Q_OBJECT
public:
    explicit DataLogger(const QString& filePath, QObject* parent = nullptr);

    // The name keeps the library's published spelling.
    void setFileFath(const QString& filePath);

signals:
    void flushBufferToFileSignal();

public slots:
    void appendData(QString data);
    void flushBufferToFile();

private:
    QString filePath;
    QStringList buffer;
    int flushThreshold = 1;
    QMutex mutex;
};
