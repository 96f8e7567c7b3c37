#pragma once

#include "SystemClipboard.h"

// The desktop's clipboard through Qt (on X11 the CLIPBOARD selection).
class QtSystemClipboard : public SystemClipboard
{
    Q_OBJECT
public:
    explicit QtSystemClipboard(QObject* parent = nullptr);

    const QMimeData* mimeData() const override;
    void clear() override;
    void setText(const QString& text) override;
    void setImage(const QImage& image) override;
    void setMimeData(QMimeData* data) override;
};
