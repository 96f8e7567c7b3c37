#include "ClipboardTestOwner.h"
#include "ClipboardTestTree.h"
#include "KOLEClipboardClient.h"
#include "KOLEClipboardMsgServer.h"
#include "LanTestTls.h"
#include "LineProgram.h"

#include "TestMain.h"

#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QUrl>

// Two PCs of a clipboard sharing as two endpoint programs, each on an X display
// of its own (xvfb-run), talking over the LAN library on 127.0.0.1 with
// different ports; what one copies is read through the other's real clipboard
// by another program there.
class tst_ClipboardEndpoints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void textAndFilesReachThePeersClipboard();
    void aScriptedPeersNamesStayInsideTheReceiveFolder();

private:
    // One endpoint program: its output lines as they come.
    struct Endpoint : LineProgram
    {
        QTemporaryDir cache;

        void start(quint16 msgPort, quint16 filePort, quint16 peerMsgPort, quint16 peerFilePort);
        bool waitFor(const QString& prefix, QString* line = nullptr, int from = 0);
        QByteArray probe(const QString& target);
        void stop() { LineProgram::stop(QStringLiteral("quit")); }
    };
};

void tst_ClipboardEndpoints::initTestCase()
{
    useOwnCacheFolder();
    PeerNetTls::install(LanTestTls::server());
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        QSKIP("needs xvfb-run");
}

void tst_ClipboardEndpoints::Endpoint::start(quint16 msgPort, quint16 filePort, quint16 peerMsgPort,
                                             quint16 peerFilePort)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    const QString identity = QDir(LanTestTls::schemes().folder.path()).filePath(QStringLiteral("server"));
    process.start(QStringLiteral("xvfb-run"),
                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 640x480x24"),
                   QStringLiteral(KBAY_CLIPBOARD_ENDPOINT), identity, QString::number(msgPort),
                   QString::number(filePort), QString::number(peerMsgPort), QString::number(peerFilePort),
                   QStringLiteral(KBAY_CLIPBOARD_PASTE_PROBE)});
}

bool tst_ClipboardEndpoints::Endpoint::waitFor(const QString& prefix, QString* line, int from)
{
    const QString found = waitForLine([&](const QString& l) { return l.startsWith(prefix); }, from);
    if (line && !found.isNull())
        *line = found;
    return !found.isNull();
}

QByteArray tst_ClipboardEndpoints::Endpoint::probe(const QString& target)
{
    const int from = lines.size();
    send(QStringLiteral("probe ") + target);
    QString line;
    if (!waitFor(QStringLiteral("probe "), &line, from))
        return {};
    return QByteArray::fromBase64(line.mid(6).toLatin1());
}

