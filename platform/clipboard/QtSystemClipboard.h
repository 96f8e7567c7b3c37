#pragma once

#include "SystemClipboard.h"

class XcbSelectionOwner;

// The desktop's clipboard through Qt (on X11 the CLIPBOARD selection). On the
// xcb platform a peer's files go to a selection owner of its own
// (XcbSelectionOwner), so that Qt, which answers requests on the GUI thread,
// never pastes them; any content set here replaces the owner's offer.
class QtSystemClipboard : public SystemClipboard
{
    Q_OBJECT
public:
    explicit QtSystemClipboard(QObject* parent = nullptr);
    ~QtSystemClipboard() override;

    const QMimeData* mimeData() const override;
    void clear() override;
    void setText(const QString& text) override;
    void setImage(const QImage& image) override;
    void setMimeData(QMimeData* data) override;
    SelectionOwner* selectionOwner() const override;

private:
    void onQtChanged(QClipboard::Mode mode);

    XcbSelectionOwner* owner_ = nullptr;
};
