#pragma once

#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Writes JSON documents (the device profiles, the program's settings file) into
// their files on a thread of its own, so that a save costs the window neither the
// serialising nor the disk.
// Per file only the last document given is written: one given while an earlier
// one is being written follows it. The other file work of the profiles (a reset,
// a removal, reading a profile in) runs on the same thread in the order given,
// so it sees every write given before it and no write given after. Until a
// write or removal is done, `waiting` says what the file is going to hold. The
// window never waits for the thread; `finish` (the program's end) returns once
// everything given is done.
class ProfileFileWriter
{
public:
    // Stores one document into its file; false when it could not (logged there).
    using StoreFile = std::function<bool(const QString& path, const QJsonDocument& document)>;

    explicit ProfileFileWriter(StoreFile store);
    // Does what is still waiting, then ends the thread.
    ~ProfileFileWriter();
    ProfileFileWriter(const ProfileFileWriter&) = delete;
    ProfileFileWriter& operator=(const ProfileFileWriter&) = delete;

    void write(const QString& path, const QJsonDocument& document);
    // Runs `work` on the writer's thread after everything given before. Until it
    // has run, the file `path` and every file below `folder` (either may be
    // empty) count as holding `result`; a null result means no file.
    void perform(const QString& path, const QString& folder, const QJsonDocument& result,
                 std::function<void()> work);
    // What path is going to hold once the work given for it is done; false when
    // nothing for it waits (the file is as it stands). A null document: the file
    // is going to be removed.
    bool waiting(const QString& path, QJsonDocument* document = nullptr) const;
    void finish();
    // Documents stored so far, failed stores included.
    int stored() const;
    // Runs on the writer's thread before each document is stored, with its path;
    // a test holds the writer there as a slow disk would.
    void setBeforeStore(std::function<void(const QString& path)> hook);

private:
    struct Job
    {
        QString path;
        QString folder;
        QJsonDocument document; // written, or what the work leaves
        std::function<void()> work; // empty: a write of document into path
    };

    static bool touches(const Job& job, const QString& path);
    void startThread();
    void run();

    StoreFile m_store;
    std::function<void(const QString& path)> m_beforeStore;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QList<Job> m_jobs;
    // Writes still open for a later document of their file: none from before the
    // last other work, which must see them as they were given.
    QHash<QString, int> m_openWrites;
    Job m_running;
    bool m_busy = false;
    int m_stored = 0;
    bool m_stop = false;
    std::thread m_thread;
};
