/*
 * Turns clipboard change notices into typed signals and carries out requests to fill the
 * clipboard. A notice reaches onClipboardChanged(), which classifies the content, remembers it in
 * a last* member and emits the matching signal. Requests go the other way: a setter emits a
 * sigSet* signal, and the queued slot does the work later on this object's thread. Only the
 * notices depend on start(); the set requests work while stopped too.
 */
#include "KClipboardDll4QtPrivate.h"

#include "SystemClipboard.h"

#include <QDebug>

KClipboardDll4QtPrivate::KClipboardDll4QtPrivate()
{
    // Queued arguments are copied through their meta types, so KClipboardFiles is registered
    // before a file list can be queued.
    KClipboardFiles::registerMetaTypes();
    connect(this, &KClipboardDll4QtPrivate::sigSetText, this, &KClipboardDll4QtPrivate::onSetText,
            Qt::QueuedConnection);
    connect(this, &KClipboardDll4QtPrivate::sigSetImage, this, &KClipboardDll4QtPrivate::onSetImage,
            Qt::QueuedConnection);
    // The slot is virtual and looked up at delivery, so a subclass's onSetFiles() receives the
    // request although the connection is made here.
    connect(this, &KClipboardDll4QtPrivate::sigSetFiles, this, &KClipboardDll4QtPrivate::onSetFiles,
            Qt::QueuedConnection);
}

KClipboardDll4QtPrivate::~KClipboardDll4QtPrivate()
{
    // Harmless when never started or already stopped: disconnecting an empty or used connection
    // does nothing.
    disconnect(clipboardConnection_);
}

bool KClipboardDll4QtPrivate::start()
{
    // A second start would add a second connection, and each change would then be reported twice.
    if (active_)
        return false;
    clipboardConnection_ = connect(&SystemClipboard::current(), &SystemClipboard::changed, this,
                                   &KClipboardDll4QtPrivate::onClipboardChanged);
    active_ = true;
    return true;
}

bool KClipboardDll4QtPrivate::stop()
{
    if (!active_)
        return false;
    disconnect(clipboardConnection_);
    active_ = false;
    return true;
}

bool KClipboardDll4QtPrivate::isActive()
{
    return active_;
}

void KClipboardDll4QtPrivate::setText(const QString& text)
{
    emit sigSetText(text);
}

void KClipboardDll4QtPrivate::setImage(const QImage& image)
{
    emit sigSetImage(image);
}

bool KClipboardDll4QtPrivate::setFiles(const KClipboardFiles& files)
{
    // Queued: the slot's answer cannot come back here.
    return emit sigSetFiles(files);
}

void KClipboardDll4QtPrivate::checkClipboard()
{
    // Runs directly in the caller's thread and without testing active_, so the present content is
    // reported even while stopped.
    onClipboardChanged(QClipboard::Clipboard);
}

QString KClipboardDll4QtPrivate::kindLabel(ClipboardKind kind)
{
    switch (kind) {
    case ClipboardKind::Text:
        return QStringLiteral("Text");
    case ClipboardKind::Image:
        return QStringLiteral("Image");
    case ClipboardKind::Pixmap:
        return QStringLiteral("Pixmap");
    case ClipboardKind::Files:
        return QStringLiteral("Files");
    case ClipboardKind::Other:
        break;
    }
    return QStringLiteral("Unkown");
}

KClipboardDll4QtPrivate::ClipboardKind KClipboardDll4QtPrivate::classifyClipboard() const
{
    const SystemClipboard& clipboard = SystemClipboard::current();
    // A peer's files that this program put on the clipboard are no local
    // change: reading their list would fetch every file from the peer.
    if (clipboard.holdsPeerFiles())
        return ClipboardKind::Other;
    // The order decides when several formats are present: content with both file names and text
    // counts as Files, and text with an image counts as Text.
    if (clipboard.hasFileNames())
        return ClipboardKind::Files;
    if (!clipboard.text().isEmpty())
        return ClipboardKind::Text;
    if (!clipboard.image().isNull())
        return ClipboardKind::Image;
    if (!clipboard.pixmap().isNull())
        return ClipboardKind::Pixmap;
    return ClipboardKind::Other;
}

void KClipboardDll4QtPrivate::onClipboardChanged(QClipboard::Mode mode)
{
    Q_UNUSED(mode)
    const SystemClipboard& clipboard = SystemClipboard::current();
    const ClipboardKind kind = classifyClipboard();
    switch (kind) {
    case ClipboardKind::Text:
        lastText_ = clipboard.text();
        emit sigClipboardTextChanged(clipboard.text());
        break;
    case ClipboardKind::Image:
        lastImage_ = clipboard.image();
        emit sigClipboardImageChanged(clipboard.image());
        break;
    case ClipboardKind::Files:
        // Builds the full list, contents of copied folders included, before the signal goes out,
        // so a large folder delays this call.
        lastFiles_ = collectClipboardFiles(clipboard.fileNamesText());
        emit sigClipboardFilesChanged(lastFiles_);
        break;
    // Neither kind emits a signal or changes a remembered value; they only reach the log line
    // below.
    case ClipboardKind::Pixmap:
    case ClipboardKind::Other:
        break;
    }
    qDebug().noquote() << "[Info] clipboard data changed is" << kindLabel(kind);
}

void KClipboardDll4QtPrivate::onSetText(QString text)
{
    SystemClipboard& clipboard = SystemClipboard::current();
    clipboard.clear();
    lastText_ = text;
    clipboard.setText(text);
}

void KClipboardDll4QtPrivate::onSetImage(QImage image)
{
    SystemClipboard& clipboard = SystemClipboard::current();
    clipboard.clear();
    lastImage_ = image;
    clipboard.setImage(image);
}

bool KClipboardDll4QtPrivate::onSetFiles(KClipboardFiles files)
{
    // Base behaviour: the list is ignored and the clipboard keeps its content.
    Q_UNUSED(files)
    return false;
}
