// Named shared blocks: the size word, the clamped writes, exclusive creation,
// removal on close, and a reader in a second process, on the system's POSIX
// shared memory and on the fake.

#include "FakeSharedMemory.h"
#include "PosixSharedMemory.h"
#include "SharedBlock.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QUuid>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

class tst_SharedBlock : public QObject
{
    Q_OBJECT

private slots:
    void stores_data();
    void blockRules();
    void blockRules_data() { stores_data(); }
    void secondProcessReadsSizeWord();
};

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
        block.create(64, name, false);
        QVERIFY(block.isCreated());
        QCOMPARE(block.size(), 64);
        SharedMemory::Status status;
        auto reader = memory.openReadOnly(name, &status);
        QVERIFY(reader);
        QVERIFY(!reader->writable());
        const unsigned char* bytes = reader->data();
        QCOMPARE(int(bytes[0]) | int(bytes[1]) << 8, 60);
        const char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        block.write(data, 58, 8); // clamped to the 60-byte data area
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes) + 62, 2), QByteArray("\x01\x02", 2));
        block.write(data, -2, 2);
        QCOMPARE(int(bytes[62]), 1);
        block.write(data, 60, 1); // outside: nothing
        // A second creator is refused: the block is never adopted.
        SharedBlock second;
        second.create(64, name, true);
        QVERIFY(!second.isCreated());
        QVERIFY(!memory.create(name, 64, &status));
        QCOMPARE(status, SharedMemory::Status::Exists);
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
    block.create(8188, name, false);
    QVERIFY(block.isCreated());
    const pid_t child = fork();
    if (child == 0) {
        PosixSharedMemory memory;
        SharedMemory::Status status;
        auto reader = memory.openReadOnly(name, &status);
        int code = 1;
        if (reader) {
            const unsigned char* b = reader->data();
            const quint32 size = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
            code = size == 8184 ? 0 : 2;
        }
        reader.reset();
        _exit(code);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_SharedBlock)
#include "tst_SharedBlock.moc"
