#pragma once

#include <QHash>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Writes profile documents into their files on a thread of its own, so that a
// save of a large profile costs the window neither the serialising nor the disk.
// Per file only the last document given is written: one given while an earlier
// one is being written follows it. Until its document is on disk, `waiting`
// hands it to whoever reads that file. `finish` returns once everything given is
// written (the program's end, a profile about to be reset or removed).
class ProfileFileWriter
{
public:
    // Stores one document into its file; false when it could not (logged there).
    using StoreFile = std::function<bool(const QString& path, const QJsonDocument& document)>;

    explicit ProfileFileWriter(StoreFile store);
    // Writes what is still waiting, then ends the thread.
    ~ProfileFileWriter();
    ProfileFileWriter(const ProfileFileWriter&) = delete;
    ProfileFileWriter& operator=(const ProfileFileWriter&) = delete;

    void write(const QString& path, const QJsonDocument& document);
    // The document given for path and not yet on disk; false when none is.
    bool waiting(const QString& path, QJsonDocument* document = nullptr) const;
    void finish();
    // Documents stored so far, failed stores included.
    int stored() const;

private:
    void run();

    StoreFile m_store;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_order;
    QHash<QString, QJsonDocument> m_queued;
    QString m_writingPath;
    QJsonDocument m_writing;
    int m_stored = 0;
    bool m_stop = false;
    std::thread m_thread;
};
