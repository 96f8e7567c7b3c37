#pragma once

#include "SystemClipboard.h"

#include <QMimeData>

#include <memory>

// A clipboard for tests: holds mime data in memory and reports every change,
// its own clear and set included, as the desktop's does. A peer's files become
// OleFileMimeData (read in this process, the paste on a worker) unless a
// selection owner is set.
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
    SelectionOwner* selectionOwner() const override { return owner_; }

    // Peer's files go to this owner (the caller keeps it; nullptr: as mime
    // data); content set here replaces its offer, as on the desktop.
    void setSelectionOwner(SelectionOwner* owner) { owner_ = owner; }

    // Another program copied these files (their URLs in text/uri-list and the
    // given text/plain, as a file manager offers them).
    void copyFiles(const QStringList& paths, const QString& plainText = QString());

private:
    void releaseOwner(bool empty);

    std::unique_ptr<QMimeData> data_;
    SelectionOwner* owner_ = nullptr;
};
