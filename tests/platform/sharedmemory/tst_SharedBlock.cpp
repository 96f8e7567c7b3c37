// Named shared blocks: the size word, the clamped writes, exclusive creation,
// removal on close, a reader in a second process, and a block that exists
// already under the name (taken over when it is this user's, grown but never
// shrunk; refused when it is another user's), on the system's POSIX shared
// memory and on the fake.

#include "ChildProcess.h"
#include "FakeSharedMemory.h"
#include "PosixSharedMemory.h"
#include "SharedBlock.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>
#include <QtTest>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t NobodyUid = 65534;

// A block that no mapping holds, as a crashed kbay or another program leaves
// it: on the system made directly, by another user in a child process.
bool leaveSystemBlock(const QString& name, int size, bool foreign)
{
    const QByteArray object = PosixSharedMemory::objectName(name);
    const pid_t child = foreign ? fork() : 0;
    if (child < 0)
        return false;
    if (child == 0) {
        bool made = !foreign || setuid(NobodyUid) == 0;
        const int fd = made ? shm_open(object.constData(), O_RDWR | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH) : -1;
        made = fd >= 0 && ftruncate(fd, off_t(size)) == 0;
        if (fd >= 0)
            close(fd);
        if (foreign)
            _exit(made ? 0 : 1);
        return made;
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The owner and size of the system's block; false when there is none.
bool systemBlock(const QString& name, uid_t* owner, off_t* size)
{
    const int fd = shm_open(PosixSharedMemory::objectName(name).constData(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    struct stat info = {};
    const bool found = fstat(fd, &info) == 0;
    close(fd);
    *owner = info.st_uid;
    *size = info.st_size;
    return found;
}

} // namespace

class tst_SharedBlock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stores_data();
    void blockRules();
    void blockRules_data() { stores_data(); }
    void secondProcessReadsSizeWord();
    void existingBlock_data();
    void existingBlock();
};

void tst_SharedBlock::initTestCase()
{
    // Run as root, the test serves root: the kit's blocks are made for it.
    if (geteuid() == 0)
        qputenv("SUDO_UID", "0");
}

void tst_SharedBlock::stores_data()
{
    QTest::addColumn<bool>("posix");
    QTest::newRow("fake") << false;
    QTest::newRow("posix") << true;
}

// Fault caught: a block adopted from another creator, a write past the end, or
// a block left behind after close.
void tst_SharedBlock::blockRules()
{
    QFETCH(bool, posix);
    FakeSharedMemory fake;
    SharedMemory::install(posix ? nullptr : &fake);
    const QString name = QStringLiteral("Global\\{%1}").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    SharedMemory& memory = SharedMemory::current();
    {
        SharedBlock block;
        block.Create(64, name, false);
        QVERIFY(block.IsCreated());
        QCOMPARE(block.mappedSize(), 64);
        SharedMemory::Status status;
        auto reader = memory.openReadOnly(name, &status);
        QVERIFY(reader);
        QVERIFY(!reader->writable());
        const unsigned char* bytes = reader->data();
        QCOMPARE(int(bytes[0]) | int(bytes[1]) << 8, 60);
        const char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        block.Write(data, 58, 8); // clamped to the 60-byte data area
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes) + 62, 2), QByteArray("\x01\x02", 2));
        block.Write(data, -2, 2);
        QCOMPARE(int(bytes[62]), 1);
        block.Write(data, 60, 1); // outside: nothing
        // Creation stays exclusive; a second block of this user and size takes
        // the existing one over.
        QVERIFY(!memory.create(name, 64, &status));
        QCOMPARE(status, SharedMemory::Status::Exists);
        SharedBlock second;
        second.Create(64, name, true);
        QVERIFY(second.IsCreated());
    }
    SharedMemory::Status status;
    QVERIFY(!memory.openReadOnly(name, &status));
    QCOMPARE(status, SharedMemory::Status::Missing);
    SharedMemory::install(nullptr);
}

