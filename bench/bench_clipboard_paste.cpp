// A 1 GiB file pasted through a receive slot of the clipboard sharing on
// 127.0.0.1, as a paste on the other PC fetches it: the slot's client asks the
// owner's message server, the owner sends the file over the LAN library (TLS) to
// the slot's file server, and the stream hands the bytes to the paste, which
// writes the pasted file. Against a plain TCP copy of the same file into the
// same folder in the same run. bench_clipboard_paste [MiB] [folder]. Prints both
// throughputs and the paste's ratio to the plain copy (goal: at least 0.8).
#include "LoopbackCopy.h"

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
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath("cache")));
    PeerNetTls::install(LanTestTls::server());
    const QString source = folder.filePath("source.bin");
    const QString plainTarget = folder.filePath("plain-copy.bin");
    if (!writeSource(source, size)) {
        std::fprintf(stderr, "could not write the source file\n");
        return 1;
    }
    showOnlyWarnings();

    const double plainSeconds = plainCopy(source, plainTarget);
    if (plainSeconds < 0 || !sameContent(source, plainTarget)) {
        std::fprintf(stderr, "the plain copy failed\n");
        return 1;
    }
    QFile::remove(plainTarget);
    QString pasted;
    const double pasteSeconds = clipboardPaste(source, &pasted);
    if (pasteSeconds < 0) {
        std::fprintf(stderr, "the paste failed\n");
        return 1;
    }
    printAgainstPlainCopy("paste through a slot:", double(size) / mib, plainSeconds, pasteSeconds, folder.path());
    PeerNetTls::install(nullptr);
    return 0;
}
