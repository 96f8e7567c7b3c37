// The INI profile applied at device start: the file's example bytes, the value
// forms, the version gate, sections in any order compared with regard to case,
// the last line without a line end, the identifier prefix rule, the module
// name kept inside the system folder, the limits of lines, tokens and profile
// names, every allocation failure leaving nothing behind, and a bounded fuzz
// of the line reader and the value parser.
#include "CIniFile.h"
#include "DriverSettings.h"
#include "DriverTestDevice.h"
#include "KernelFiles.h"
#include "KernelPool.h"
#include "KernelRegistry.h"
#include "KernelTestScope.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
using DriverTestDevice::settingsPath;
const char* const deviceId = DriverTestDevice::firstHardwareId();

QByteArray lines(const QList<QByteArray>& text, bool lastLineEnd = true)
{
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i + 1 < text.size() || lastLineEnd)
            out += "\r\n";
    }
    return out;
}

QByteArray profileFile(int version, const QList<QByteArray>& body, const QByteArray& profileLine = QByteArray())
{
    QList<QByteArray> text{"[VERSION]", "Version = " + QByteArray::number(version), "[SOLVANE]",
        profileLine.isEmpty() ? QByteArray(deviceId) + " = HS1" : profileLine};
    return lines(text + body);
}

QByteArray hexOf(const KernelRegistry::Value& value)
{
    return QByteArray(reinterpret_cast<const char*>(value.data.data()), int(value.data.size())).toHex();
}

QByteArray storedHex(const char* subkey, const char* name)
{
    KernelRegistry::Value value;
    return KernelRegistry::value(settingsPath(subkey), name, &value) ? hexOf(value) : QByteArray("absent");
}

uint32_t storedVersion()
{
    KernelRegistry::Value value;
    if (!KernelRegistry::value(settingsPath(), "IniVersion", &value) || value.data.size() != 4)
        return 0;
    return value.data[0] | value.data[1] << 8 | value.data[2] << 16 | uint32_t(value.data[3]) << 24;
}

uint32_t tagOf(const QByteArray& name)
{
    return PoolTag(*reinterpret_cast<const char(*)[5]>(name.constData()));
}
} // namespace

class tst_IniProfile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_scope = std::make_unique<KernelTestScope>();
        DriverTestDevice::describe(m_device);
    }
    void cleanup() { QVERIFY2(KernelTestScope::end(m_scope), "the case left kernel state behind (see the warnings)"); }

    void exampleProfileBytes();
    void valueForms_data();
    void valueForms();
    void versionGatesTheProfile();
    void sectionOrderAndCase();
    void lastLineWithoutLineEnd();
    void identifierPrefixRule_data();
    void identifierPrefixRule();
    void moduleNameStaysInSystemFolder_data();
    void moduleNameStaysInSystemFolder();
    void overLongLinesAndNames();
    void allocationFailuresLeakNothing();
    void boundedFuzz();

private:
    std::unique_ptr<KernelTestScope> m_scope;
    KDeviceObject m_device;
};

// Catches a wrong byte order or width of the numbers, a string stored narrow
// or with a zero, or a subkey section written into "Settings" itself.
void tst_IniProfile::exampleProfileBytes()
{
    m_scope->writeSystemFile("ZORVI_TZ4.INI",
        profileFile(1, {"[HS1]", "Gain = 0x10, 300 ; comment", "[HS1:Unit03]", "Name = Front"}));
    CIniFile::ApplyAtDeviceStart(&m_device);
    KernelRegistry::Value gain;
    QVERIFY(KernelRegistry::value(settingsPath(), "Gain", &gain));
    QCOMPARE(hexOf(gain), QByteArray("102c010000"));
    QCOMPARE(gain.type, REG_BINARY);
    KernelRegistry::Value name;
    QVERIFY(KernelRegistry::value(settingsPath("Unit03"), "Name", &name));
    QCOMPARE(hexOf(name), QByteArray("460072006f006e007400"));
    QCOMPARE(name.type, REG_SZ);
    QCOMPARE(storedHex(nullptr, "Name"), QByteArray("absent"));
    QCOMPARE(storedVersion(), uint32_t(1));
}

