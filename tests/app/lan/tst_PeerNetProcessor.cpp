#include "LanTestLog.h"
#include "LanTestServices.h"
#include "PeerNetPackage.h"
#include "PeerNetProcessor.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// Slots of every shape the convention knows, each noting that it ran and
// what it got.
class SignatureProcessor : public PeerNetProcessor
{
    Q_OBJECT

public:
    explicit SignatureProcessor(bool queuedInvocation = false)
        : PeerNetProcessor(queuedInvocation)
    {
    }

    QString lastSlot;
    QVariantMap lastMap;
    QByteArray lastBytes;
    QVariantMap lastAppend;
    QString lastFile;
    QPointer<PeerNetConnect> connectInSlot;
    QString fileToSend;

public slots:
    void foo(const QVariantMap& received, QVariantMap& send)
    {
        note("foo");
        lastMap = received;
        connectInSlot = currentThreadConnect();
        send.insert(QStringLiteral("got"), received.value(QStringLiteral("a")));
    }
    void bar(const QByteArray& data) { Q_UNUSED(data) note("bar"); }
    void baz(QVariantMap& send) { Q_UNUSED(send) note("baz"); }
    void over(const QByteArray& received)
    {
        note("over bytes");
        lastBytes = received;
    }
    void over(const QVariantMap& received)
    {
        Q_UNUSED(received)
        note("over map");
    }
    void none() { note("none"); }
    void all(const QByteArray& received, QByteArray& send, const QVariantMap& receivedAppend, QVariantMap& sendAppend)
    {
        note("all");
        lastBytes = received;
        lastAppend = receivedAppend;
        send = received + "!";
        sendAppend.insert(QStringLiteral("back"), true);
    }
    void fileIn(const QFileInfo& received)
    {
        note("fileIn");
        lastFile = received.filePath();
    }
    void fileOut(const QVariantMap& received, QFileInfo& send)
    {
        Q_UNUSED(received)
        note("fileOut");
        if (!fileToSend.isEmpty())
            send = QFileInfo(fileToSend);
    }
    void unnamedFirst(const QVariantMap&, QVariantMap& send) { Q_UNUSED(send) note("unnamedFirst"); }
    void fifth(const QVariantMap& received, QVariantMap& send, const QVariantMap& receivedAppend,
        QVariantMap& sendAppend, int extra)
    {
        Q_UNUSED(received) Q_UNUSED(send) Q_UNUSED(receivedAppend) Q_UNUSED(sendAppend) Q_UNUSED(extra)
        note("fifth");
    }
    void wrongName(const QVariantMap& received, QVariantMap& reply)
    {
        Q_UNUSED(received) Q_UNUSED(reply)
        note("wrongName");
    }
    void sendFirst(QVariantMap& send, const QVariantMap& received)
    {
        Q_UNUSED(received) Q_UNUSED(send)
        note("sendFirst");
    }

private:
    void note(const char* name) { lastSlot = QString::fromLatin1(name); }
};

// The same slots, invoked queued on the processor's own thread.
class QueuedSignatureProcessor : public SignatureProcessor
{
public:
    QueuedSignatureProcessor()
        : SignatureProcessor(true)
    {
    }
};

QSharedPointer<PeerNetPackage> processorRequest(const QString& action, const QByteArray& payload, qint32 randomFlag = 7,
    const QVariantMap& appendData = {})
{
    auto package = QSharedPointer<PeerNetPackage>::create();
    package->packageFlag = PeerNetPackage::DataTransport;
    package->randomFlag = randomFlag;
    package->metaDataMap.insert(QStringLiteral("targetActionFlag"), action);
    if (!appendData.isEmpty())
        package->metaDataMap.insert(QStringLiteral("appendData"), appendData);
    package->payloadData = payload;
    package->isCompletePackage = true;
    return package;
}

} // namespace

