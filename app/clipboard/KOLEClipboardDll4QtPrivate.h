#pragma once

#include "KClipboardDll4QtPrivate.h"
#include "KOLEClipboardEndpoints.h"

#include <QVector>

#include <memory>

class KOLEClipboardIObject;
class KOLEClipboardSlotFactory;
struct ReceiveSlot;

// The delayed-render file clipboard: a peer's file list goes on the clipboard
// as virtual files (a file group descriptor and one stream for the contents),
// through one of three receive slots whose client asks the peer for a file
// when an application reads it and whose file server receives it. A slot is in
// use from placing a list until the list's stream is destroyed; a fourth list
// while three streams live is not placed.
class KOLEClipboardDll4QtPrivate : public KClipboardDll4QtPrivate
{
    Q_OBJECT
public:
    static constexpr int slotCount = 3;
    static constexpr int clipboardTries = 10;
    static constexpr int clipboardRetryMs = 200;

    // Builds the slots on the endpoints' file port and the two after it; only
    // slots whose file server begins are kept. Without a factory no slot exists.
    KOLEClipboardDll4QtPrivate(const KOLEClipboardEndpoints& endpoints, KOLEClipboardSlotFactory* factory);
    ~KOLEClipboardDll4QtPrivate() override;

    // Places the list on the clipboard with its contents fetched from `ip`;
    // false when the ip is empty or no slot is free. The list is kept in
    // lastFiles in every case.
    virtual bool setFilesFromPeer(KClipboardFiles files, QString ip);
    // Sends the array through the free slot's client; nothing without one.
    virtual void sendDeviceArray(QByteArray array);

    int receiveSlotCount() const { return receiveSlots_.size(); }
    bool slotInUse(int position) const;
    QString slotReceiveFolder(int position) const;

public slots:
    bool onSetFiles(KClipboardFiles files) override;

private:
    std::shared_ptr<ReceiveSlot> freeSlot() const;
    static KOLEClipboardIObject* buildDataObject(const KClipboardFiles& files);

    QVector<std::shared_ptr<ReceiveSlot>> receiveSlots_;
    KOLEClipboardEndpoints endpoints_;
};