void tst_IniProfile::valueForms_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("versionSection");
    QTest::addColumn<QByteArray>("expected"); // hex, or "skip"
    QTest::addColumn<uint32_t>("type");
    QTest::newRow("three-character hex is a number") << QByteArray("V = 0x5") << false << QByteArray("05000000") << REG_BINARY;
    QTest::newRow("two hex digits are a byte") << QByteArray("V = 0x05") << false << QByteArray("05") << REG_BINARY;
    QTest::newRow("leading zero is decimal") << QByteArray("V = 010") << false << QByteArray("0a000000") << REG_BINARY;
    QTest::newRow("comment after a number") << QByteArray("Mode = 1 ; comment") << false << QByteArray("01000000") << REG_BINARY;
    QTest::newRow("0x alone is zero") << QByteArray("V = 0x") << false << QByteArray("00000000") << REG_BINARY;
    QTest::newRow("full hex number") << QByteArray("V = 0xFFFFFFFF") << false << QByteArray("ffffffff") << REG_BINARY;
    QTest::newRow("non-hex second digit") << QByteArray("V = 0x1G") << false << QByteArray("01000000") << REG_BINARY;
    QTest::newRow("tabs and commas") << QByteArray("\tV\t=\t7,,8") << false << QByteArray("0700000008000000") << REG_BINARY;
    QTest::newRow("string") << QByteArray("Name = Front") << false << QByteArray("460072006f006e007400") << REG_SZ;
    QTest::newRow("last token a string") << QByteArray("M = 0x01 ab") << false << QByteArray("0161006200") << REG_SZ;
    QTest::newRow("last token a number") << QByteArray("M = ab 0x01") << false << QByteArray("6100620001") << REG_BINARY;
    QTest::newRow("comment line") << QByteArray("; Gain = 1") << false << QByteArray("skip") << 0u;
    QTest::newRow("blank line") << QByteArray("   ") << false << QByteArray("skip") << 0u;
    QTest::newRow("no values") << QByteArray("V = ; none") << false << QByteArray("skip") << 0u;
    QTest::newRow("no equals sign") << QByteArray("V 1") << false << QByteArray("skip") << 0u;
    QTest::newRow("79-character token") << "V = " + QByteArray(79, 'a') << false << QByteArray("6100").repeated(79) << REG_SZ;
    QTest::newRow("80-character token") << "V = " + QByteArray(80, 'a') << false << QByteArray("skip") << 0u;
    QTest::newRow("80-character name") << QByteArray(80, 'n') + " = 1" << false << QByteArray("skip") << 0u;
    QTest::newRow("1024 bytes") << "V =" + QByteArray(" 1").repeated(256) << false
                                << QByteArray::fromHex("01000000").repeated(256).toHex() << REG_BINARY;
    QTest::newRow("1028 bytes") << "V =" + QByteArray(" 1").repeated(257) << false << QByteArray("skip") << 0u;
    QTest::newRow("version number") << QByteArray("Version = 3 7") << true << QByteArray("0300000007000000") << REG_BINARY;
    QTest::newRow("version token over 19") << "Version = " + QByteArray(20, '1') << true << QByteArray("skip") << 0u;
}

// Catches a token form read the wrong way (a byte stored as four, a leading
// zero taken as octal), a comment or blank line written, a token or a line
// over its limit written cut rather than skipped.
void tst_IniProfile::valueForms()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, versionSection);
    QFETCH(QByteArray, expected);
    QFETCH(uint32_t, type);
    CIniFile::ValueLine value;
    const bool parsed = CIniFile::ParseValueLine(line.constData(), line.size(), versionSection, &value);
    QCOMPARE(parsed, expected != "skip");
    if (!parsed)
        return;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(value.data), int(value.size)).toHex(), expected);
    QCOMPARE(value.type, type);
}

