#include "FakeSystemClipboard.h"

#include "SelectionOwner.h"

#include <QUrl>

FakeSystemClipboard::FakeSystemClipboard(QObject* parent)
    : SystemClipboard(parent)
{
}

FakeSystemClipboard::~FakeSystemClipboard() = default;

const QMimeData* FakeSystemClipboard::mimeData() const
{
    return data_.get();
}

void FakeSystemClipboard::releaseOwner(bool empty)
{
    if (owner_)
        owner_->release(empty ? SelectionOwner::Leave::Empty : SelectionOwner::Leave::ToNextOwner);
}

void FakeSystemClipboard::clear()
{
    releaseOwner(true);
    data_.reset();
    emit changed(QClipboard::Clipboard);
}

void FakeSystemClipboard::setText(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    setMimeData(data);
}

void FakeSystemClipboard::setImage(const QImage& image)
{
    auto* data = new QMimeData;
    data->setImageData(image);
    setMimeData(data);
}

void FakeSystemClipboard::setMimeData(QMimeData* data)
{
    if (data == data_.get())
        return;
    releaseOwner(false);
    data_.reset(data);
    emit changed(QClipboard::Clipboard);
}

void FakeSystemClipboard::copyFiles(const QStringList& paths, const QString& plainText)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    if (!plainText.isEmpty())
        data->setText(plainText);
    setMimeData(data);
}
