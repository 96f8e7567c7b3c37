#pragma once

#include "KOLEClipboardClient.h"
#include "KOLEClipboardMsgServer.h"

#include <QObject>
#include <QTcpServer>
#include <QThread>

// A port of 127.0.0.1 that was free a moment ago.
inline quint16 clipboardTestFreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The owner of offered files, as the owner's manager answers a paste on the
// other side: its message server offers the list, and a client on a thread of
// its own sends each file the other side asks for.
class ClipboardTestOwner
{
public:
    ClipboardTestOwner(const KOLEClipboardEndpoints& endpoints, const KClipboardFiles& files)
        : server(endpoints)
        , client(endpoints)
    {
        listening = server.begin();
        server.setSharedFiles(files);
        sending_.start();
        context_.moveToThread(&sending_);
        KOLEClipboardClient* sender = &client;
        QObject::connect(&server, &KOLEClipboardMsgServer::sigSendRequireFile, &context_,
                         [sender](const QString& ip, int port, const QString& filePath) {
                             sender->sendFile(ip, port, filePath);
                         });
    }
    ~ClipboardTestOwner()
    {
        server.disconnect();
        sending_.quit();
        sending_.wait();
    }

    KOLEClipboardMsgServer server;
    KOLEClipboardClient client;
    bool listening = false;

private:
    QThread sending_;
    QObject context_;
};