// Catches a profile applied again at each start (it would undo the user's own
// changes), or a newer one not applied or its version not stored.
void tst_IniProfile::versionGatesTheProfile()
{
    KernelRegistry::setValue(settingsPath(), "IniVersion", REG_BINARY, {3, 0, 0, 0});
    m_scope->writeSystemFile("ZORVI_TZ4.INI", profileFile(3, {"[HS1]", "Gain = 0x10"}));
    CIniFile::ApplyAtDeviceStart(&m_device);
    QCOMPARE(storedHex(nullptr, "Gain"), QByteArray("absent"));
    QCOMPARE(storedVersion(), uint32_t(3));

    m_scope->writeSystemFile("ZORVI_TZ4.INI", profileFile(4, {"[HS1]", "Gain = 0x10"}));
    CIniFile::ApplyAtDeviceStart(&m_device);
    QCOMPARE(storedHex(nullptr, "Gain"), QByteArray("10"));
    QCOMPARE(storedVersion(), uint32_t(4));
}

// Catches a subkey section applied only after its main section, sections
// compared without regard to case, or a longer section name taken for the profile.
void tst_IniProfile::sectionOrderAndCase()
{
    m_scope->writeSystemFile("ZORVI_TZ4.INI", profileFile(2, {"[HS1:Unit03]", "Name = Rear", "[hs1]", "Lower = 1",
        "[HS10]", "Longer = 1", "[HS1]", "Gain = 0x20", "[Other]", "Foreign = 1", "[HS1]", "Again = 0x30"}));
    CIniFile::ApplyAtDeviceStart(&m_device);
    QCOMPARE(storedHex("Unit03", "Name"), QByteArray("5200650061007200"));
    QCOMPARE(storedHex(nullptr, "Gain"), QByteArray("20"));
    QCOMPARE(storedHex(nullptr, "Again"), QByteArray("30"));
    QCOMPARE(storedHex(nullptr, "Lower"), QByteArray("absent"));
    QCOMPARE(storedHex(nullptr, "Longer"), QByteArray("absent"));
    QCOMPARE(storedHex(nullptr, "Foreign"), QByteArray("absent"));
}

// Catches the last line lost when the file ends without a line end.
void tst_IniProfile::lastLineWithoutLineEnd()
{
    QByteArray file = profileFile(1, {"[HS1]", "First = 0x01"});
    file += "Last = 0x22";
    m_scope->writeSystemFile("ZORVI_TZ4.INI", file);
    CIniFile::ApplyAtDeviceStart(&m_device);
    QCOMPARE(storedHex(nullptr, "First"), QByteArray("01"));
    QCOMPARE(storedHex(nullptr, "Last"), QByteArray("22"));
}

void tst_IniProfile::identifierPrefixRule_data()
{
    QTest::addColumn<QByteArray>("profileLine");
    QTest::addColumn<QByteArray>("applied"); // the section whose value arrives, or empty
    QTest::newRow("exact") << QByteArray(deviceId) + " = HS1" << QByteArray("HS1");
    QTest::newRow("other case") << QByteArray(deviceId).toLower() + "=HS1\t; note" << QByteArray("HS1");
    QTest::newRow("shorter form") << QByteArray("USB\\VID_0D8C&PID_0012&MI_00 = HS1") << QByteArray();
    QTest::newRow("without interface") << QByteArray("USB\\VID_0D8C&PID_0012&REV_0100 = HS1") << QByteArray();
    QTest::newRow("longer identifier") << QByteArray(deviceId) + "&COL01 = HS1" << QByteArray("COL01");
    QTest::newRow("no profile name") << QByteArray(deviceId) + " = ;HS1" << QByteArray();
}

