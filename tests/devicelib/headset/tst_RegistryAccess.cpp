// The device library's registry functions on both stores: the in-memory fake
// and the Linux INI store. Paths, types, views and the quiet defaults.

#include "FakeRegistry.h"
#include "LinuxRegistry.h"
#include "RegistryAccess.h"
#include "TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Both paths share the same subkey and differ only in the root, which lets a test refuse machine
// writes while user writes go on working.
const QString Kit = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\VuqSoundKit");
const QString UserKit = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\VuqSoundKit");
} // namespace

// Checks the path parser by itself and then runs the same reads and writes against two stores.
// Those tests get their registry from WITH_STORE, which installs it for the library and, through a
// local guard, uninstalls it when the test returns, even after a failed check.
class tst_RegistryAccess : public QObject
{
    Q_OBJECT

private slots:
    void pathSplit_data();
    void pathSplit();
    void stores_data();
    void typedValues();
    // Qt Test looks up data by the test's name plus _data, so each store test needs its own
    // forwarder to the shared rows.
    void typedValues_data() { stores_data(); }
    void exactSizeBlock();
    void exactSizeBlock_data() { stores_data(); }
    void noViewFallBackOnWrongType();
    void noViewFallBackOnWrongType_data() { stores_data(); }
    void keys();
    void keys_data() { stores_data(); }
    void machineWritesRefused();

private:
    // Owns the store of the current row. The next row replaces it, which is why the library's
    // pointer to it is cleared at the end of each test.
    std::unique_ptr<Registry> m_registry;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_RegistryAccess::pathSplit_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("root");
    QTest::addColumn<QString>("subKey");
    using R = Registry::Root;
    QTest::newRow("machine kit key") << Kit << true << int(R::LocalMachine) << "SOFTWARE\\VuqSoundKit";
    // The backslash after the root is what makes the path valid; the subkey may be empty. Without
    // it, as in the bare root row, the path is refused.
    QTest::newRow("user root itself") << "HKEY_CURRENT_USER\\" << true << int(R::CurrentUser) << "";
    QTest::newRow("classes") << "HKEY_CLASSES_ROOT\\kbay" << true << int(R::ClassesRoot) << "kbay";
    QTest::newRow("users") << "HKEY_USERS\\.DEFAULT" << true << int(R::Users) << ".DEFAULT";
    QTest::newRow("config") << "HKEY_CURRENT_CONFIG\\System" << true << int(R::CurrentConfig) << "System";
    // Root and subkey are placeholders in the refused rows, as the test compares them only for
    // valid paths.
    QTest::newRow("bare root") << "HKEY_LOCAL_MACHINE" << false << 0 << "";
    // Root names are matched exactly: neither lower case nor the usual short form is accepted.
    QTest::newRow("lower case root") << "hkey_local_machine\\SOFTWARE" << false << 0 << "";
    QTest::newRow("short form") << "HKLM\\SOFTWARE" << false << 0 << "";
}

// Fault caught: a path that is no registry path reaching a root after all.
void tst_RegistryAccess::pathSplit()
{
    QFETCH(QString, path);
    QFETCH(bool, valid);
    QFETCH(int, root);
    QFETCH(QString, subKey);
    Registry::Root gotRoot = Registry::Root::Users;
    // A marker that no row expects as its subkey, so a refused path that still wrote to the output
    // is noticed.
    QString gotSubKey = QStringLiteral("untouched");
    QCOMPARE(RegistryAccess::splitRegistryPath(path, &gotRoot, &gotSubKey), valid);
    if (valid) {
        QCOMPARE(int(gotRoot), root);
        QCOMPARE(gotSubKey, subKey);
    } else {
        QCOMPARE(gotSubKey, QStringLiteral("untouched"));
        // The read and write functions have to refuse the same paths as the parser: a read gives
        // the default 0, a write returns false.
        QCOMPARE(RegistryAccess::readDwordValue(path, "x"), 0u);
        QVERIFY(!RegistryAccess::writeBinaryBlock(path, "x", "a", 1));
    }
}

