#include "PosixSharedMemory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PosixMapping : public SharedMemory::Mapping
{
public:
    PosixMapping(QByteArray name, void* address, int size, bool owner)
        : m_name(std::move(name)), m_address(static_cast<unsigned char*>(address)), m_size(size), m_owner(owner)
    {
    }
    ~PosixMapping() override
    {
        munmap(m_address, size_t(m_size));
        if (m_owner)
            shm_unlink(m_name.constData());
    }
    unsigned char* data() override { return m_address; }
    int size() const override { return m_size; }
    bool writable() const override { return m_owner; }

private:
    QByteArray m_name;
    unsigned char* m_address;
    int m_size;
    bool m_owner;
};

void setStatus(SharedMemory::Status* status, SharedMemory::Status value)
{
    if (status)
        *status = value;
}

} // namespace

QByteArray PosixSharedMemory::objectName(const QString& name)
{
    QByteArray object("/kbay.");
    for (const QChar c : name) {
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('{') || c == QLatin1Char('}')
            || c == QLatin1Char('-');
        object.append(kept ? char(c.unicode()) : '_');
    }
    return object;
}

std::unique_ptr<SharedMemory::Mapping> PosixSharedMemory::create(const QString& name, int size, Status* status)
{
    setStatus(status, Status::Failed);
    if (name.isEmpty() || size <= 0)
        return nullptr;
    const QByteArray object = objectName(name);
    const int fd = shm_open(object.constData(), O_RDWR | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        setStatus(status, errno == EEXIST ? Status::Exists : Status::Failed);
        return nullptr;
    }
    void* address = MAP_FAILED;
    if (ftruncate(fd, off_t(size)) == 0)
        address = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (address == MAP_FAILED) {
        shm_unlink(object.constData());
        return nullptr;
    }
    setStatus(status, Status::Ok);
    return std::make_unique<PosixMapping>(object, address, size, true);
}

std::unique_ptr<SharedMemory::Mapping> PosixSharedMemory::openReadOnly(const QString& name, Status* status)
{
    setStatus(status, Status::Failed);
    const QByteArray object = objectName(name);
    const int fd = shm_open(object.constData(), O_RDONLY, 0);
    if (fd < 0) {
        setStatus(status, errno == ENOENT ? Status::Missing : Status::Failed);
        return nullptr;
    }
    struct stat info = {};
    void* address = MAP_FAILED;
    if (fstat(fd, &info) == 0 && info.st_size > 0)
        address = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (address == MAP_FAILED)
        return nullptr;
    setStatus(status, Status::Ok);
    return std::make_unique<PosixMapping>(object, address, int(info.st_size), false);
}

std::unique_ptr<SharedMemory::Mapping> PosixSharedMemory::adopt(const QString& name, int size, Status* status)
{
    setStatus(status, Status::Failed);
    if (name.isEmpty() || size <= 0)
        return nullptr;
    const QByteArray object = objectName(name);
    const int fd = shm_open(object.constData(), O_RDWR, 0);
    if (fd < 0) {
        setStatus(status, errno == ENOENT ? Status::Missing : Status::Failed);
        return nullptr;
    }
    // The owner and size of the object that was opened, not of whatever the
    // name points at by now.
    struct stat info = {};
    if (fstat(fd, &info) != 0) {
        close(fd);
        return nullptr;
    }
    if (info.st_uid != geteuid()) {
        close(fd);
        setStatus(status, Status::Foreign);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode) || info.st_size != off_t(size)) {
        close(fd);
        setStatus(status, Status::OtherSize);
        return nullptr;
    }
    // As a created block: nobody but this user reads or writes it.
    void* address = MAP_FAILED;
    if (fchmod(fd, S_IRUSR | S_IWUSR) == 0)
        address = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (address == MAP_FAILED)
        return nullptr;
    setStatus(status, Status::Ok);
    return std::make_unique<PosixMapping>(object, address, size, true);
}
