#pragma once

#include "UrlOpener.h"

#include <QList>

// Records every address it is given, oldest first, and answers `accepts`.
class FakeUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl& url) override;

    QList<QUrl> opened;
    bool accepts = true;
};
