// The effects interface wrapper over the stand-in library: loading and
// resolving, the release of every returned block, endpoint identifiers byte for
// byte, the read rules, the unavailable operations and the result-code names.

#include "COvraSdkWrapper.h"
#include "StandInControl.h"

#include <QTemporaryDir>

namespace {
// All sixteen bytes differ, so any swap of their order shows. fromRfc4122 reads them big-endian:
// the first field becomes 0x00112233, while copying the same bytes into a little-endian GUID
// structure would give 0x33221100.
const QUuid First = QUuid::fromRfc4122(QByteArray::fromHex("00112233445566778899aabbccddeeff"));
const QUuid Second = QUuid::fromRfc4122(QByteArray::fromHex("f0e0d0c0b0a090807060504030201000"));
} // namespace

// The fixture is rebuilt for every test function and data row, so return codes, stored properties
// and call counts start afresh and call indexes count from 0 in each test.
class tst_COvraSdkWrapper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void errorNames_data();
    void errorNames();
    void libraryAbsent();
    void entryPointMissing();
    void initCodeKeepsInitialised();
    void endpointsByteIdentical();
    void endpointsOfAnotherType();
    void readRules();
    void emptyKeys();
    void listOfUnknownTypeSendsNothing();
    void settings();
    void unavailableAfterDeinitialize();

private:
    std::unique_ptr<StandInControl> control;
    std::unique_ptr<COvraSdkWrapper> wrapper;
};

void tst_COvraSdkWrapper::init()
{
    control = std::make_unique<StandInControl>(QStringLiteral(STANDIN_PATH));
    // Left uninitialised, because some tests must first set another path or a return code for
    // initialize() to meet.
    wrapper = std::make_unique<COvraSdkWrapper>();
    // The program's folder holds the library, as in an installation.
    QCOMPARE(QFileInfo(wrapper->libraryPath()).canonicalFilePath(), QFileInfo(STANDIN_PATH).canonicalFilePath());
}

void tst_COvraSdkWrapper::cleanup()
{
    // The destructor may still call into the library, so it has to run before the blocks are
    // checked. In a test that already reset the wrapper this does nothing.
    wrapper.reset();
    if (control)
        QVERIFY(control->allBlocksFreedOnce());
    control.reset();
}

void tst_COvraSdkWrapper::errorNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "OK";
    QTest::newRow("1") << 1 << "Unknown Error";
    // Code 2 lies among the named codes without a name of its own, so it takes the same numbered
    // form as 9.
    QTest::newRow("2") << 2 << "Error 2";
    QTest::newRow("3") << 3 << "Unsupported";
    QTest::newRow("4") << 4 << "Device Error";
    QTest::newRow("5") << 5 << "Parameter Error";
    QTest::newRow("6") << 6 << "Property Error";
    QTest::newRow("7") << 7 << "Event Error";
    QTest::newRow("9") << 9 << "Error 9";
}

void tst_COvraSdkWrapper::errorNames()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(COvraSdkWrapper::errorName(code), name);
}

// Fault caught: a call into a library that is not loaded.
void tst_COvraSdkWrapper::libraryAbsent()
{
    QTemporaryDir empty;
    wrapper->setLibraryPath(empty.filePath("SvOvraSDK.dll"));
    // The rest of the message is the loader's own text and varies with the system, so the pattern
    // covers the start alone. Announcing a message also makes the test fail if it never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to load SvOvraSDK.dll: "));
    QCOMPARE(wrapper->initialize(), 1);
    int error = 0;
    // The outputs start with old contents to show that a failed read clears them: the text becomes
    // empty, 7 becomes 0 and {1, 2} becomes an empty list.
    QString text = QStringLiteral("old");
    QVERIFY(!wrapper->getStringProperty(First, "DisplayName", text, &error));
    QCOMPARE(error, 1);
    QVERIFY(text.isEmpty());
    int value = 7;
    QVERIFY(!wrapper->getIntProperty(First, "NR_Enable", value, &error));
    QCOMPARE(value, 0);
    QVector<int> list{1, 2};
    QVERIFY(!wrapper->getIntArrayProperty(First, "k", list, &error));
    QVERIFY(list.isEmpty());
    QVERIFY(!wrapper->setIntProperty(First, "k", 1, &error));
    // The endpoint list follows a different rule: on failure it keeps its old entry.
    QList<QUuid> endpoints{First};
    QCOMPARE(wrapper->getAudioEndpoints(endpoints), 1);
    QCOMPARE(endpoints.size(), 1);
    // With no library loaded a release reports 0. The address is a local variable, so nothing may
    // try to free it.
    QCOMPARE(wrapper->freeData(2, 1, &value), 0);
    QCOMPARE(wrapper->deinitialize(), 1);
    QCOMPARE(control->count("gets") + control->count("sets"), 0);
}

