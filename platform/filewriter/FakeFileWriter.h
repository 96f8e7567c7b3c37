#pragma once

#include "FileWriter.h"
#include "LinuxFileWriter.h"

#include <QMutex>
#include <QWaitCondition>

#include <functional>

// A file writer for tests: the bytes land through the system's writer, each
// write is counted, and while holding is on a write waits before it begins
// until the test lets it go, so a test sees what its caller does (or must not
// do) before the bytes are written.
class FakeFileWriter : public FileWriter
{
public:
    qint64 write(int descriptor, const char* data, qint64 size, QString* error) override;

    // On: every write from now on waits for release(). Off lets all go.
    void setHolding(bool holding);
    // Lets the write that waits longest go on.
    void release();
    // Waits up to timeoutMs until `count` writes have been called (held ones
    // included); false when fewer came.
    bool waitForCalls(int count, int timeoutMs);
    // Waits up to timeoutMs until `condition` holds for the writes called and
    // the bytes written so far; false when it did not.
    bool waitFor(const std::function<bool(int calls, qint64 bytesWritten)>& condition, int timeoutMs);
    // Writes called, writes whose bytes are in the file, and those bytes.
    int calls() const;
    int finished() const;
    qint64 bytesWritten() const;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_holding = false;
    int m_calls = 0;
    int m_released = 0;
    int m_finished = 0;
    qint64 m_bytesWritten = 0;
    LinuxFileWriter m_system;
};
