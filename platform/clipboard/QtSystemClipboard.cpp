#include "QtSystemClipboard.h"

#include <QGuiApplication>

QtSystemClipboard::QtSystemClipboard(QObject* parent)
    : SystemClipboard(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &SystemClipboard::changed);
}

const QMimeData* QtSystemClipboard::mimeData() const
{
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

void QtSystemClipboard::clear()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void QtSystemClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void QtSystemClipboard::setImage(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

void QtSystemClipboard::setMimeData(QMimeData* data)
{
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}
