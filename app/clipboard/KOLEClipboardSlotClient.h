#pragma once

#include <QByteArray>
#include <QString>

// What a receive slot sends to the peer that owns the listed files: its
// client asks for one file ("requireFile") and passes device arrays on.
class KOLEClipboardSlotClient
{
public:
    virtual ~KOLEClipboardSlotClient();

    virtual void setRemote(const QString& ip, int port) = 0;
    // Asks the peer for the file at `filePath` (its own path of the file); the
    // bytes arrive in the slot's file server. Blocks while the connection is
    // made.
    virtual bool requireFile(const QString& filePath) = 0;
    virtual bool sendDeviceArray(const QByteArray& array) = 0;
};
