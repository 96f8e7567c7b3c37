#pragma once

#include "UrlOpener.h"

// The desktop's handler as the platform theme finds it (xdg-open on a plain X11
// session); an address without a handler is refused.
class LinuxUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl& url) override;
};
