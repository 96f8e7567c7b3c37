#pragma once

#include "SystemClipboard.h"

#include <QMimeData>

#include <memory>

// A clipboard for tests: holds mime data in memory and reports every change,
// its own clear and set included, as the desktop's does.
class FakeSystemClipboard : public SystemClipboard
{
    Q_OBJECT
public:
    explicit FakeSystemClipboard(QObject* parent = nullptr);
    ~FakeSystemClipboard() override;

    const QMimeData* mimeData() const override;
    void clear() override;
    void setText(const QString& text) override;
    void setImage(const QImage& image) override;
    void setMimeData(QMimeData* data) override;

    // Another program copied these files (their URLs in text/uri-list and the
    // given text/plain, as a file manager offers them).
    void copyFiles(const QStringList& paths, const QString& plainText = QString());

private:
    std::unique_ptr<QMimeData> data_;
};
