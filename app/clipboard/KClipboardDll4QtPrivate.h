#pragma once

#include "KClipboardFiles.h"

#include <QClipboard>
#include <QImage>
#include <QObject>

// The local clipboard watcher behind KClipboardDll4Qt: it follows the system
// clipboard's changes (SystemClipboard::current()), classifies each as text,
// image, file list or something else, reports the first three, and puts text
// and images on the clipboard. Every change is reported, the ones it causes
// itself too. Subclasses place file lists on the clipboard (onSetFiles).
// Lives on the thread that made it (the GUI thread); set requests may come from
// any thread and are queued to it.
class KClipboardDll4QtPrivate : public QObject
{
    Q_OBJECT
public:
    enum class ClipboardKind { Other = 0, Text = 1, Image = 2, Pixmap = 3, Files = 4 };

    KClipboardDll4QtPrivate();
    ~KClipboardDll4QtPrivate() override;

    virtual bool start();
    virtual bool stop();
    virtual bool isActive();
    virtual void setText(const QString& text);
    virtual void setImage(const QImage& image);
    virtual bool setFiles(const KClipboardFiles& files);
    virtual void checkClipboard();

    QString lastText() const { return lastText_; }
    QImage lastImage() const { return lastImage_; }
    KClipboardFiles lastFiles() const { return lastFiles_; }

    static QString kindLabel(ClipboardKind kind);
    // Percent-decodes URL text into UTF-8 text: "%" and two hexadecimal digits
    // give that byte (two other characters give 0), a "%" without two
    // characters after it stays.
    static QString decodeUrlText(const QString& text);
    // The copied items of text/uri-list text (each line one URL; CR and LF both
    // end a line) and everything inside copied folders.
    static KClipboardFiles collectClipboardFiles(const QString& uriListText);
    // Appends the item at `path` and, for a folder, its contents in pre-order
    // (subfolders first, each group by name, hidden entries skipped).
    static void appendFileInfo(KFileInfoList& list, const QString& basePath, const QString& relativePath,
                               const QString& path);

signals:
    void sigClipboardTextChanged(QString text);
    void sigClipboardImageChanged(QImage image);
    void sigClipboardFilesChanged(KClipboardFiles fileList);
    void sigSetText(QString text);
    void sigSetImage(QImage image);
    bool sigSetFiles(KClipboardFiles fileList);

public slots:
    virtual void onClipboardChanged(QClipboard::Mode mode);
    virtual void onSetText(QString text);
    virtual void onSetImage(QImage image);
    virtual bool onSetFiles(KClipboardFiles files);

protected:
    ClipboardKind classifyClipboard() const;

    bool active_ = false;
    QString lastText_;
    QImage lastImage_;
    KClipboardFiles lastFiles_;

private:
    QMetaObject::Connection clipboardConnection_;
};
