// A 1 GiB file pasted through a receive slot of the clipboard sharing on
// 127.0.0.1, as a paste on the other PC fetches it: the slot's client asks the
// owner's message server, the owner sends the file over the LAN library (TLS) to
// the slot's file server, and the stream hands the bytes to the paste, which
// writes the pasted file. Against a plain TCP copy of the same file into the
// same folder in the same run, and the same file as one TLS stream through
// libssl (bench/LoopbackTls.h: the plain copy's loop, SSL_read/SSL_write); then
// the paste once more with "lanRequireTls" off. bench_clipboard_paste [MiB]
// [folder]. Prints the throughputs, the paste's ratio to the plain copy (goal:
// at least 0.8) and to the TLS stream, and the ratio of the paste without TLS.
//
// What bounds it is TLS and the file's second write. Before the LAN's
// connections sealed and opened their records themselves, the paste moved the
// file at 0.68 to 1.13 of the libssl stream's rate of the same run (median
// 0.84) and reached 0.23 to 0.49 of the plain copy (median 0.28, 13 runs); now
// the paste reaches about 0.48 of the plain copy, about as fast as the libssl
// stream (the LAN's file benchmark passes that stream by more, its file is
// written once). In a profile of the 1 GiB paste the owner's sending connection
// thread is the busiest (the socket sends with the loopback delivery they run,
// the file reads, AES-GCM), then the receiving one (decryption, socket reads).
// The slot's file writer (about 0.3 s of CPU) and the paste's thread (about
// 0.4 s: its writes and the copies out of the slot's buffer) run alongside, as
// the bytes arrive: the paste does not wait for the whole transfer, and both
// writes of the file run at once. After the transfer only the pasted file's
// commit is left (its fdatasync, 0.13 to 0.2 s for 1 GiB). Without TLS the
// paste reaches 0.35 to 0.75 of the plain copy (median 0.64), no thread
// saturated: the file's two page-cache writes (the slot's received copy and the
// pasted one), the file reads and the socket copies share the machine, and the
// commit follows.
#include "LoopbackCopy.h"
#include "LoopbackTls.h"

#include "ClipboardTestOwner.h"

#include "FakeSystemClipboard.h"
#include "KClipboardDll4QtPrivate.h"
#include "KOLEClipboardDll4Qt.h"
#include "KOLEClipboardDll4QtPrivate.h"
#include "KOLEClipboardLanSlots.h"
#include "LanTestTls.h"
#include "MimeOleClipboard.h"
#include "OleFileMimeData.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

namespace {

// Seconds from the paste's request to the pasted file written, or -1; the
// pasted file's path in `pasted`.
double clipboardPaste(const QString& source, QString* pasted)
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
            QElapsedTimer timer;
            timer.start();
            const QList<QUrl> urls = clipboard.mimeData()->urls();
            seconds = timer.nsecsElapsed() / 1e9;
            if (urls.size() == 1)
                *pasted = urls.first().toLocalFile();
            else
                seconds = -1;
        }
        // Compared before the clipboard lets go of the pasted folder.
        if (seconds >= 0 && !sameContent(source, *pasted))
            seconds = -1;
        clipboard.clear();
    }
    OleClipboard::install(nullptr);
    SystemClipboard::install(nullptr);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 size = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024) * mib;
    QTemporaryDir folder(argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).filePath("bench-clipboard-XXXXXX")
                                  : QDir::temp().filePath("bench-clipboard-XXXXXX"));
    if (!folder.isValid() || size <= 0) {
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

    // Each copy is removed before the next, so each starts from the same page cache.
    const double plainSeconds = plainCopy(source, copyTarget);
    if (plainSeconds < 0 || !sameContent(source, copyTarget)) {
        std::fprintf(stderr, "the plain copy failed\n");
        return 1;
    }
    QFile::remove(copyTarget);
    const double tlsSeconds = libsslStreamCopy(source, copyTarget);
    if (tlsSeconds < 0 || !sameContent(source, copyTarget)) {
        std::fprintf(stderr, "the TLS stream failed\n");
        return 1;
    }
    QFile::remove(copyTarget);
    QString pasted;
    PeerNetTls::install(LanTestTls::server());
    const double pasteSeconds = clipboardPaste(source, &pasted);
    // The slot's received copy goes too, as the copies above do.
    QDir(cache).removeRecursively();
    PeerNetTls::install(LanTestTls::plain());
    const double plainPasteSeconds = pasteSeconds < 0 ? -1 : clipboardPaste(source, &pasted);
    PeerNetTls::install(nullptr);
    if (pasteSeconds < 0 || plainPasteSeconds < 0) {
        std::fprintf(stderr, "the paste failed\n");
        return 1;
    }
    const double megabytes = double(size) / mib;
    printAgainstPlainCopy("paste through a slot:", megabytes, plainSeconds, pasteSeconds, folder.path());
    std::printf("one TLS stream, libssl:    %8.3f s  %8.1f MiB/s  (ratio %.3f: SSL_read/SSL_write)\n",
                tlsSeconds, megabytes / tlsSeconds, plainSeconds / tlsSeconds);
    std::printf("paste / TLS stream:        %8.3f\n", tlsSeconds / pasteSeconds);
    std::printf("paste, lanRequireTls off:  %8.3f s  %8.1f MiB/s  (ratio %.3f)\n", plainPasteSeconds,
                megabytes / plainPasteSeconds, plainSeconds / plainPasteSeconds);
    return 0;
}
