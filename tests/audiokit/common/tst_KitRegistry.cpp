// The kit's registry functions over the fake registry: every failure raises the
// message the kit's callers show, the readers accept only their own type, the
// script export writes its lines, keys the system protects open up only after
// ownership and access were taken; and the text helpers.

#include "FakeRegistry.h"
#include "KitRegistry.h"
#include "LinuxRegistry.h"
#include "KitText.h"
#include "RegistryException.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

const QString Kit = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\VuqSoundKit");

QString raised(const std::function<void()>& call)
{
    try {
        call();
    } catch (const RegistryException& error) {
        return error.message();
    }
    return QStringLiteral("(nothing raised)");
}

QByteArray utf16(const QString& text, bool withNul)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    if (withNul)
        bytes.append(2, '\0');
    return bytes;
}

using RegistryCall = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(RegistryCall)

class tst_KitRegistry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failuresRaiseTheirMessage_data();
    void failuresRaiseTheirMessage();
    void storedFormsRead();
    void writersStoreTheirTypes();
    void keysAndListing();
    void protectedKeyOpensAfterOwnershipAndAccess();
    void exportWritesTheScript();
    void systemVersion();
    void linuxRegistryKeepsEveryType();
    void textHelpers();

private:
    FakeRegistry registry;
};

void tst_KitRegistry::init()
{
    registry = FakeRegistry();
    Registry::install(&registry);
    registry.setValue(Kit, QStringLiteral("InstallPath"), QStringLiteral("C:\\Kit"));
    registry.setValue(Kit, QStringLiteral("EnableAllDev"), 1u);
    registry.writeRawValue(Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\VuqSoundKit"),
                           QStringLiteral("Expand"), Registry::RegExpandSz, utf16(QStringLiteral("%TEMP%"), true),
                           Registry::View::Bits64);
}

void tst_KitRegistry::cleanup()
{
    Registry::install(nullptr);
}

void tst_KitRegistry::failuresRaiseTheirMessage_data()
{
    using Call = RegistryCall;
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("message");
    const QString missingKey = Kit + QStringLiteral("\\Missing");
    QTest::newRow("root name only") << Call([] { KitRegistry::hasRegKey(QStringLiteral("HKEY_LOCAL_MACHINE")); })
                                    << "Key HKEY_LOCAL_MACHINE has invalid format";
    QTest::newRow("abbreviated root") << Call([] { KitRegistry::readRegString(QStringLiteral("HKLM\\SOFTWARE"), "x"); })
                                      << "Unknown root key HKLM";
    QTest::newRow("value of a missing key")
        << Call([=] { KitRegistry::hasRegValue(missingKey, QStringLiteral("x")); })
        << "Error while opening registry key " + missingKey + ": The system cannot find the file specified.";
    QTest::newRow("missing value")
        << Call([] { KitRegistry::readRegDword(Kit, QStringLiteral("None")); })
        << "Error while reading registry value " + Kit + "\\None: The system cannot find the file specified.";
    QTest::newRow("expandable string is no string")
        << Call([] { KitRegistry::readRegString(Kit, QStringLiteral("Expand")); })
        << "Registry value " + Kit + "\\Expand has wrong type";
    QTest::newRow("string is no number") << Call([] { KitRegistry::readRegDword(Kit, QStringLiteral("InstallPath")); })
                                         << "Registry value " + Kit + "\\InstallPath has wrong type";
    QTest::newRow("refused write")
        << Call([this] {
               registry.refuseMachineWrites(true);
               KitRegistry::writeRegDword(Kit, QStringLiteral("EnableAllDev"), 0);
           })
        << "Error while writing to registry value " + Kit + "\\EnableAllDev: Access is denied.";
    QTest::newRow("delete of a missing value")
        << Call([] { KitRegistry::deleteRegValue(Kit, QStringLiteral("None")); })
        << "Error while deleting registry value " + Kit + "\\None: The system cannot find the file specified.";
    QTest::newRow("refused key")
        << Call([this] {
               registry.refuseMachineWrites(true);
               KitRegistry::createRegKey(Kit + QStringLiteral("\\New"));
           })
        << "Error while creating registry key " + Kit + "\\New: Access is denied.";
    QTest::newRow("key with sub keys") << Call([this] {
        registry.createKey(Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\VuqSoundKit\\Sub"),
                           Registry::View::Bits64);
        KitRegistry::deleteRegKey(Kit);
    }) << "Error while deleting registry key " + Kit + ": Access is denied.";
    QTest::newRow("info of a missing key")
        << Call([=] { KitRegistry::isRegKeyEmpty(missingKey); })
        << "Error while reading info for registry key " + missingKey + ": The system cannot find the file specified.";
    QTest::newRow("list of a missing key")
        << Call([=] { KitRegistry::listRegSubKeys(missingKey); })
        << "Error while opening registry key " + missingKey + ": The system cannot find the file specified.";
    QTest::newRow("sub key name too long") << Call([this] {
        registry.createKey(Registry::Root::LocalMachine, "SOFTWARE\\VuqSoundKit\\" + QString(256, 'k'),
                           Registry::View::Bits64);
        KitRegistry::listRegSubKeys(Kit);
    }) << "Error while enumerating sub keys of registry key " + Kit + ": More data is available.";
    QTest::newRow("access of a missing key")
        << Call([=] { KitRegistry::ensureRegKeyWritable(missingKey); })
        << "Error while getting security information for registry key " + missingKey
               + ": The system cannot find the file specified.";
    QTest::newRow("export to a folder that is not there") << Call([] {
        KitRegistry::exportRegValues(Kit, {}, QStringLiteral("/nonexistent/folder/kit.reg"));
    }) << "Error while opening file /nonexistent/folder/kit.reg for writing";
}