void tst_COvraSdkWrapper::entryPointMissing()
{
    StandInControl partial(QStringLiteral(STANDIN_NOSTOP_PATH));
    wrapper->setLibraryPath(QStringLiteral(STANDIN_NOSTOP_PATH));
    QTest::ignoreMessage(QtWarningMsg, "Resolve failed: SvStopAudio");
    QCOMPARE(wrapper->initialize(), 1);
    // One missing entry point stops the whole start, so not even the init function is called.
    QCOMPARE(partial.count("SvOvraInit"), 0);
    int error = 0;
    QVERIFY(!wrapper->playAudio(First, "x", 1, true, &error)); // never resolved
    QCOMPARE(error, 1);
    wrapper.reset();
    // Init never ran, so the destructor must not call its counterpart.
    QCOMPARE(partial.count("SvOvraDeinit"), 0);
}

void tst_COvraSdkWrapper::initCodeKeepsInitialised()
{
    // Code 4 is handed back unchanged, yet the wrapper counts as initialised: the init call was
    // made, so the destructor still owes one deinit.
    control->setCode("SvOvraInit", 4);
    QCOMPARE(wrapper->initialize(), 4);
    wrapper.reset();
    QCOMPARE(control->count("SvOvraDeinit"), 1);
}

// Fault caught: identifiers turned into the usual GUID text order on the way.
void tst_COvraSdkWrapper::endpointsByteIdentical()
{
    QCOMPARE(wrapper->initialize(), 0);
    control->listEndpoints({First, Second});
    QList<QUuid> endpoints;
    QCOMPARE(wrapper->getAudioEndpoints(endpoints), 0);
    QCOMPARE(endpoints, (QList<QUuid>{First, Second}));
    // The name is stored under Second's bytes, so reading it through the returned identifier works
    // when all sixteen came through in order.
    control->setString(Second, "ControllerDisplayName", QStringLiteral("ZORVI TZ4"));
    QString name;
    int error = -1;
    QVERIFY(wrapper->getStringProperty(endpoints.at(1), "ControllerDisplayName", name, &error));
    QCOMPARE(error, 0);
    QCOMPARE(name, QStringLiteral("ZORVI TZ4"));
    QCOMPARE(control->getCall(0).endpoint, Second.toRfc4122());
    // One block for the endpoint list and one for the string.
    QCOMPARE(control->count("returned"), 2);
}

void tst_COvraSdkWrapper::endpointsOfAnotherType()
{
    QCOMPARE(wrapper->initialize(), 0);
    // The list arrives marked as integers. The wrapper warns, still returns the library's 0 and
    // leaves the caller's list alone, so a result of 0 does not prove that the list was refreshed.
    control->listEndpoints({First}, OvraSdk::TypeInt);
    QList<QUuid> endpoints{Second};
    QTest::ignoreMessage(QtWarningMsg, "Unexpected data type returned by SvGetAudioEndpoint: 2");
    QCOMPARE(wrapper->getAudioEndpoints(endpoints), 0);
    QCOMPARE(endpoints, QList<QUuid>{Second});
}