void tst_RegistryAccess::stores_data()
{
    QTest::addColumn<bool>("iniStore");
    // The row picks the store: false builds the in-memory one, true an INI file in a fresh
    // temporary directory.
    QTest::newRow("fake") << false;
    QTest::newRow("ini store") << true;
}

// Each store case builds its own registry, installed for the library.
#define WITH_STORE()                                                                           \
    QFETCH(bool, iniStore);                                                                       \
    m_dir = std::make_unique<QTemporaryDir>();                                                 \
    if (iniStore)                                                                                 \
        m_registry = std::make_unique<LinuxRegistry>(m_dir->filePath("registry.ini"));        \
    else                                                                                       \
        m_registry = std::make_unique<FakeRegistry>();                                         \
    Registry::install(m_registry.get());                                                       \
    struct Uninstall                                                                           \
    {                                                                                          \
        ~Uninstall() { Registry::install(nullptr); }                                           \
    } uninstall;

void tst_RegistryAccess::typedValues()
{
    WITH_STORE()
    RegistryAccess::writeStringValue(UserKit, "InstallPath", "/opt/kit");
    RegistryAccess::writeDwordValue(Kit, "vol_locked", 7);
    // The zero byte in front and the 0xFF would show a store that treats binary data as text and
    // cuts or re-encodes it.
    const QByteArray block = QByteArray::fromHex("00ff10");
    QVERIFY(RegistryAccess::writeBinaryBlock(Kit, "{block}", block.constData(), block.size()));
    // An empty value must still be stored as a value; valueExists below tells it apart from a
    // missing one.
    RegistryAccess::writeBinaryValue(Kit, "empty", QByteArray());
    QCOMPARE(RegistryAccess::readStringValue(UserKit, "InstallPath"), QStringLiteral("/opt/kit"));
    QCOMPARE(RegistryAccess::readDwordValue(Kit, "vol_locked"), 7u);
    QCOMPARE(RegistryAccess::readBinaryValue(Kit, "{block}"), block);
    // A value of any type exists, an empty binary one too.
    QVERIFY(RegistryAccess::valueExists(Kit, "empty"));
    QVERIFY(RegistryAccess::valueExists(Kit, "vol_locked"));
    QVERIFY(!RegistryAccess::valueExists(Kit, "missing"));
    // Wrong types and missing values read as the defaults.
    QCOMPARE(RegistryAccess::readDwordValue(UserKit, "InstallPath"), 0u);
    QCOMPARE(RegistryAccess::readDwordValue(Kit, "missing"), 0u);
    // The number 7 is not turned into the text "7": a type mismatch reads as an empty string.
    QCOMPARE(RegistryAccess::readStringValue(Kit, "vol_locked"), QString());
    RegistryAccess::deleteValue(Kit, "vol_locked");
    QVERIFY(!RegistryAccess::valueExists(Kit, "vol_locked"));
}

// Fault caught: a shorter value copied in part over the defaults.
void tst_RegistryAccess::exactSizeBlock()
{
    WITH_STORE()
    const QByteArray stored(31, '\x5A');
    // Stores 31 bytes, one fewer than the first read asks for.
    RegistryAccess::writeBinaryBlock(Kit, "{header}", stored.constData(), stored.size());
    QByteArray buffer(32, '\x01');
    // The size must match exactly. Asking for 32 fails and leaves all 32 bytes of 0x01 in place,
    // so a caller can fill the buffer with defaults before reading.
    QVERIFY(!RegistryAccess::readBinaryBlock(Kit, "{header}", buffer.data(), 32));
    QCOMPARE(buffer, QByteArray(32, '\x01'));
    // The same value reads well once the requested size is 31, so the refusal above came from the
    // size alone.
    QVERIFY(RegistryAccess::readBinaryBlock(Kit, "{header}", buffer.data(), 31));
    QCOMPARE(buffer.left(31), stored);
}

