#pragma once

#include <QUrl>

// Hands an address to the desktop's handler for its scheme: a web address to the
// browser, a folder to the file browser, a custom scheme to the program that
// registered it. Answers whether the desktop took it.
class UrlOpener
{
public:
    virtual ~UrlOpener();

    virtual bool open(const QUrl& url) = 0;
};
