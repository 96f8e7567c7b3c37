#pragma once

#include <QString>

// The program the desktop starts for addresses of a URL scheme
// ("zorvi-ai-assistant://open"), in the form a scheme's registration holds
// its open command: the program's path in double quotes, then its arguments
// ("\"/opt/zorvi/ai-assistant\" %u"). Empty when the desktop has no handler
// for the scheme.
class UrlSchemeHandlers
{
public:
    virtual ~UrlSchemeHandlers();

    virtual QString openCommand(const QString& scheme) const = 0;

    // The program path of an open command: the text between the first two
    // double quotes when it begins with one, else the whole text.
    static QString programOfCommand(const QString& command);

    // The one the program uses; nullptr restores the system's.
    static UrlSchemeHandlers& current();
    static void install(UrlSchemeHandlers* instance);
};
