#include "QtSystemClipboard.h"

#include "XcbSelectionOwner.h"

#include <QGuiApplication>

QtSystemClipboard::QtSystemClipboard(QObject* parent)
    : SystemClipboard(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &QtSystemClipboard::onQtChanged);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* owner = new XcbSelectionOwner(this);
        if (owner->isConnected())
            owner_ = owner;
        else
            delete owner;
    }
}

QtSystemClipboard::~QtSystemClipboard() = default;

void QtSystemClipboard::onQtChanged(QClipboard::Mode mode)
{
    // Qt reports every new owner of the clipboard: the offer's own taking of
    // it is no change; another application's is, and the offer is freed
    // before the change is reported.
    if (mode == QClipboard::Clipboard && owner_ && owner_->keepsSelection())
        return;
    emit changed(mode);
}

const QMimeData* QtSystemClipboard::mimeData() const
{
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

void QtSystemClipboard::clear()
{
    if (owner_)
        owner_->release(SelectionOwner::Leave::Empty);
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void QtSystemClipboard::setText(const QString& text)
{
    if (owner_)
        owner_->release(SelectionOwner::Leave::ToNextOwner);
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void QtSystemClipboard::setImage(const QImage& image)
{
    if (owner_)
        owner_->release(SelectionOwner::Leave::ToNextOwner);
    QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

void QtSystemClipboard::setMimeData(QMimeData* data)
{
    if (owner_)
        owner_->release(SelectionOwner::Leave::ToNextOwner);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

SelectionOwner* QtSystemClipboard::selectionOwner() const
{
    return owner_;
}
