#pragma once

#include <QClipboard>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>

class OleDataObject;
class QMimeData;
class SelectionOwner;

// The desktop's clipboard (its Clipboard mode) for the clipboard sharing: what it
// holds, read through its mime data, and its changes. Copied files are file
// URLs in text/uri-list; their list is read from that text. Used on the GUI
// thread.
class SystemClipboard : public QObject
{
    Q_OBJECT
public:
    explicit SystemClipboard(QObject* parent = nullptr);
    ~SystemClipboard() override;

    // What the clipboard holds now; null when it is empty. Valid until the
    // clipboard changes.
    virtual const QMimeData* mimeData() const = 0;
    virtual void clear() = 0;
    virtual void setText(const QString& text) = 0;
    virtual void setImage(const QImage& image) = 0;
    // Takes ownership; the previous content is deleted.
    virtual void setMimeData(QMimeData* data) = 0;

    QString text() const;
    QImage image() const;
    QPixmap pixmap() const;
    // The clipboard offers file URLs (a file manager's copied files).
    bool hasFileNames() const;
    // The text/uri-list text of the copied files.
    QString fileNamesText() const;
    // This program's own offer of a peer's files is on the clipboard: reading
    // its list would fetch every file from the peer.
    bool holdsPeerFiles() const;
    // Offers a peer's files (the data object, pasted below `pasteFolder` when
    // an application asks): through the selection owner where the clipboard
    // has one, which answers off the GUI thread, else as OleFileMimeData.
    void offerPeerFiles(OleDataObject* object, const QString& pasteFolder);
    // Where other applications paste from apart from the toolkit's clipboard;
    // null where the clipboard is this process's alone.
    virtual SelectionOwner* selectionOwner() const { return nullptr; }

    // The process's clipboard: the one a test installed, else the desktop's.
    static SystemClipboard& current();
    // nullptr restores the desktop's; the caller keeps ownership.
    static void install(SystemClipboard* clipboard);

signals:
    void changed(QClipboard::Mode mode);
};
