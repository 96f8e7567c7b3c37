/*
 * Maps named POSIX shared memory objects into the process. create makes a new object, openReadOnly
 * maps an existing one at its real size, and adopt takes over an existing one after checking its
 * owner and mode. Each closes its descriptor once mmap has been tried, as a mapping stays valid
 * without it. Mappings from create and adopt unlink the name when destroyed, while a read-only one
 * just unmaps. The status starts as Failed and becomes Ok only once the memory is mapped.
 */
#include "PosixSharedMemory.h"

#include "ServedUser.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PosixMapping : public SharedMemory::Mapping
{
public:
    PosixMapping(QByteArray name, void* address, int size, bool owner, const SharedMemory::Owner& info)
        : m_name(std::move(name)), m_address(static_cast<unsigned char*>(address)), m_size(size), m_owner(owner),
          m_info(info)
    {
    }
    ~PosixMapping() override
    {
        // The length must be the one given to mmap, so m_size is always the mapped size. Unlinking
        // then removes just the name: processes that have the object mapped keep its memory.
        munmap(m_address, size_t(m_size));
        if (m_owner)
            shm_unlink(m_name.constData());
    }
    unsigned char* data() override { return m_address; }
    int size() const override { return m_size; }
    bool writable() const override { return m_owner; }
    SharedMemory::Owner owner() const override { return m_info; }

private:
    QByteArray m_name;
    unsigned char* m_address;
    int m_size;
    bool m_owner;
    SharedMemory::Owner m_info;
};

void setStatus(SharedMemory::Status* status, SharedMemory::Status value)
{
    if (status)
        *status = value;
}

SharedMemory::Owner ownerOf(const struct stat& info)
{
    // The mask 07777 keeps the permission, set-id and sticky bits and drops the file type, which
    // S_ISREG reports apart.
    return SharedMemory::Owner{unsigned(info.st_uid), unsigned(info.st_mode & 07777), S_ISREG(info.st_mode)};
}

} // namespace

// Builds a name with a single leading slash, replacing each other character by "_": "Local\{AB-1}"
// becomes "/kbay.Local_{AB-1}". Names that differ only in replaced characters share one object.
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
    // O_EXCL makes the check and the creation one step, so of two processes creating the same name
    // only one succeeds.
    const int fd = shm_open(object.constData(), O_RDWR | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        setStatus(status, errno == EEXIST ? Status::Exists : Status::Failed);
        return nullptr;
    }
    // A root program that works for a user creates the user's object.
    unsigned served = 0;
    // A new object has length 0 and needs its size before it is mapped and touched. The added
    // bytes read as zero.
    bool made = ftruncate(fd, off_t(size)) == 0;
    // Done before fstat, so that the recorded owner is the served user. The group id -1 leaves the
    // group unchanged.
    if (made && ServedUser::id(&served) && served != geteuid())
        made = fchown(fd, uid_t(served), gid_t(-1)) == 0;
    struct stat info = {};
    void* address = MAP_FAILED;
    if (made && fstat(fd, &info) == 0)
        address = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (address == MAP_FAILED) {
        // Removes the object made above; left behind, it would make the next create answer Exists.
        shm_unlink(object.constData());
        return nullptr;
    }
    setStatus(status, Status::Ok);
    return std::make_unique<PosixMapping>(object, address, size, true, ownerOf(info));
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
    // The object's real size: the bytes behind a size word that claims more
    // are not there.
    struct stat info = {};
    void* address = MAP_FAILED;
    // An empty object cannot be mapped, and a size above 2147483647 does not fit the mapping's
    // int; both end as Failed.
    if (fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= off_t(INT32_MAX))
        address = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (address == MAP_FAILED)
        return nullptr;
    setStatus(status, Status::Ok);
    return std::make_unique<PosixMapping>(object, address, int(info.st_size), false, ownerOf(info));
}

std::unique_ptr<SharedMemory::Mapping> PosixSharedMemory::adopt(const QString& name, int size, Status* status)
{
    setStatus(status, Status::Failed);
    if (name.isEmpty() || size <= 0)
        return nullptr;
    const QByteArray object = objectName(name);
    // Without O_CREAT a missing object is reported, not made.
    const int fd = shm_open(object.constData(), O_RDWR, 0);
    if (fd < 0) {
        setStatus(status, errno == ENOENT ? Status::Missing : Status::Failed);
        return nullptr;
    }
    // The owner, mode and size of the object that was opened, not of whatever
    // the name points at by now.
    struct stat info = {};
    if (fstat(fd, &info) != 0) {
        close(fd);
        return nullptr;
    }
    // Comes before the resize and the mode change, so a refused object is left as it was.
    if (!ServedUser::mayUse(unsigned(info.st_uid), unsigned(info.st_mode & 07777), S_ISREG(info.st_mode))) {
        close(fd);
        // The object was refused, so this only picks the reason. If its owner is root, or would
        // pass with mode 0600, the status is Exposed; otherwise it is Foreign.
        const bool ownerAllowed = info.st_uid == 0 || ServedUser::mayUse(unsigned(info.st_uid), 0600, true);
        setStatus(status, ownerAllowed ? Status::Exposed : Status::Foreign);
        return nullptr;
    }
    // Never shrunk: a larger object keeps its end for whoever made it so.
    bool usable = info.st_size >= off_t(size) || ftruncate(fd, off_t(size)) == 0;
    // As a created block: nobody but its owner reads or writes it.
    if (usable && info.st_uid == geteuid() && (info.st_mode & 0777) != 0600)
        usable = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    void* address = MAP_FAILED;
    // Read again, because growing and fchmod may have changed the size and mode that the mapping
    // reports.
    if (usable && fstat(fd, &info) == 0)
        address = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    // Unlike in create, the object keeps its name on failure, as it was there before this call.
    if (address == MAP_FAILED)
        return nullptr;
    setStatus(status, Status::Ok);
    // The size is the requested one: an object of 8192 bytes adopted with 4096 gives a mapping of
    // 4096. The true makes this mapping unlink the name at its end.
    return std::make_unique<PosixMapping>(object, address, size, true, ownerOf(info));
}