// Fault caught: a failure that passes silently or whose message names the
// wrong key, value or reason.
void tst_KitRegistry::failuresRaiseTheirMessage()
{
    QFETCH(RegistryCall, call);
    QFETCH(QString, message);
    QCOMPARE(raised(call), message);
}

// Fault caught: a string stored without its NUL losing a character, an empty
// value failing, a lower-case root naming another key, a copy past the
// caller's buffer.
void tst_KitRegistry::storedFormsRead()
{
    const QString sub = QStringLiteral("SOFTWARE\\VuqSoundKit");
    const auto raw = [&](const QString& name, quint32 type, const QByteArray& bytes) {
        registry.writeRawValue(Registry::Root::LocalMachine, sub, name, type, bytes, Registry::View::Bits64);
    };
    raw(QStringLiteral("NoNul"), Registry::RegSz, utf16(QStringLiteral("abc"), false));
    raw(QStringLiteral("Empty"), Registry::RegSz, QByteArray());
    raw(QStringLiteral("Word"), Registry::RegDword, QByteArray::fromHex("0102030405"));
    QCOMPARE(KitRegistry::readRegString(Kit, QStringLiteral("NoNul")), QStringLiteral("abc"));
    QCOMPARE(KitRegistry::readRegString(Kit, QStringLiteral("Empty")), QString());
    QCOMPARE(KitRegistry::readRegDword(Kit, QStringLiteral("Word")), 0x04030201u);
    QCOMPARE(KitRegistry::readRegString(QStringLiteral("hkey_local_machine\\SOFTWARE\\VuqSoundKit"),
                                        QStringLiteral("InstallPath")),
             QStringLiteral("C:\\Kit"));
    QByteArray block(32, '\x5A');
    KitRegistry::writeRegBinary(Kit, QStringLiteral("Block"), block.constData(), 32);
    unsigned char buffer[33] = {};
    buffer[32] = 0xEE;
    QCOMPARE(KitRegistry::readRegBinaryInto(Kit, QStringLiteral("Block"), buffer, 32), 32);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 32), block);
    QCOMPARE(int(buffer[32]), 0xEE);
    QCOMPARE(KitRegistry::readRegBinaryInto(Kit, QStringLiteral("Block"), buffer, 8), 8);
    QVERIFY(KitRegistry::hasRegValue(Kit, QStringLiteral("Block")));
    QVERIFY(!KitRegistry::hasRegValue(Kit, QStringLiteral("None")));
    QVERIFY(!KitRegistry::hasRegKey(Kit + QStringLiteral("\\Missing")));
}