// Catches a shorter identifier taken for the device (another model's profile
// would be applied), and the name read from the wrong place of a longer line.
void tst_IniProfile::identifierPrefixRule()
{
    QFETCH(QByteArray, profileLine);
    QFETCH(QByteArray, applied);
    m_scope->writeSystemFile("ZORVI_TZ4.INI",
        profileFile(1, {"[HS1]", "FromHs1 = 0x01", "[COL01]", "FromCol01 = 0x02"}, profileLine));
    CIniFile::ApplyAtDeviceStart(&m_device);
    QCOMPARE(storedHex(nullptr, "FromHs1"), applied == "HS1" ? QByteArray("01") : QByteArray("absent"));
    QCOMPARE(storedHex(nullptr, "FromCol01"), applied == "COL01" ? QByteArray("02") : QByteArray("absent"));
    QCOMPARE(storedVersion(), applied.isEmpty() ? 0u : 1u);
}

void tst_IniProfile::moduleNameStaysInSystemFolder_data()
{
    QTest::addColumn<QString>("moduleName");
    QTest::addColumn<QString>("path");
    QTest::newRow("absent") << QString() << "\\SystemRoot\\ZORVI_TZ4.INI";
    QTest::newRow("bare name") << "OTHER.INI" << "\\SystemRoot\\OTHER.INI";
    QTest::newRow("parent step") << "..\\EVIL.INI" << "\\SystemRoot\\ZORVI_TZ4.INI";
    QTest::newRow("two dots in a name") << "A..INI" << "\\SystemRoot\\ZORVI_TZ4.INI";
    QTest::newRow("subfolder") << "inf\\X.INI" << "\\SystemRoot\\ZORVI_TZ4.INI";
    QTest::newRow("slash") << "inf/X.INI" << "\\SystemRoot\\ZORVI_TZ4.INI";
    QTest::newRow("drive") << "C:X.INI" << "\\SystemRoot\\ZORVI_TZ4.INI";
    QTest::newRow("fifty characters") << QString(46, 'N') + ".INI" << "\\SystemRoot\\" + QString(46, 'N') + ".INI";
}

// Catches a module name that leads the file open out of the system folder.
void tst_IniProfile::moduleNameStaysInSystemFolder()
{
    QFETCH(QString, moduleName);
    QFETCH(QString, path);
    if (!moduleName.isNull()) {
        const std::u16string wide = moduleName.toStdU16String();
        AccessSettingsKeyValue(&m_device, SettingsWrite, nullptr, "ModuleName", REG_SZ,
            const_cast<char16_t*>(wide.data()), uint32_t(wide.size() * 2));
    }
    CIniFile ini(&m_device);
    QCOMPARE(ini.IniOpen(), STATUS_SUCCESS);
    QCOMPARE(QString::fromStdU16String(ini.path()), path);
    QCOMPARE(QByteArray(ini.hardwareId()), QByteArray(deviceId));
}

// Catches a line over 4096 characters whose rest is read as a line of its own,
// an over-long header that does not end its section, and a profile name over
// 49 characters that is cut and matches a section.
void tst_IniProfile::overLongLinesAndNames()
{
    const QByteArray longLine = "Long = 0x01" + QByteArray(4100 - 11, ' ') + "Tail = 0x05";
    const QByteArray longHeader = "[HS1]" + QByteArray(4200, 'x');
    m_scope->writeSystemFile("ZORVI_TZ4.INI", profileFile(1, {"[HS1]", longLine, "Kept = 0x02", longHeader,
        "AfterHeader = 0x03", "[HS1]", "Back = 0x04"}));
    CIniFile::ApplyAtDeviceStart(&m_device);
    QCOMPARE(storedHex(nullptr, "Long"), QByteArray("absent"));
    QCOMPARE(storedHex(nullptr, "Tail"), QByteArray("absent"));
    QCOMPARE(storedHex(nullptr, "Kept"), QByteArray("02"));
    QCOMPARE(storedHex(nullptr, "AfterHeader"), QByteArray("absent"));
    QCOMPARE(storedHex(nullptr, "Back"), QByteArray("04"));

    for (int length : {49, 50}) {
        KernelRegistry::reset();
        const QByteArray name(length, 'P');
        m_scope->writeSystemFile("ZORVI_TZ4.INI", profileFile(1, {"[" + name.left(49) + "]", "Cut = 0x01",
            "[" + name + "]", "Whole = 0x02"}, QByteArray(deviceId) + " = " + name));
        CIniFile::ApplyAtDeviceStart(&m_device);
        QCOMPARE(storedHex(nullptr, "Cut"), length == 49 ? QByteArray("01") : QByteArray("absent"));
        QCOMPARE(storedHex(nullptr, "Whole"), length == 49 ? QByteArray("02") : QByteArray("absent"));
        QCOMPARE(storedVersion(), length == 49 ? 1u : 0u);
    }
}

