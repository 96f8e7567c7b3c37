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

void ProfileFileWriter::write(const QString& path, const QJsonDocument& document)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_queued.contains(path))
            m_order.append(path);
        m_queued.insert(path, document);
        // Started with the first save: a run that saves nothing keeps no thread.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_changed.notify_all();
}

bool ProfileFileWriter::waiting(const QString& path, QJsonDocument* document) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto queued = m_queued.constFind(path);
    if (queued != m_queued.constEnd()) {
        if (document)
            *document = queued.value();
        return true;
    }
    if (!m_writingPath.isEmpty() && m_writingPath == path) {
        if (document)
            *document = m_writing;
        return true;
    }
    return false;
}

void ProfileFileWriter::finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_order.isEmpty() && m_writingPath.isEmpty(); });
}

int ProfileFileWriter::stored() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stored;
}

void ProfileFileWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_order.isEmpty(); });
        if (m_order.isEmpty())
            return; // stopping, nothing left to write
        m_writingPath = m_order.takeFirst();
        m_writing = m_queued.take(m_writingPath);
        lock.unlock();
        m_store(m_writingPath, m_writing);
        lock.lock();
        ++m_stored;
        m_writingPath.clear();
        m_writing = QJsonDocument();
        m_changed.notify_all();
    }
}