void tst_RegistryAccess::noViewFallBackOnWrongType()
{
    WITH_STORE()
    m_registry->writeValue(Registry::Root::LocalMachine, "SOFTWARE\\VuqSoundKit", "InstallPath",
                           Registry::Type::Dword, 5u, Registry::View::Bits64);
    // The same name now exists in both views, as a number in the 64-bit one and as a string in the
    // 32-bit one.
    m_registry->writeValue(Registry::Root::LocalMachine, "SOFTWARE\\VuqSoundKit", "InstallPath",
                           Registry::Type::String, "/narrow", Registry::View::Bits32);
    m_registry->writeValue(Registry::Root::LocalMachine, "SOFTWARE\\VuqSoundKit", "Other",
                           Registry::Type::String, "/only-narrow", Registry::View::Bits32);
    // The 64-bit view has the value, though of the wrong type, and that settles it: the result is
    // the empty default, not "/narrow".
    QCOMPARE(RegistryAccess::readStringValue(Kit, "InstallPath"), QString());
    // Here the 64-bit view has no such value at all, and only then is the 32-bit view asked.
    QCOMPARE(RegistryAccess::readStringValue(Kit, "Other"), QStringLiteral("/only-narrow"));
}

void tst_RegistryAccess::keys()
{
    WITH_STORE()
    QVERIFY(!RegistryAccess::keyExists(UserKit));
    QVERIFY(RegistryAccess::createKey(UserKit));
    QVERIFY(RegistryAccess::keyExists(UserKit));
    // Creates the missing Profiles level on the way to One.
    QVERIFY(RegistryAccess::createKey(UserKit + "\\Profiles\\One"));
    QVERIFY(RegistryAccess::createKey(UserKit + "\\Effects"));
    QStringList children = RegistryAccess::listSubKeys(UserKit);
    // Sorted because the order in which a store lists its keys is not part of the check.
    children.sort();
    // Only direct children are listed, so One below Profiles does not appear.
    QCOMPARE(children, (QStringList{"Effects", "Profiles"}));
    // Listing a missing key creates it.
    QVERIFY(RegistryAccess::listSubKeys(UserKit + "\\New").isEmpty());
    QVERIFY(RegistryAccess::keyExists(UserKit + "\\New"));
    RegistryAccess::deleteKeyTree(UserKit + "\\Profiles");
    // One goes together with its parent, while the key above Profiles stays.
    QVERIFY(!RegistryAccess::keyExists(UserKit + "\\Profiles\\One"));
    QVERIFY(RegistryAccess::keyExists(UserKit));
    // The tree is already gone, so the second deletion fails; it must report that as a warning
    // with an error number.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SHDeleteKeyW failed: \\d+$"));
    RegistryAccess::deleteKeyTree(UserKit + "\\Profiles");
}

// Fault caught: a refused write reported as done.
void tst_RegistryAccess::machineWritesRefused()
{
    FakeRegistry registry;
    // The refusal covers the machine root only, so the same block written under the user key still
    // succeeds.
    registry.refuseMachineWrites(true);
    Registry::install(&registry);
    const char data[4] = {1, 2, 3, 4};
    QVERIFY(!RegistryAccess::writeBinaryBlock(Kit, "{block}", data, 4));
    QVERIFY(!RegistryAccess::createKey(Kit));
    QVERIFY(RegistryAccess::writeBinaryBlock(UserKit, "{block}", data, 4));
    // Uses the user key, where writes work, so the failure can only come from the null data with a
    // length of 4.
    QVERIFY(!RegistryAccess::writeBinaryBlock(UserKit, "{block}", nullptr, 4));
    Registry::install(nullptr);
}

KBAY_TEST_GUILESS_MAIN(tst_RegistryAccess)
#include "tst_RegistryAccess.moc"
