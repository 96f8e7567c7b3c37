#pragma once

#include "KClipboardFiles.h"

#include <QImage>
#include <QObject>

class KClipboardDll4QtPrivate;

// The clipboard sharing's window on the local clipboard: reports copied text,
// images and file lists, and puts text and images from the peer on the
// clipboard. A facade over its implementation (KClipboardDll4QtPrivate).
class KClipboardDll4Qt : public QObject
{
    Q_OBJECT
public:
    KClipboardDll4Qt();
    ~KClipboardDll4Qt() override;

    virtual bool start();
    virtual bool stop();
    virtual bool isActive();
    virtual void setText(const QString& text);
    virtual void setImage(const QImage& image);
    // Queued to the implementation: always false here.
    virtual bool setFiles(const KClipboardFiles& files);
    virtual void checkClipboard();

    KClipboardDll4QtPrivate* watcher() const { return d_; }

signals:
    void sigClipboardTextChanged(QString text);
    void sigClipboardImageChanged(QImage image);
    void sigClipboardFilesChanged(KClipboardFiles fileList);
    void sigClipboardOleFilesChanged();

private:
    KClipboardDll4QtPrivate* d_;
};
