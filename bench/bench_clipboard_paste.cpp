// A file (256 MiB unless given) pasted through a receive slot of the clipboard
// sharing on 127.0.0.1, as a paste on the other PC fetches it: the slot's client
// asks the owner's message server, the owner sends the file over the LAN library
// (TLS) to the slot's file server, and the stream hands the bytes to the paste,
// which writes the pasted file. In the same run, each removed before the next:
// a plain TCP copy of the file, the file as one buffered libssl TLS 1.3 stream
// between two threads (bench/LoopbackTls.h), the file through two LAN
// connections over TLS and with "lanRequireTls" off (bench/LanPoolCopy.h), and
// the paste once more without TLS. bench_clipboard_paste [MiB] [folder] [rounds]
// makes the six in turn each round (5 rounds unless given), its first a
// different one each round, and prints the median of each kind's times and the
// three ratios with their goals: the LAN over TLS against the libssl stream
// (0.9) and against the LAN without TLS (0.8), and the paste against the LAN
// transfer over TLS (0.8). The plain copy is printed for reference.
// On an X display (xvfb-run) each round also pastes the file through the
// desktop's clipboard over TLS, as another application does (a requester on
// an X connection of its own asks for text/uri-list): the window's thread
// turns its loop meanwhile, and the longest time between two of its turns is
// printed against the 16 ms frame (goal <= 1).
#include "LoopbackCopy.h"
#include "LoopbackTls.h"
#include "LanPoolCopy.h"

#include "ClipboardTestOwner.h"

#include "FakeSystemClipboard.h"
#include "KClipboardDll4QtPrivate.h"
#include "KOLEClipboardDll4Qt.h"
#include "KOLEClipboardDll4QtPrivate.h"
#include "KOLEClipboardLanSlots.h"
#include "LanTestTls.h"
#include "MimeOleClipboard.h"
#include "OleFileMimeData.h"
#include "XcbSelectionRequester.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cstdio>

