/*
 * Keeps the flash state of attached devices in JSON files, one file name per device. Attaching
 * restores the state and sets an observer; a change then posts to the store's thread, where a
 * single-shot timer ends in flush(), which writes the devices whose state differs from what was
 * last written. The entry list and the file count are shared under one mutex, and an atomic flag
 * keeps a burst of changes down to one request. Destruction removes the observers, ends the thread
 * and flushes a last time.
 */
#include "SimMemoryStore.h"

#include "SimDevice.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtGlobal>

namespace {
const QString simFlashStateFormat = QStringLiteral("kbay-sim-flash");
} // namespace

SimMemoryStore::SimMemoryStore(const QString& folder) : m_folder(folder)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(WriteDelayMs);
    // With m_context as the receiver the flush runs on the thread that object lives on. A timer
    // may only be started and stopped from its own thread, which is why other threads reach it
    // through calls posted to m_context.
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { flush(); });
    m_thread.setObjectName(QStringLiteral("SimMemoryStore"));
    m_context.moveToThread(&m_thread);
    m_timer.moveToThread(&m_thread);
    m_thread.start();
}

SimMemoryStore::~SimMemoryStore()
{
    // Once the observer is gone no device thread calls into the store: a device
    // calls its observer with its pump lock held, which setFlashObserver takes.
    for (const Entry& entry : m_entries) {
        if (const std::shared_ptr<SimDevice> device = entry.device.lock())
            device->setFlashObserver(nullptr);
    }
    // A write waiting for its delay is done here, after the thread has ended.
    QMetaObject::invokeMethod(&m_context, [this] { m_timer.stop(); }, Qt::BlockingQueuedConnection);
    // The thread must have ended before the members living on it are destroyed.
    m_thread.quit();
    m_thread.wait();
    flush();
}

QString SimMemoryStore::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("kbay/sim"));
}

QString SimMemoryStore::fileOf(const SimDevice& device) const
{
    QString name = device.serialNumber();
    for (QChar& c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
        // "AB:12/3" becomes "AB_12_3". Serials such as "A:1" and "A/1" thus share a name, and the
        // serial check in readState() keeps one device from loading the other's state.
        if (!plain)
            c = QLatin1Char('_');
    }
    if (name.isEmpty())
        name = QStringLiteral("%1-%2").arg(device.vendorId(), 4, 16, QLatin1Char('0')).arg(device.productId(), 4, 16, QLatin1Char('0'));
    return QDir(m_folder).filePath(name + QStringLiteral(".json"));
}

bool SimMemoryStore::attach(const std::shared_ptr<SimDevice>& device, bool fresh)
{
    Entry entry;
    entry.device = device;
    entry.file = fileOf(*device);
    // Evaluated left to right: a fresh start never opens the file, and a missing file counts as
    // success.
    const bool restored = fresh || !QFile::exists(entry.file) || readState(entry, *device);
    {
        std::lock_guard<std::mutex> lock(m_entriesMutex);
        m_entries.append(entry);
    }
    // Set after the restore, so loading a state does not itself ask for a write, and after the
    // append, so the first flush finds the entry.
    device->setFlashObserver([this] { scheduleWrite(); });
    return restored;
}

bool SimMemoryStore::readState(Entry& entry, SimDevice& device) const
{
    QFile file(entry.file);
    const auto ignored = [&](const QString& reason) {
        // Info, not warning: the program's log file records info lines.
        qInfo("Simulator: the memory of %s in %s is ignored: %s", qPrintable(device.serialNumber()),
                 qPrintable(entry.file), qPrintable(reason));
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return ignored(file.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject())
        return ignored(QStringLiteral("no JSON object (%1)").arg(error.errorString()));
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != simFlashStateFormat
        || root.value(QStringLiteral("version")).toInt() != FormatVersion)
        return ignored(QStringLiteral("not a simulator state file of version %1").arg(FormatVersion));
    // The default of -1 keeps a missing id from being read as 0 and matching a device whose id is
    // 0.
    if (root.value(QStringLiteral("vid")).toInt(-1) != device.vendorId()
        || root.value(QStringLiteral("pid")).toInt(-1) != device.productId()
        || root.value(QStringLiteral("serial")).toString() != device.serialNumber())
        return ignored(QStringLiteral("the file belongs to another device"));
    const QJsonObject state = root.value(QStringLiteral("state")).toObject();
    if (!device.restoreFlash(state))
        return ignored(QStringLiteral("the device does not understand the stored state"));
    // This is the baseline flush() compares with. It stays empty when the file was skipped or
    // ignored, so the next flush replaces that file with the device's present state.
    entry.written = state;
    return true;
}

bool SimMemoryStore::writeState(const QString& fileName, const SimDevice& device, const QJsonObject& state) const
{
    if (!QDir().mkpath(m_folder)) {
        qCritical("Simulator: cannot make the folder %s for the devices' memory", qPrintable(m_folder));
        return false;
    }
    const QJsonObject root{
        {QStringLiteral("format"), simFlashStateFormat},
        {QStringLiteral("version"), FormatVersion},
        {QStringLiteral("vid"), int(device.vendorId())},
        {QStringLiteral("pid"), int(device.productId())},
        {QStringLiteral("serial"), device.serialNumber()},
        {QStringLiteral("state"), state},
    };
    QSaveFile file(fileName);
    // The old file is replaced only by a successful commit(), so a failure before it leaves the
    // earlier state in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0
        || !file.commit()) {
        qCritical("Simulator: cannot write the memory of %s to %s: %s", qPrintable(device.serialNumber()),
                 qPrintable(fileName), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

void SimMemoryStore::flush()
{
    {
        std::lock_guard<std::mutex> lock(m_entriesMutex);
        // Cleared before the states are read: a change that comes in during the flush then
        // schedules another one instead of being lost.
        m_pending = false;
        for (Entry& entry : m_entries) {
            const std::shared_ptr<SimDevice> device = entry.device.lock();
            if (!device)
                continue;
            const QJsonObject state = device->flashState();
            if (state == entry.written)
                continue;
            if (writeState(entry.file, *device, state)) {
                // Updated only after a successful write, so a failed one is tried again at the
                // next flush.
                entry.written = state;
                ++m_filesWritten;
            }
        }
    }
    m_written.notify_all();
}

int SimMemoryStore::filesWritten() const
{
    std::lock_guard<std::mutex> lock(m_entriesMutex);
    return m_filesWritten;
}

bool SimMemoryStore::waitForFilesWritten(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_entriesMutex);
    // The count runs from the store's creation, not from this call, so a number already reached
    // returns true at once.
    return m_written.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_filesWritten >= count; });
}

void SimMemoryStore::scheduleWrite()
{
    if (m_pending.exchange(true))
        return;
    QMetaObject::invokeMethod(&m_context, [this] {
        // A running timer is not restarted, so the delay counts from the first change: changes at
        // 0, 300 and 450 ms are written together at 500 ms.
        if (!m_timer.isActive())
            m_timer.start();
    }, Qt::QueuedConnection);
}