// Fault caught: a list value stored with the wrong bytes, or a value of
// another type read back as the writer's.
void tst_KitRegistry::writersStoreTheirTypes()
{
    KitRegistry::writeRegMultiString(Kit, QStringLiteral("List"), QStringLiteral("a"));
    const Registry::Value list = registry.readValue(Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\VuqSoundKit"),
                                                    QStringLiteral("List"), Registry::View::Bits64);
    QCOMPARE(list.storedType, Registry::RegMultiSz);
    QCOMPARE(list.data.toStringList(), QStringList{QStringLiteral("a")});
    QCOMPARE(KitRegistry::multiStringBytes(list.data.toStringList()), QByteArray("a\0\0\0\0\0", 6));
    KitRegistry::writeRegString(Kit, QStringLiteral("Name"), QStringLiteral("TZ6"));
    KitRegistry::writeRegDword(Kit, QStringLiteral("Count"), 7);
    QCOMPARE(KitRegistry::readRegString(Kit, QStringLiteral("Name")), QStringLiteral("TZ6"));
    QCOMPARE(KitRegistry::readRegDword(Kit, QStringLiteral("Count")), 7u);
    QCOMPARE(raised([] { KitRegistry::readRegBinary(Kit, QStringLiteral("List")); }),
             "Registry value " + Kit + "\\List has wrong type");
    KitRegistry::deleteRegValue(Kit, QStringLiteral("Name"));
    QVERIFY(!KitRegistry::hasRegValue(Kit, QStringLiteral("Name")));
}

// Fault caught: an empty-key test that misses values, or a 255-character sub
// key refused.
void tst_KitRegistry::keysAndListing()
{
    const QString parent = Kit + QStringLiteral("\\Devices");
    KitRegistry::createRegKey(parent);
    QVERIFY(KitRegistry::isRegKeyEmpty(parent));
    QCOMPARE(KitRegistry::listRegSubKeys(parent), QStringList());
    const QString longName(255, QLatin1Char('n'));
    KitRegistry::createRegKey(parent + QLatin1Char('\\') + longName);
    QCOMPARE(KitRegistry::listRegSubKeys(parent), QStringList{longName});
    QVERIFY(!KitRegistry::isRegKeyEmpty(parent));
    KitRegistry::deleteRegKey(parent + QLatin1Char('\\') + longName);
    QVERIFY(KitRegistry::isRegKeyEmpty(parent));
    KitRegistry::writeRegDword(parent, QStringLiteral("v"), 1);
    QVERIFY(!KitRegistry::isRegKeyEmpty(parent));
}

// Fault caught: an installer that writes into a key the system protects
// before it owns it and may write it.
void tst_KitRegistry::protectedKeyOpensAfterOwnershipAndAccess()
{
    const QString endpoint = QStringLiteral(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\MMDevices\\Audio\\Render\\{e1}");
    registry.protectKey(Registry::Root::LocalMachine, endpoint.mid(19));
    QCOMPARE(raised([&] { KitRegistry::createRegKey(endpoint + QStringLiteral("\\FxProperties")); }),
             "Error while creating registry key " + endpoint + "\\FxProperties: Access is denied.");
    KitRegistry::takeRegKeyOwnership(endpoint);
    QCOMPARE(registry.keyOwner(Registry::Root::LocalMachine, endpoint.mid(19), Registry::View::Bits64),
             QStringLiteral("Administrators"));
    QCOMPARE(raised([&] { KitRegistry::createRegKey(endpoint + QStringLiteral("\\FxProperties")); }),
             "Error while creating registry key " + endpoint + "\\FxProperties: Access is denied.");
    KitRegistry::ensureRegKeyWritable(endpoint);
    KitRegistry::createRegKey(endpoint + QStringLiteral("\\FxProperties"));
    QVERIFY(KitRegistry::hasRegKey(endpoint + QStringLiteral("\\FxProperties")));
}

// Fault caught: a script the registry editor cannot import (header, blank
// line, key line, one line per value, final line).
void tst_KitRegistry::exportWritesTheScript()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kit.reg"));
    KitRegistry::writeRegString(Kit, QStringLiteral("UIAppName"), QStringLiteral("kbay"));
    KitRegistry::exportRegValues(Kit, {QStringLiteral("InstallPath"), QStringLiteral("UIAppName")}, file);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(written.readAll()),
             "Windows Registry Editor Version 5.00\n\n[" + Kit + "]\n\"InstallPath\"=\"C:\\Kit\"\n"
             "\"UIAppName\"=\"kbay\"\n\n");
    written.close();
    KitRegistry::exportRegValues(Kit, {}, file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(written.readAll()), "Windows Registry Editor Version 5.00\n\n[" + Kit + "]\n\n");
    written.close();
    // A value that cannot be read leaves the earlier script as it was.
    QVERIFY(!raised([&] { KitRegistry::exportRegValues(Kit, {QStringLiteral("EnableAllDev")}, file); }).isEmpty());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(written.readAll()), "Windows Registry Editor Version 5.00\n\n[" + Kit + "]\n\n");
}