void tst_SharedBlock::secondProcessReadsSizeWord()
{
    const QString name = QStringLiteral("Global\\{%1}").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    SharedBlock block;
    block.Create(8188, name, false);
    QVERIFY(block.IsCreated());
    const int code = ChildProcess::exitCodeOf([&name] {
        PosixSharedMemory memory;
        SharedMemory::Status status;
        auto reader = memory.openReadOnly(name, &status);
        if (!reader)
            return 1;
        const unsigned char* b = reader->data();
        const quint32 size = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
        return size == 8184 ? 0 : 2;
    });
    QCOMPARE(code, 0);
}

void tst_SharedBlock::existingBlock_data()
{
    QTest::addColumn<bool>("posix");
    QTest::addColumn<int>("leftSize");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<bool>("taken");
    for (const bool posix : {true, false}) {
        const QByteArray kind = posix ? "posix: " : "fake: ";
        QTest::newRow(kind + "left by a crashed run") << posix << 8188 << false << true;
        QTest::newRow(kind + "this user's, smaller: grown") << posix << 100 << false << true;
        QTest::newRow(kind + "this user's, larger: never shrunk") << posix << 9000 << false << true;
        QTest::newRow(kind + "another user's") << posix << 8188 << true << false;
    }
}

// Fault caught: a block that a crashed kbay (or another program of the kit)
// left under the kit's name cuts every later run off from the kit (the
// creation fails and nothing is published), a larger block is cut short under
// its other user, or a block of another user is written into.
void tst_SharedBlock::existingBlock()
{
    QFETCH(bool, posix);
    QFETCH(int, leftSize);
    QFETCH(bool, foreign);
    QFETCH(bool, taken);
    if (posix && foreign && geteuid() != 0)
        QSKIP("a block of another user needs the rights to become that user");
    FakeSharedMemory fake;
    SharedMemory::install(posix ? nullptr : &fake);
    const auto restore = qScopeGuard([] { SharedMemory::install(nullptr); });
    const QString name = QStringLiteral("Global\\{%1}").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const auto removeLeft = qScopeGuard([&] { shm_unlink(PosixSharedMemory::objectName(name).constData()); });
    if (posix)
        QVERIFY(leaveSystemBlock(name, leftSize, foreign));
    else
        fake.leaveBlock(name, leftSize, foreign);

    if (!taken)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not used: it belongs to another user"));
    {
        SharedBlock block;
        block.Create(8188, name, false);
        QCOMPARE(block.IsCreated(), taken);
        const char packet[4] = {0x11, 0x22, 0x33, 0x44};
        block.Write(packet, 0, 4);
        SharedMemory::Status status;
        auto reader = SharedMemory::current().openReadOnly(name, &status);
        QVERIFY(reader);
        QCOMPARE(reader->size(), taken ? std::max(8188, leftSize) : leftSize);
        const unsigned char* bytes = reader->data();
        const QByteArray head(reinterpret_cast<const char*>(bytes), 8);
        // Taken over: the size word and the data as on a created block; refused:
        // the block as it was left, untouched.
        QCOMPARE(head, taken ? QByteArray::fromHex("f81f000011223344") : QByteArray(8, '\0'));
        if (posix && taken) {
            struct stat info = {};
            const int fd = shm_open(PosixSharedMemory::objectName(name).constData(), O_RDONLY, 0);
            QVERIFY(fd >= 0 && fstat(fd, &info) == 0);
            close(fd);
            QCOMPARE(int(info.st_mode & 0777), 0600);
        }
    }
    // A block taken over goes with its close; a refused one stays its owner's.
    if (posix) {
        uid_t owner = 0;
        off_t size = 0;
        QCOMPARE(systemBlock(name, &owner, &size), !taken);
        if (!taken) {
            QCOMPARE(owner, foreign ? NobodyUid : geteuid());
            QCOMPARE(int(size), leftSize);
        }
    } else {
        QCOMPARE(fake.exists(name), !taken);
    }
}

KBAY_TEST_GUILESS_MAIN(tst_SharedBlock)
#include "tst_SharedBlock.moc"