class tst_PeerNetProcessor : public QObject
{
    Q_OBJECT

private slots:
    // Which slots become actions, and what is logged for those that do not: a
    // key accepted at the wrong position, a parameter name not checked, an
    // overload taking the name twice or Qt's own slots turning into actions
    // would show here.
    void slotSignatures_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("isAction");
        QTest::addColumn<QString>("logged");
        QTest::newRow("map in, map out") << "foo" << true << "";
        QTest::newRow("received parameter named data")
            << "bar" << false << "PeerNetProcessor::availableSlots: Unknow argument: QByteArray:data";
        QTest::newRow("send at the first position")
            << "baz" << false << "PeerNetProcessor::availableSlots: Unknow argument: QVariantMap&:send";
        QTest::newRow("second overload") << "over" << true << "PeerNetProcessor::availableSlots: same name slot: \"over\"";
        QTest::newRow("no parameters") << "none" << true << "";
        QTest::newRow("all four positions") << "all" << true << "";
        QTest::newRow("file in") << "fileIn" << true << "";
        QTest::newRow("file out") << "fileOut" << true << "";
        QTest::newRow("unnamed parameter") << "unnamedFirst" << true << "";
        QTest::newRow("fifth parameter not examined") << "fifth" << true << "";
        QTest::newRow("send parameter named reply")
            << "wrongName" << false << "PeerNetProcessor::availableSlots: Unknow argument: QVariantMap&:reply";
        QTest::newRow("positions swapped")
            << "sendFirst" << false << "PeerNetProcessor::availableSlots: Unknow argument: QVariantMap&:send";
        QTest::newRow("Qt's deleteLater") << "deleteLater" << false << "";
        QTest::newRow("Qt's timer slot") << "_q_reregisterTimers" << false << "";
    }
    void slotSignatures()
    {
        QFETCH(QString, slot);
        QFETCH(bool, isAction);
        QFETCH(QString, logged);
        LanTestLog log;
        SignatureProcessor processor;
        const QSet<QString> actions = processor.availableSlots();
        QCOMPARE(actions.contains(slot), isAction);
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(logged));
        // The table is built once.
        const int lines = log.count(QStringLiteral("PeerNetProcessor::availableSlots"));
        QCOMPARE(processor.availableSlots(), actions);
        QCOMPARE(log.count(QStringLiteral("PeerNetProcessor::availableSlots")), lines);
    }

    // What a slot receives: a map parsed from the payload (empty for anything
    // but a JSON object or above 64 MiB), the bytes, the append data, and
    // the first overload only. A payload parsed whatever its size or a
    // non-object turned into a map would show here.
    void inputsReachTheSlot()
    {
        LanTestLog log;
        SignatureProcessor processor;
        processor.availableSlots();
        processor.setCallbackThreads({QThread::currentThread()});

        QVERIFY(processor.onPackageReceived({}, processorRequest("foo", "{\"a\":1}")));
        QCOMPARE(processor.lastSlot, QStringLiteral("foo"));
        QCOMPARE(processor.lastMap.value("a").toInt(), 1);
        // No connection: the reply has nowhere to go.
        QVERIFY(log.contains("PeerNetProcessor::availableSlots: connect is null"));

        for (const QByteArray& notAnObject : {QByteArray("[1,2]"), QByteArray("not json"), QByteArray()}) {
            processor.lastMap = {{"stale", 1}};
            QVERIFY(processor.onPackageReceived({}, processorRequest("foo", notAnObject)));
            QVERIFY2(processor.lastMap.isEmpty(), notAnObject.constData());
        }

        QByteArray huge = "{\"a\":\"";
        huge.append(QByteArray(int(PeerNetProcessor::mapPayloadMaximumBytes), 'x'));
        huge.append("\"}");
        processor.lastMap = {{"stale", 1}};
        QVERIFY(processor.onPackageReceived({}, processorRequest("foo", huge)));
        QVERIFY(processor.lastMap.isEmpty());
        QVERIFY(log.contains("is too large for a map"));
        huge.clear();

        QVERIFY(processor.onPackageReceived({}, processorRequest("over", "raw")));
        QCOMPARE(processor.lastSlot, QStringLiteral("over bytes"));
        QCOMPARE(processor.lastBytes, QByteArray("raw"));

        QVERIFY(processor.onPackageReceived({}, processorRequest("all", "bytes", 9, {{"k", "v"}})));
        QCOMPARE(processor.lastBytes, QByteArray("bytes"));
        QCOMPARE(processor.lastAppend.value("k").toString(), QStringLiteral("v"));

        auto file = processorRequest("fileIn", "");
        file->localFilePath = QStringLiteral("/stored/here.bin");
        QVERIFY(processor.onPackageReceived({}, file));
        QCOMPARE(processor.lastFile, QStringLiteral("/stored/here.bin"));

        // A slot whose first parameter is unnamed gets no arguments, so its
        // invocation fails; it is still an action.
        QVERIFY(processor.onPackageReceived({}, processorRequest("unnamedFirst", "{}")));
        QVERIFY(log.contains("PeerNetProcessor::availableSlots: invokeMethod slot error: unnamedFirst"));
    }

    // Packages that find no slot: an unknown action, Qt's own slots, a thread
    // no server or client named. A package served on the wrong thread would
    // let two slots share one connection entry.
    void refusedPackages()
    {
        LanTestLog log;
        SignatureProcessor processor;
        processor.availableSlots();
        processor.setCallbackThreads({QThread::currentThread()});
        QVERIFY(!processor.onPackageReceived({}, processorRequest("deleteLater", "")));
        QVERIFY(log.contains("PeerNetProcessor::onPackageReceived: expectation targetActionFlag: deleteLater"));
        QVERIFY(!processor.onPackageReceived({}, processorRequest("bar", "")));
        QVERIFY(processor.lastSlot.isEmpty());

        SignatureProcessor elsewhere;
        elsewhere.availableSlots();
        QVERIFY(!elsewhere.onPackageReceived({}, processorRequest("foo", "{}")));
        QVERIFY(log.contains("PeerNetProcessor::onPackageReceived: expectation thread:"));
        QVERIFY(elsewhere.lastSlot.isEmpty());
        QVERIFY(!elsewhere.currentThreadConnect());
        QVERIFY(log.contains("PeerNetProcessor::currentThreadConnect: expectation thread:"));
    }

    // Through a real server and client: the slot's map comes back as compact
    // JSON under the request's randomFlag, inside the slot the connection is
    // the requester's (its address and proven id), and no reply leaves for a
    // request numbered 0 or for a file slot that names no file.
    void repliesGoBackOnTheRequestsConnection()
    {
        LanTestLog log;
        SignatureProcessor processor;
        const auto server = LanTestServices::server();
        server->registerProcessor(&processor);
        QVERIFY(server->begin());
        const auto client = LanTestServices::client();
        QVERIFY(client->begin());

        QSharedPointer<PeerNetPackage> reply;
        const qint32 flag = client->waitForSendPayloadData(LanTestServices::host(), server->listeningPort(), "foo",
            "{\"a\":5}", {}, [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) {
                reply = package;
            },
            {});
        QVERIFY(flag >= 1 && flag <= 999999999);
        QVERIFY(reply);
        QCOMPARE(reply->randomFlag, flag);
        QCOMPARE(reply->payloadData, QByteArray("{\"got\":5}"));

        // A connection of the client stands for one that a request came on.
        const QPointer<PeerNetConnect> connect = client->getConnect(LanTestServices::host(), server->listeningPort());
        QVERIFY(connect);
        SignatureProcessor local;
        local.availableSlots();
        local.setCallbackThreads({QThread::currentThread()});
        QVERIFY(local.onPackageReceived(connect, processorRequest("foo", "{}", 0)));
        QVERIFY(log.contains("PeerNetProcessor::availableSlots: when the randomFlag is 0, the reply is not allowed"));
        QVERIFY(local.onPackageReceived(connect, processorRequest("fileOut", "{}", 11)));
        QCOMPARE(log.count("PeerNetProcessor::availableSlots: current fileinfo is not file:"), 1);
        QTemporaryDir folder;
        local.fileToSend = folder.path();
        QVERIFY(local.onPackageReceived(connect, processorRequest("fileOut", "{}", 12)));
        QVERIFY(log.contains("PeerNetProcessor::availableSlots: current fileinfo is not file: " + folder.path()));
    }

    // With queued invocation the slot runs later on the processor's own
    // thread, and a reply leaves at once with empty output values (a
    // reference parameter cannot travel in a queued call, so Qt refuses it and
    // the refusal is logged). A slot run on the delivering thread, or a
    // request left unanswered, would show here.
    void queuedInvocation()
    {
        LanTestLog log;
        QueuedSignatureProcessor queued;
        queued.availableSlots();
        queued.setCallbackThreads({QThread::currentThread()});
        auto file = processorRequest("fileIn", "");
        file->localFilePath = QStringLiteral("/queued/file.bin");
        QVERIFY(queued.onPackageReceived({}, file));
        QVERIFY(queued.lastFile.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(queued.lastFile, QStringLiteral("/queued/file.bin"), 60000);

        QVERIFY(queued.onPackageReceived({}, processorRequest("foo", "{\"a\":1}")));
        QVERIFY(log.contains("PeerNetProcessor::availableSlots: invokeMethod slot error: foo"));
        QVERIFY(log.contains("PeerNetProcessor::availableSlots: connect is null"));
    }

    // The four request checks and their messages: a check passing a missing,
    // zero, empty or unexpected value, or a message other than the one a
    // peer reads, would show here.
    void requestChecks_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QVariantMap>("received");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("message");
        const QVariantMap onlyA{{"a", 1}};
        QTest::newRow("keys: b missing") << "keys" << QStringList{"a", "b"} << onlyA << false << "error: b not contains";
        QTest::newRow("keys: all there") << "keys" << QStringList{"a"} << onlyA << true << "";
        QTest::newRow("keys: none asked") << "keys" << QStringList{} << QVariantMap{} << true << "";
        QTest::newRow("non-zero: a is 0") << "nonZero" << QStringList{"a"} << QVariantMap{{"a", 0}} << false
                                          << "error: a is 0";
        QTest::newRow("non-zero: missing") << "nonZero" << QStringList{"a", "z"} << onlyA << false << "error: z is 0";
        QTest::newRow("non-zero: text 7") << "nonZero" << QStringList{"a"} << QVariantMap{{"a", "7"}} << true << "";
        QTest::newRow("non-empty: empty text") << "nonEmpty" << QStringList{"s"} << QVariantMap{{"s", ""}} << false
                                               << "error: s is empty";
        QTest::newRow("non-empty: set") << "nonEmpty" << QStringList{"s"} << QVariantMap{{"s", "x"}} << true << "";
        QTest::newRow("one of: m is 3") << "oneOf" << QStringList{"m"} << QVariantMap{{"m", 3}} << false
                                        << "error: m not match, expected: 1/2";
        QTest::newRow("one of: m is 2") << "oneOf" << QStringList{"m"} << QVariantMap{{"m", 2}} << true << "";
        QTest::newRow("one of: m missing") << "oneOf" << QStringList{"m"} << onlyA << false << "error: m not contains";
        QTest::newRow("one of: m null") << "oneOf" << QStringList{"m"} << QVariantMap{{"m", QVariant()}} << false
                                        << "error: m is null";
    }
    void requestChecks()
    {
        QFETCH(QString, check);
        QFETCH(QStringList, keys);
        QFETCH(QVariantMap, received);
        QFETCH(bool, passes);
        QFETCH(QString, message);
        QVariantMap send;
        bool result = false;
        if (check == "keys")
            result = PeerNetProcessor::requireKeys(keys, received, send);
        else if (check == "nonZero")
            result = PeerNetProcessor::requireNonZero(keys, received, send);
        else if (check == "nonEmpty")
            result = PeerNetProcessor::requireNonEmpty(keys, received, send);
        else
            result = PeerNetProcessor::requireOneOf(keys.first(), {1, 2}, received, send);
        QCOMPARE(result, passes);
        if (passes) {
            QVERIFY(send.isEmpty());
            return;
        }
        QCOMPARE(send.value("succeed"), QVariant(false));
        QCOMPARE(send.value("message").toString(), message);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetProcessor)
#include "tst_PeerNetProcessor.moc"