// A text copied on A is on B's clipboard and does not come back; a folder with
// two files and a 5 MiB file copied on A are pasted on B byte for byte into
// B's receive folder.
void tst_ClipboardEndpoints::textAndFilesReachThePeersClipboard()
{
    const quint16 aMsg = clipboardTestFreePort(), aFile = clipboardTestFreePort(), bMsg = clipboardTestFreePort(), bFile = clipboardTestFreePort();
    Endpoint a;
    Endpoint b;
    const auto stop = qScopeGuard([&] {
        a.stop();
        b.stop();
    });
    a.start(aMsg, aFile, bMsg, bFile);
    b.start(bMsg, bFile, aMsg, aFile);
    QVERIFY(a.waitFor(QStringLiteral("ready")));
    QVERIFY(b.waitFor(QStringLiteral("ready")));

    a.send(QStringLiteral("text shared words"));
    QVERIFY(b.waitFor(QStringLiteral("log [receive]")));
    QTRY_COMPARE_WITH_TIMEOUT(b.probe(QStringLiteral("text/plain")), QByteArray("shared words"), 60000);

    ClipboardTestTree tree;
    tree.folderWithTwoFiles(1000);
    QByteArray large(5 * 1024 * 1024, '\0');
    for (int i = 0; i < large.size(); ++i)
        large[i] = char((i * 13) >> 2);
    tree.write(QStringLiteral("large.bin"), large);
    a.send(QStringLiteral("files ") + tree.path("D") + QLatin1Char(' ') + tree.path("large.bin"));
    QVERIFY(b.waitFor(QStringLiteral("log [receive] files")));
    const QStringList uris =
        QString::fromUtf8(b.probe(QStringLiteral("text/uri-list"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(uris.size(), 2);
    const QString pastedD = QUrl(uris.at(0)).toLocalFile();
    QVERIFY2(pastedD.startsWith(b.cache.path()), qPrintable(pastedD));
    const QDir pasted(QFileInfo(pastedD).path());
    for (const QString& name : QStringList{"D/a.txt", "D/b.bin", "large.bin"}) {
        QFile original(tree.path(name));
        QFile copy(pasted.filePath(name));
        QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QVERIFY2(original.readAll() == copy.readAll(), qPrintable(name));
    }
    // B never sent A's text back, and A heard nothing from B.
    QCOMPARE(b.count(QStringLiteral("log [Send]")), 0);
    QCOMPARE(a.count(QStringLiteral("log [receive]")), 0);
}

// A peer that offers "../x", "/a/../../b" or a name with a newline gets nothing
// written outside the paste folder; its one honest file is pasted.
void tst_ClipboardEndpoints::aScriptedPeersNamesStayInsideTheReceiveFolder()
{
    const quint16 sMsg = clipboardTestFreePort(), sFile = clipboardTestFreePort(), cMsg = clipboardTestFreePort(), cFile = clipboardTestFreePort();
    ClipboardTestTree tree;
    tree.write(QStringLiteral("ok.txt"), "honest");
    KClipboardFiles offer = tree.copy({QStringLiteral("ok.txt")});
    for (const QString& name : {QStringLiteral("../x"), QStringLiteral("new\nline")}) {
        KFileInfo entry = offer.list.at(0);
        entry.fileName = name;
        offer.list.prepend(entry);
    }
    KFileInfo up = offer.list.last();
    up.relativePath = QStringLiteral("/a/../..");
    up.fileName = QStringLiteral("b");
    offer.list.prepend(up);

    // The scripted peer: a message server that serves the offer and a client
    // that sends its files from a thread of its own.
    KOLEClipboardEndpoints peer;
    peer.localIp = QStringLiteral("127.0.0.1");
    peer.localMsgPort = sMsg;
    peer.localFilePort = sFile;
    peer.remoteIp = QStringLiteral("127.0.0.1");
    peer.remoteMsgPort = cMsg;
    peer.remoteFilePort = cFile;
    ClipboardTestOwner scripted(peer, offer);
    QVERIFY(scripted.listening);
    Endpoint c;
    const auto stop = qScopeGuard([&] { c.stop(); });
    c.start(cMsg, cFile, sMsg, sFile);
    QVERIFY(c.waitFor(QStringLiteral("ready")));

    QVERIFY(scripted.client.sendFiles(offer));
    QVERIFY(c.waitFor(QStringLiteral("log [receive] files")));
    const QStringList uris =
        QString::fromUtf8(c.probe(QStringLiteral("text/uri-list"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(uris.size(), 1);
    QFile pasted(QUrl(uris.at(0)).toLocalFile());
    QVERIFY(pasted.open(QIODevice::ReadOnly));
    QCOMPARE(pasted.readAll(), QByteArray("honest"));
    QStringList everything;
    QDirIterator it(c.cache.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        everything << QFileInfo(it.next()).fileName();
    QVERIFY2(!everything.contains(QStringLiteral("x")) && !everything.contains(QStringLiteral("b")),
             qPrintable(everything.join(' ')));
    for (const QString& entry : everything)
        QVERIFY2(!entry.contains(QLatin1Char('\n')), qPrintable(entry));
}

KBAY_TEST_MAIN(tst_ClipboardEndpoints)
#include "tst_ClipboardEndpoints.moc"