namespace {

// The URLs another program gets when it asks for text/uri-list, over an X
// connection of its own, and the seconds from its request to the answer; the
// longest time between two turns of this thread's loop meanwhile in `stallMs`.
QList<QUrl> askAsAnotherProgram(double* seconds, double* stallMs)
{
    using Answer = XcbSelectionRequester::Answer;
    XcbSelectionRequester requester;
    if (!requester.isConnected())
        return {};
    auto wait = [](std::future<Answer>& asked, double* longestMs) {
        // A timer keeps the loop turning; each turn is timed.
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.start(1);
        QElapsedTimer turn;
        turn.start();
        while (asked.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (longestMs)
                *longestMs = std::max(*longestMs, turn.nsecsElapsed() / 1e6);
            turn.restart();
        }
        return asked.get();
    };
    // The offer is there once it answers TARGETS.
    for (int look = 0; look < 100; ++look) {
        std::future<Answer> targets = requester.ask("TARGETS");
        if (wait(targets, nullptr).atoms.contains("text/uri-list"))
            break;
    }
    QElapsedTimer timer;
    timer.start();
    std::future<Answer> asked = requester.ask("text/uri-list");
    const Answer answer = wait(asked, stallMs);
    *seconds = timer.nsecsElapsed() / 1e9;
    QList<QUrl> urls;
    if (!answer.refused) {
        for (const QString& line : QString::fromUtf8(answer.bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            urls.append(QUrl(line));
    }
    return urls;
}

// Seconds from the paste's request to the pasted file written, or -1; the
// pasted file's path in `pasted`. `stallMs` null: the fake clipboard's mime
// data is read; else another program asks the desktop's clipboard and the
// longest turn of this thread's loop meanwhile goes there.
double clipboardPaste(const QString& source, QString* pasted, double* stallMs = nullptr)
{
    const QString local = QStringLiteral("127.0.0.1");
    const KClipboardFiles files =
        KClipboardDll4QtPrivate::collectClipboardFiles(QStringLiteral("file://") + source + QStringLiteral("\r\n"));
    KOLEClipboardEndpoints owner;
    owner.localIp = local;
    owner.localMsgPort = clipboardTestFreePort();
    owner.remoteIp = local;
    owner.remoteFilePort = clipboardTestFreePort();
    ClipboardTestOwner ownerSide(owner, files);
    if (!ownerSide.listening)
        return -1;

    FakeSystemClipboard clipboard;
    if (!stallMs)
        SystemClipboard::install(&clipboard);
    MimeOleClipboard oleClipboard;
    OleClipboard::install(&oleClipboard);
    KOLEClipboardEndpoints paster;
    paster.localIp = local;
    paster.localFilePort = owner.remoteFilePort;
    paster.remoteIp = local;
    paster.remoteMsgPort = owner.localMsgPort;
    KOLEClipboardLanSlots lanSlots;
    double seconds = -1;
    {
        KOLEClipboardDll4Qt facade(paster, &lanSlots);
        if (facade.setFilesFromPeer(files, local)) {
            QList<QUrl> urls;
            if (stallMs) {
                urls = askAsAnotherProgram(&seconds, stallMs);
            } else {
                QElapsedTimer timer;
                timer.start();
                urls = clipboard.mimeData()->urls();
                seconds = timer.nsecsElapsed() / 1e9;
            }
            if (urls.size() == 1)
                *pasted = urls.first().toLocalFile();
            else
                seconds = -1;
        }
        // Compared before the clipboard lets go of the pasted folder.
        if (seconds >= 0 && !sameContent(source, *pasted))
            seconds = -1;
        SystemClipboard::current().clear();
        // A selection owner's thread frees the offer and its folder.
        QElapsedTimer freeing;
        freeing.start();
        while (facade.fileClipboard()->slotInUse(0) && freeing.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    OleClipboard::install(nullptr);
    SystemClipboard::install(nullptr);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the desktop's paste is left out.
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const qint64 size = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 256) * mib;
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : 5;
    QTemporaryDir folder(argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).filePath("bench-clipboard-XXXXXX")
                                  : QDir::temp().filePath("bench-clipboard-XXXXXX"));
    if (!folder.isValid() || size <= 0 || rounds <= 0) {
        std::fprintf(stderr, "no folder to work in\n");
        return 1;
    }
    // The receive folders (the user's cache) on the same disk as the copy.
    const QString cache = folder.filePath("cache");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString source = folder.filePath("source.bin");
    const QString copyTarget = folder.filePath("copy.bin");
    if (!writeSource(source, size)) {
        std::fprintf(stderr, "could not write the source file\n");
        return 1;
    }
    showOnlyWarnings();

    // The LAN's receive folder: the user's alone, as the library wants it.
    const QDir lanFolder(folder.filePath("lan"));
    if (!QDir().mkpath(lanFolder.path())
        || !QFile::setPermissions(lanFolder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        std::fprintf(stderr, "no folder for the LAN transfer\n");
        return 1;
    }
    const QString lanTarget = lanFolder.filePath("source.bin");
    enum Kind { Plain, LibsslStream, LanTls, LanPlain, PasteTls, PastePlain, DesktopPaste, KindCount };
    const char* const names[KindCount] = {"plain TCP copy:", "one TLS 1.3 stream, libssl:", "LAN over TLS:",
                                          "LAN, lanRequireTls off:", "paste through a slot, TLS:",
                                          "paste, lanRequireTls off:", "paste by a program, X11:"};
    const int kindCount = display ? KindCount : DesktopPaste;
    QVector<double> seconds[KindCount];
    QVector<double> stalls;
    // Each copy is removed before the next, so each starts from the same page cache.
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < kindCount; ++step) {
            const int kind = (round + step) % kindCount;
            double taken = -1;
            bool whole = false;
            if (kind == Plain || kind == LibsslStream) {
                taken = kind == Plain ? plainCopy(source, copyTarget) : libsslStreamCopy(source, copyTarget);
                whole = taken >= 0 && sameContent(source, copyTarget);
                QFile::remove(copyTarget);
            } else if (kind == LanTls || kind == LanPlain) {
                taken = lanCopy(source, lanFolder.path(), kind == LanTls);
                whole = taken >= 0 && sameContent(source, lanTarget);
                QFile::remove(lanTarget);
            } else if (kind == DesktopPaste) {
                QString pasted;
                double stallMs = 0;
                PeerNetTls::install(LanTestTls::server());
                taken = clipboardPaste(source, &pasted, &stallMs);
                PeerNetTls::install(nullptr);
                whole = taken >= 0;
                stalls.append(stallMs);
                QDir(cache).removeRecursively();
            } else {
                QString pasted;
                PeerNetTls::install(kind == PasteTls ? LanTestTls::server() : LanTestTls::plain());
                taken = clipboardPaste(source, &pasted);
                PeerNetTls::install(nullptr);
                whole = taken >= 0;
                // The slot's received copy goes too, as the copies above do.
                QDir(cache).removeRecursively();
            }
            if (!whole) {
                std::fprintf(stderr, "%s failed\n", names[kind]);
                return 1;
            }
            seconds[kind].append(taken);
        }
    }
    const double megabytes = double(size) / mib;
    std::printf("file of %.0f MiB on 127.0.0.1, in %s, median of %d rounds\n", megabytes, qPrintable(folder.path()),
                rounds);
    double rate[KindCount];
    for (int kind = 0; kind < kindCount; ++kind) {
        rate[kind] = megabytes / median(seconds[kind]);
        std::printf("%-28s %8.3f s  %8.1f MiB/s%s\n", names[kind], median(seconds[kind]), rate[kind],
                    kind == Plain ? " (for reference)" : "");
    }
    printRatio("LAN over TLS / libssl stream:", rate[LanTls], rate[LibsslStream], 0.9);
    printRatio("LAN over TLS / lanRequireTls off:", rate[LanTls], rate[LanPlain], 0.8);
    printRatio("paste / LAN over TLS:", rate[PasteTls], rate[LanTls], 0.8);
    if (display) {
        const double longest = *std::max_element(stalls.cbegin(), stalls.cend());
        std::printf("longest turn of the window's loop during the X11 paste: %.1f ms (median %.1f ms), "
                    "%.2f frames of 16 ms (goal <= 1)\n",
                    longest, median(stalls), longest / 16.0);
    } else {
        std::printf("no X display: the paste by another program is left out (run under xvfb-run)\n");
    }
    return 0;
}
