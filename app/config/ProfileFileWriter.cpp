#include "ProfileFileWriter.h"

ProfileFileWriter::ProfileFileWriter(StoreFile store)
    : m_store(std::move(store))
{
}

ProfileFileWriter::~ProfileFileWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ProfileFileWriter::startThread()
{
    // Started with the first job: a run that saves nothing keeps no thread.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void ProfileFileWriter::write(const QString& path, const QJsonDocument& document)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto open = m_openWrites.constFind(path);
        if (open != m_openWrites.constEnd()) {
            m_jobs[open.value()].document = document;
        } else {
            m_openWrites.insert(path, m_jobs.size());
            m_jobs.append({path, QString(), document, nullptr});
        }
        startThread();
    }
    m_changed.notify_all();
}

void ProfileFileWriter::perform(const QString& path, const QString& folder, const QJsonDocument& result,
                                std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!work)
            work = [] {};
        m_jobs.append({path, folder, result, std::move(work)});
        m_openWrites.clear();
        startThread();
    }
    m_changed.notify_all();
}

bool ProfileFileWriter::touches(const Job& job, const QString& path)
{
    if (!job.path.isEmpty() && job.path == path)
        return true;
    return !job.folder.isEmpty() && path.startsWith(job.folder + QLatin1Char('/'));
}

bool ProfileFileWriter::waiting(const QString& path, QJsonDocument* document) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = m_jobs.size() - 1; i >= 0; --i) {
        if (touches(m_jobs.at(i), path)) {
            if (document)
                *document = m_jobs.at(i).document;
            return true;
        }
    }
    if (m_busy && touches(m_running, path)) {
        if (document)
            *document = m_running.document;
        return true;
    }
    return false;
}

void ProfileFileWriter::finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.isEmpty() && !m_busy; });
}

int ProfileFileWriter::stored() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stored;
}

void ProfileFileWriter::setBeforeStore(std::function<void(const QString& path)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_beforeStore = std::move(hook);
}

void ProfileFileWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_jobs.isEmpty(); });
        if (m_jobs.isEmpty())
            return; // stopping, nothing left to do
        m_running = m_jobs.takeFirst();
        m_busy = true;
        // The queue moved up by one; a write being done takes no later document.
        QHash<QString, int> open;
        for (auto it = m_openWrites.constBegin(); it != m_openWrites.constEnd(); ++it) {
            if (it.value() > 0)
                open.insert(it.key(), it.value() - 1);
        }
        m_openWrites = open;
        const std::function<void(const QString&)> beforeStore = m_beforeStore;
        lock.unlock();
        const bool isWrite = !m_running.work;
        if (isWrite && beforeStore)
            beforeStore(m_running.path);
        if (isWrite)
            m_store(m_running.path, m_running.document);
        else
            m_running.work();
        lock.lock();
        if (isWrite)
            ++m_stored;
        m_running = Job();
        m_busy = false;
        m_changed.notify_all();
    }
}
