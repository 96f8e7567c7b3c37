/*
 * Forwards each call to the KClipboardDll4QtPrivate object it owns and re-emits that object's
 * text, image and file signals as its own.
 */
#include "KClipboardDll4Qt.h"

#include "KClipboardDll4QtPrivate.h"

KClipboardDll4Qt::KClipboardDll4Qt()
    : d_(new KClipboardDll4QtPrivate)
{
    // Linking signal to signal passes reports on unchanged; until start() or checkClipboard()
    // runs, the watcher has nothing to report.
    connect(d_, &KClipboardDll4QtPrivate::sigClipboardTextChanged, this, &KClipboardDll4Qt::sigClipboardTextChanged);
    connect(d_, &KClipboardDll4QtPrivate::sigClipboardImageChanged, this,
            &KClipboardDll4Qt::sigClipboardImageChanged);
    connect(d_, &KClipboardDll4QtPrivate::sigClipboardFilesChanged, this,
            &KClipboardDll4Qt::sigClipboardFilesChanged);
}

KClipboardDll4Qt::~KClipboardDll4Qt()
{
    // The watcher is created without a QObject parent, so nothing else frees it.
    delete d_;
}

bool KClipboardDll4Qt::start()
{
    return d_->start();
}

bool KClipboardDll4Qt::stop()
{
    return d_->stop();
}

bool KClipboardDll4Qt::isActive()
{
    return d_->isActive();
}

void KClipboardDll4Qt::setText(const QString& text)
{
    d_->setText(text);
}

void KClipboardDll4Qt::setImage(const QImage& image)
{
    d_->setImage(image);
}

bool KClipboardDll4Qt::setFiles(const KClipboardFiles& files)
{
    return d_->setFiles(files);
}

void KClipboardDll4Qt::checkClipboard()
{
    d_->checkClipboard();
}