// Fault caught: the version test comparing the minor number alone, or a
// version that cannot be read taken for a new one.
void tst_KitRegistry::systemVersion()
{
    QVERIFY(KitRegistry::isWindowsAtLeast(6, 3));
    registry.setSystemVersion(6u << 16 | 2u);
    QVERIFY(!KitRegistry::isWindowsAtLeast(6, 3));
    QVERIFY(KitRegistry::isWindowsAtLeast(6, 2));
    registry.setSystemVersion(0);
    QVERIFY(!KitRegistry::isWindowsAtLeast(6, 3));
    QCOMPARE(KitRegistry::guidToString(QUuid(QStringLiteral("{5cdf2c82-841e-4546-9722-0cf74078229a}"))),
             QStringLiteral("{5CDF2C82-841E-4546-9722-0CF74078229A}"));
}

// Fault caught: a list or a value of another type lost or changed in the
// registry file of this system.
void tst_KitRegistry::linuxRegistryKeepsEveryType()
{
    QTemporaryDir dir;
    LinuxRegistry file(dir.filePath(QStringLiteral("registry.ini")));
    Registry::install(&file);
    KitRegistry::createRegKey(Kit);
    KitRegistry::writeRegMultiString(Kit, QStringLiteral("List"), QStringLiteral("Render"));
    file.writeRawValue(Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\VuqSoundKit"), QStringLiteral("Path"),
                       Registry::RegExpandSz, utf16(QStringLiteral("%TEMP%"), true), Registry::View::Bits64);
    const Registry::Value list = file.readValue(Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\VuqSoundKit"),
                                                QStringLiteral("List"), Registry::View::Bits64);
    QCOMPARE(list.storedType, Registry::RegMultiSz);
    QCOMPARE(list.data.toStringList(), QStringList{QStringLiteral("Render")});
    const Registry::Value raw = file.readValue(Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\VuqSoundKit"),
                                               QStringLiteral("Path"), Registry::View::Bits64);
    QCOMPARE(raw.storedType, Registry::RegExpandSz);
    QCOMPARE(raw.data.toByteArray(), utf16(QStringLiteral("%TEMP%"), true));
    QCOMPARE(raised([] { KitRegistry::readRegString(Kit, QStringLiteral("Path")); }),
             "Registry value " + Kit + "\\Path has wrong type");
    // The file is the user's own: ownership and access change nothing and fail
    // nothing.
    KitRegistry::takeRegKeyOwnership(Kit);
    KitRegistry::ensureRegKeyWritable(Kit);
    QVERIFY(KitRegistry::isWindowsAtLeast(10, 0));
    Registry::install(&registry);
}

// Fault caught: a file name keeping a character the file system refuses, or
// an unknown error code given a made-up text.
void tst_KitRegistry::textHelpers()
{
    QCOMPARE(KitText::toSafeFileName(QStringLiteral("USB Audio: L/R?")), QStringLiteral("USB Audio_ L_R_"));
    QCOMPARE(KitText::toSafeFileName(QStringLiteral("<>\"\\|*")), QStringLiteral("______"));
    QCOMPARE(KitText::systemErrorText(5), QStringLiteral("Access is denied."));
    QCOMPARE(KitText::systemErrorText(987654), QString());
    QCOMPARE(KitText::formatWString(L"%ls=%d", L"volume", 55), QStringLiteral("volume=55"));
    QCOMPARE(KitText::formatWString(L"%ls", L""), QString());
    QCOMPARE(KitText::toUpperCopy(QStringLiteral("hkey_users")), QStringLiteral("HKEY_USERS"));
    QCOMPARE(KitText::toLowerCopy(QStringLiteral("&MI_03")), QStringLiteral("&mi_03"));
}

KBAY_TEST_GUILESS_MAIN(tst_KitRegistry)
#include "tst_KitRegistry.moc"
