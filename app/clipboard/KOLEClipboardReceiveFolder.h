#pragma once

#include <QString>

#include <cstdint>

// The receive folder of one receive slot: <user cache>/KClipboardTemp/<file
// port>, both folders the user's own with mode 0700 (owner checked), not in the
// shared temporary folder where other users could plant or read files.
class KOLEClipboardReceiveFolder
{
public:
    static QString base();
    static QString forPort(std::uint16_t filePort);
    // Makes (or checks and tightens) the folder of the port; its path, or an
    // empty string with the reason logged.
    static QString prepare(std::uint16_t filePort);
};