// Catches an allocation failure at any tag that leaks a block, a key or the
// file, or that fails the device start; the line buffer's failure is
// STATUS_INSUFFICIENT_RESOURCES.
void tst_IniProfile::allocationFailuresLeakNothing()
{
    m_scope->writeSystemFile("ZORVI_TZ4.INI", profileFile(5, {"[HS1]", "Gain = 0x10", "[HS1:Unit03]", "Name = Front"}));
    KernelPool::resetCounts();
    CIniFile::ApplyAtDeviceStart(&m_device);
    const auto counts = KernelPool::allocationsByTag();
    for (const char* tag : {"PINI", " INI", "PcCr"})
        QVERIFY2(counts.count(tagOf(tag)), tag);
    for (const auto& entry : counts) {
        for (size_t nth = 1; nth <= entry.second; ++nth) {
            KernelRegistry::reset();
            KernelPool::resetCounts();
            KernelPool::failAllocation(entry.first, nth);
            CIniFile::ApplyAtDeviceStart(&m_device);
            const QByteArray where = QByteArray::fromStdString(KernelPool::tagName(entry.first)) + " #" + QByteArray::number(int(nth));
            QVERIFY2(KernelPool::liveBlocks() == 0, where);
            QVERIFY2(KernelRegistry::openHandles() == 0, where);
            QVERIFY2(KernelFiles::openFiles() == 0, where);
        }
    }
    for (size_t nth : {1, 2}) {
        KernelPool::failAllocation(tagOf(" INI"), nth);
        CIniFile ini(&m_device);
        QCOMPARE(ini.IniOpen(), STATUS_INSUFFICIENT_RESOURCES);
    }
    KernelPool::resetCounts();
}

// Catches a read or write outside the line, token or data buffers on odd
// input (the address sanitizer build reports it); the seed is printed so that
// a failing run can be repeated.
void tst_IniProfile::boundedFuzz()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("ini fuzz seed %u", seed);
    QRandomGenerator random(seed);
    const QByteArray alphabet("0123456789xXaFgG =,;\t[]:HS1\r\n");
    for (int round = 0; round < 60; ++round) {
        QByteArray body;
        const int length = random.bounded(6000);
        for (int i = 0; i < length; ++i)
            body += alphabet[random.bounded(alphabet.size())];
        if (random.bounded(2))
            body += QByteArray(random.bounded(5000), 'a');
        KernelRegistry::reset();
        m_scope->writeSystemFile("ZORVI_TZ4.INI", profileFile(round + 1, {"[HS1]"}) + body);
        CIniFile::ApplyAtDeviceStart(&m_device);

        CIniFile::ValueLine value;
        const int cut = body.isEmpty() ? 0 : random.bounded(body.size() + 1);
        if (CIniFile::ParseValueLine(body.constData(), cut, round % 2 == 0, &value)) {
            QVERIFY(value.size <= CIniFile::MaxData);
            QVERIFY(std::strlen(value.name) <= CIniFile::MaxProfileToken);
        }
    }
}

KBAY_TEST_MAIN(tst_IniProfile)
#include "tst_IniProfile.moc"
