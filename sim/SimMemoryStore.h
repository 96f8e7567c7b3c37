#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class SimDevice;

// The simulator's memory of its devices across program starts, as a real
// device keeps its settings in flash: one state file per device in a folder
// (by default <cache>/kbay/sim/<serial>.json), read when the device is
// attached, written when the device's flash state changed (the writes of one
// burst of reports coalesce into one, WriteDelayMs after the first) and at the
// end. The writes while the program runs are done on a thread of the store's
// own: encoding and writing a keyboard's flash costs milliseconds that the
// window's thread, which makes the store, does not give. A file is written to a
// temporary file that then replaces it. A file that cannot be read, is no state
// file or belongs to another device is ignored with a log line, and the device
// starts as its scenario describes it.
class SimMemoryStore
{
public:
    static constexpr int WriteDelayMs = 500;
    static constexpr int FormatVersion = 1;

    explicit SimMemoryStore(const QString& folder = defaultFolder());
    // Stops watching the devices and writes what changed.
    ~SimMemoryStore();

    SimMemoryStore(const SimMemoryStore&) = delete;
    SimMemoryStore& operator=(const SimMemoryStore&) = delete;

    // The user's cache folder's "kbay/sim".
    static QString defaultFolder();
    QString folder() const { return m_folder; }
    // The state file of a device: its serial number, every character other than
    // a letter, a digit, '-' and '_' replaced by '_' (vendor and product id when
    // it has none).
    QString fileOf(const SimDevice& device) const;

    // Restores the device's flash from its file, unless `fresh` asks for the
    // state the scenario describes, and watches it from now on; false when a
    // file was there and ignored.
    bool attach(const std::shared_ptr<SimDevice>& device, bool fresh = false);
    // Writes the state of every device whose state differs from its file, on
    // the calling thread.
    void flush();
    // The state files written so far.
    int filesWritten() const;
    // Blocks the calling thread, turning no event loop, until `count` files have
    // been written or `timeoutMs` has passed; false on the time-out.
    bool waitForFilesWritten(int count, int timeoutMs) const;

private:
    struct Entry
    {
        std::weak_ptr<SimDevice> device;
        QString file;
        QJsonObject written;
    };
    bool readState(Entry& entry, SimDevice& device) const;
    bool writeState(const QString& file, const SimDevice& device, const QJsonObject& state) const;
    void scheduleWrite();

    QString m_folder;
    // Taken by attach and by a flush, on whichever thread.
    mutable std::mutex m_entriesMutex;
    QList<Entry> m_entries;
    // Counted under m_entriesMutex; told to waitForFilesWritten.
    int m_filesWritten = 0;
    mutable std::condition_variable m_written;
    // The store's writing thread; the context and the timer live on it (the
    // devices' threads post to the context).
    QThread m_thread;
    QObject m_context;
    QTimer m_timer;
    std::atomic<bool> m_pending{false};
};
