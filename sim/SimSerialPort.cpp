#include "SimSerialPort.h"

#include "SerialPortManager.h"

#include <QMutexLocker>

#include <atomic>
#include <chrono>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// One pseudo-terminal pair with the pipe that wakes its reader. The reader thread
// alone closes the descriptors, as it leaves, so no descriptor is closed under a
// poll that still watches it.
struct SimSerialPort::Pair
{
    int master = -1;
    int slave = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    QString path;
    std::atomic<bool> closing{false};
    QMutex writeMutex;

    ~Pair()
    {
        for (int fd : {master, slave, wakeRead, wakeWrite}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
};

namespace {

QMutex& registryMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<SimSerialPort*>& registry()
{
    static QList<SimSerialPort*> ports;
    return ports;
}

} // namespace

SimSerialPort::SimSerialPort(quint16 vendorId, quint16 productId, Receiver receiver)
    : m_vendorId(vendorId)
    , m_productId(productId)
    , m_receiver(std::move(receiver))
{
    QMutexLocker lock(&registryMutex());
    if (registry().isEmpty())
        SerialPortManager::installPortLister(&SimSerialPort::pluggedPorts);
    registry().append(this);
}

SimSerialPort::~SimSerialPort()
{
    {
        QMutexLocker lock(&registryMutex());
        registry().removeAll(this);
        if (registry().isEmpty())
            SerialPortManager::installPortLister({});
    }
    unplug();
    joinFinished();
}

bool SimSerialPort::plugIn()
{
    // The readers of earlier pairs are joined only at the end: one may be
    // waiting in a receiver for a lock the caller holds.
    unplug();

    auto pair = std::make_shared<Pair>();
    char name[256] = {};
    if (::openpty(&pair->master, &pair->slave, name, nullptr, nullptr) != 0)
        return false;
    // The line discipline must neither echo nor translate: the boot loader's
    // frames are binary. The program's serial port sets the same when it opens.
    termios attributes {};
    if (::tcgetattr(pair->slave, &attributes) == 0) {
        ::cfmakeraw(&attributes);
        ::tcsetattr(pair->slave, TCSANOW, &attributes);
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0)
        return false;
    pair->wakeRead = wake[0];
    pair->wakeWrite = wake[1];
    ::fcntl(pair->master, F_SETFD, FD_CLOEXEC);
    ::fcntl(pair->slave, F_SETFD, FD_CLOEXEC);
    pair->path = QString::fromLocal8Bit(name);

    QMutexLocker lock(&m_mutex);
    m_pair = pair;
    m_reader = std::thread(&SimSerialPort::readLoop, this, pair);
    return true;
}

void SimSerialPort::unplug()
{
    QMutexLocker lock(&m_mutex);
    unplugLocked();
}

void SimSerialPort::unplugLocked()
{
    if (!m_pair)
        return;
    m_pair->closing = true;
    const char wake = 1;
    if (::write(m_pair->wakeWrite, &wake, 1) < 0) {
        // The pipe is only full when a wake is already pending.
    }
    m_pair.reset();
    if (m_reader.joinable())
        m_finished.append(std::make_shared<std::thread>(std::move(m_reader)));
}

bool SimSerialPort::isPlugged() const
{
    QMutexLocker lock(&m_mutex);
    return m_pair != nullptr;
}

QString SimSerialPort::portName() const
{
    QMutexLocker lock(&m_mutex);
    return m_pair ? m_pair->path : QString();
}

bool SimSerialPort::send(const QByteArray& bytes)
{
    std::shared_ptr<Pair> pair;
    {
        QMutexLocker lock(&m_mutex);
        pair = m_pair;
    }
    if (!pair)
        return false;
    QMutexLocker writeLock(&pair->writeMutex);
    if (pair->closing)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(pair->master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool SimSerialPort::waitUntilRead(int timeoutMs)
{
    std::shared_ptr<Pair> pair;
    {
        QMutexLocker lock(&m_mutex);
        pair = m_pair;
    }
    if (!pair)
        return false;
    // What the master wrote reaches the slave's input queue a moment later, so
    // an empty queue only counts once the bytes were seen there, or once they
    // had time to arrive (the program read them at once).
    using namespace std::chrono;
    const auto start = steady_clock::now();
    const auto deadline = start + milliseconds(timeoutMs);
    const auto arrival = start + milliseconds(ArrivalMs);
    bool seen = false;
    while (true) {
        int waiting = 0;
        {
            QMutexLocker writeLock(&pair->writeMutex);
            if (pair->closing || ::ioctl(pair->slave, TIOCINQ, &waiting) != 0)
                return false;
        }
        seen = seen || waiting > 0;
        const auto now = steady_clock::now();
        if (waiting == 0 && (seen || now >= arrival))
            return true;
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
}

void SimSerialPort::unplugOnceRead(int timeoutMs)
{
    std::shared_ptr<Pair> pair;
    {
        QMutexLocker lock(&m_mutex);
        pair = m_pair;
    }
    waitUntilRead(timeoutMs);
    QMutexLocker lock(&m_mutex);
    if (m_pair == pair)
        unplugLocked();
}

QList<SerialPortEntry> SimSerialPort::pluggedPorts()
{
    QList<SerialPortEntry> entries;
    QMutexLocker lock(&registryMutex());
    for (SimSerialPort* port : registry()) {
        const QString name = port->portName();
        if (name.isEmpty())
            continue;
        SerialPortEntry entry;
        entry.portName = name;
        entry.hasIds = true;
        entry.vid = port->m_vendorId;
        entry.pid = port->m_productId;
        entries.append(entry);
    }
    return entries;
}

void SimSerialPort::readLoop(std::shared_ptr<Pair> pair)
{
    while (!pair->closing) {
        pollfd fds[2] = {{pair->master, POLLIN, 0}, {pair->wakeRead, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (pair->closing || (fds[1].revents & POLLIN))
            break;
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[4096];
        const ssize_t n = ::read(pair->master, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            // EIO while the program has the slave closed: the sim keeps its own
            // slave descriptor, so this does not happen before the pair closes.
            ::poll(nullptr, 0, 5);
            continue;
        }
        if (m_receiver && !pair->closing)
            m_receiver(QByteArray(buffer, int(n)));
    }
    // Closing the master hangs the terminal up: the program's next read of the
    // slave fails, and its serial port reports the error.
    QMutexLocker writeLock(&pair->writeMutex);
    ::close(pair->master);
    pair->master = -1;
    ::close(pair->slave);
    pair->slave = -1;
}

void SimSerialPort::joinFinished()
{
    QList<std::shared_ptr<std::thread>> finished;
    {
        QMutexLocker lock(&m_mutex);
        finished.swap(m_finished);
    }
    for (const auto& reader : finished) {
        if (reader->get_id() == std::this_thread::get_id()) {
            // Called from its own receiver (plugIn after a reset): it ends on
            // its own once the receiver returns.
            reader->detach();
            continue;
        }
        reader->join();
    }
}