void tst_COvraSdkWrapper::readRules()
{
    QCOMPARE(wrapper->initialize(), 0);
    int error = 0;
    int value = 9;
    QVERIFY(!wrapper->getIntProperty(First, "missing", value, &error));
    QCOMPARE(error, 6);
    QCOMPARE(value, 0);
    control->setInt(First, "Enable_EQ_GFX", 3);
    QVERIFY(wrapper->getIntProperty(First, "Enable_EQ_GFX", value, &error));
    QCOMPARE(value, 3);
    // From here reads succeed without data. For a string that is a success with empty text; for
    // the three-integer value it is a failure that leaves the structure alone, which the 11 shows.
    control->answerEmpty("SvGetProperty");
    QString text = QStringLiteral("old");
    QVERIFY(wrapper->getStringProperty(First, "DisplayName", text, &error));
    QVERIFY(text.isEmpty());
    COvraSdkWrapper::Int3Value three;
    three.values[0] = 11;
    QVERIFY(!wrapper->getInt3Property(First, "k", three, &error));
    QCOMPARE(three.values[0], 11);
}

// Fault caught: an empty key sent as an empty text where the library expects
// none, or the reverse.
void tst_COvraSdkWrapper::emptyKeys()
{
    QCOMPARE(wrapper->initialize(), 0);
    int error = 0;
    int value = 0;
    // The plain integer calls turn an empty key into a null pointer, while the variant read and
    // the list write below pass a pointer that is not null. Code shared between them has to keep
    // this difference.
    wrapper->getIntProperty(First, QString(), value, &error);
    QVERIFY(control->getCall(0).keyNull);
    int type = 0;
    QVariantList values;
    wrapper->getVariantProperty(First, QString(), 0, &type, values);
    QVERIFY(!control->getCall(1).keyNull);
    wrapper->setIntProperty(First, QString(), 1, &error);
    QVERIFY(control->setCall(0).keyNull);
    QCOMPARE(wrapper->setListProperty(First, QString(), 2, {4, 5, 6}), 0);
    const StandInControl::SetCall list = control->setCall(1);
    QVERIFY(!list.keyNull);
    QCOMPARE(list.type, 2);
    QCOMPARE(list.count, 3);
    QCOMPARE(list.firstInt, 4);
}

// Fault caught: a count with a null block, which has the library read nowhere.
void tst_COvraSdkWrapper::listOfUnknownTypeSendsNothing()
{
    QCOMPARE(wrapper->initialize(), 0);
    // The 5 passed in is the type; the 5 returned is the code that errorName() calls Parameter
    // Error.
    QCOMPARE(wrapper->setListProperty(First, "k", 5, {1, 2, 3}), 5);
    QCOMPARE(control->count("sets"), 0);
}

void tst_COvraSdkWrapper::settings()
{
    QCOMPARE(wrapper->initialize(), 0);
    int error = -1;
    COvraSdkWrapper::LogSettings log;
    QVERIFY(wrapper->getLogSettings(log, &error));
    QCOMPARE(log.value1, 3);
    QCOMPARE(log.text, QStringLiteral("kit.log"));
    control->answerEmpty("count0");
    // 42 tells a kept field from a rewritten one: after the empty answer value1 keeps it, while
    // text is cleared and value2 is 0.
    log.value1 = 42;
    QVERIFY(wrapper->getLogSettings(log, &error));
    QCOMPARE(log.value1, 42);
    QVERIFY(log.text.isEmpty());
    QCOMPARE(log.value2, 0);
    COvraSdkWrapper::EventSettings events;
    QVERIFY(wrapper->getEventSettings(events, &error));
    QCOMPARE(events.value2, 8u);
    QVERIFY(wrapper->setLogSettings(log, &error));
    QVERIFY(wrapper->stopAudio(First, &error));
    // The two log reads and the event read each returned a block, so the empty answer has one to
    // free as well. The write and the stop returned none.
    QCOMPARE(control->count("returned"), 3);
}

void tst_COvraSdkWrapper::unavailableAfterDeinitialize()
{
    QCOMPARE(wrapper->initialize(), 0);
    QCOMPARE(wrapper->deinitialize(), 0);
    int error = 0;
    int value = 5;
    QVERIFY(!wrapper->getIntProperty(First, "NR_Enable", value, &error));
    QCOMPARE(error, 1);
    QCOMPARE(value, 0);
    QCOMPARE(control->count("gets"), 0);
    wrapper.reset();
    // The explicit deinitialize() made this one call, and the destructor must not repeat it.
    QCOMPARE(control->count("SvOvraDeinit"), 1);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included after it.
QTEST_GUILESS_MAIN(tst_COvraSdkWrapper)
#include "tst_COvraSdkWrapper.moc"
