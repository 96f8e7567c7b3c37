// The update steps of FirmwareUpgradeNordicL15: image state, slot choice,
// upload in chunks, the confirming state write and the reset, each driven by
// the answer to the step before.
#include "FirmwareUpgradeNordicL15.h"

#include "McubootImage.h"
#include "SerialPortManager.h"
#include "SmpCborWalker.h"

#include <QCborStreamReader>
#include <QCryptographicHash>
#include <QDebug>

SmpMessage FirmwareUpgradeNordicL15::newRequest(quint8 op, quint16 group, quint8 command,
                                                quint64 pairs) const
{
    SmpMessage message;
    message.startMessage(op, m_protocolVersion, group, command, pairs);
    return message;
}

int FirmwareUpgradeNordicL15::readImageState(QList<ImageStateEntry>* list)
{
    m_listToFill = list;
    SmpMessage message = newRequest(SmpMessage::ReadRequest, GroupImage, CmdImageState, 0);
    message.endMessage();
    m_mode = Mode::StateRead;
    if (checkMessageSize(message))
        sendRequest(message, RequestTimeoutMs, RequestRepeats, true);
    return 0;
}

void FirmwareUpgradeNordicL15::handleImageResponse(quint8 version, quint8 op, quint16 group,
                                                   quint8 command, const QByteArray& body)
{
    Q_UNUSED(op)
    if (m_mode == Mode::Idle) {
        qDebug() << "Unexpected response, not busy";
        return;
    }
    if (m_mode == Mode::Reset && group == GroupOs && command == CmdReset) {
        // The boot loader took the reset: it restarts into the confirmed
        // image, and that is the update's verdict (after a refused confirm
        // it restarts into the old one, and the run has failed).
        clearPendingState();
        m_serial->closePort();
        if (m_resetFailureCode != 0)
            fail(m_resetFailureCode, m_resetFailureText);
        else
            finish();
        return;
    }
    if (group != GroupImage) {
        qDebug().noquote() << "Unexpected group " << group << ", not " << GroupImage;
        return;
    }
    m_protocolVersion = version;
    if (command == CmdImageUpload && m_mode == Mode::Upload) {
        uploadStep(&body);
        return;
    }
    if (m_mode == Mode::StateWrite && command == CmdImageState) {
        QCborStreamReader reader(body);
        m_listToFill = nullptr;
        parseImageState(reader, QString(), 0);
        clearPendingState();
        resetDevice(false);
        return;
    }
    if (m_mode == Mode::StateRead && command == CmdImageState) {
        QCborStreamReader reader(body);
        if (m_listToFill)
            m_listToFill->clear();
        parseImageState(reader, QString(), 0);
        clearPendingState();
        onImageStateRead();
        return;
    }
    qDebug() << "Unsupported command received";
    clearPendingState();
    fail(ErrorDevice, QStringLiteral("Unsupported command received"));
}

void FirmwareUpgradeNordicL15::handleErrorResponse(quint8 version, quint8 op, quint16 group,
                                                   quint8 command, const SmpError& error)
{
    Q_UNUSED(version)
    Q_UNUSED(op)
    Q_UNUSED(group)
    qDebug() << "error :(";
    const QString what = QStringLiteral("%1 (%2)").arg(smpErrorName(error), smpErrorText(error));
    if (command == CmdReset && m_mode == Mode::Reset) {
        // The confirmed image waits in its slot; the device still runs the
        // old one.
        clearPendingState();
        fail(ErrorDevice, QStringLiteral("The boot loader refused the reset: ") + what);
        return;
    }
    if (command == CmdImageState && m_mode == Mode::StateWrite) {
        // The image is in the device, only not confirmed: the reset still
        // follows, and the run is a failure once the boot loader took it.
        clearPendingState();
        m_resetFailureCode = ErrorDevice;
        m_resetFailureText = QStringLiteral("The boot loader refused to confirm the image: ") + what;
        resetDevice(true);
        return;
    }
    clearPendingState();
    fail(ErrorDevice, QStringLiteral("The boot loader answered with an error: ") + what);
}

bool FirmwareUpgradeNordicL15::parseImageState(QCborStreamReader& reader, const QString& key,
                                               int depth)
{
    Q_UNUSED(key)
    Q_UNUSED(depth)
    m_walkImage = ImageStateEntry();
    m_walkSlot = SlotStateEntry();
    SmpCborWalker walker;
    walker.value = [this](int, const QString&, const QString& itemKey, const QCborValue& value) {
        if (value.isInteger() && value.toInteger() >= 0) {
            if (itemKey == QLatin1String("image")) {
                m_walkImage.image = quint32(value.toInteger());
                m_walkImage.hasImage = true;
            } else if (itemKey == QLatin1String("slot")) {
                m_walkSlot.slot = quint32(value.toInteger());
            }
        } else if (value.isString() && itemKey == QLatin1String("version")) {
            m_walkSlot.version = value.toString().toUtf8();
        } else if (value.isByteArray() && itemKey == QLatin1String("hash")) {
            m_walkSlot.hash = value.toByteArray();
        } else if (value.isSimpleType() || value.isBool()) {
            const bool set = !value.isFalse();
            if (itemKey == QLatin1String("bootable"))
                m_walkSlot.bootable = set;
            else if (itemKey == QLatin1String("pending"))
                m_walkSlot.pending = set;
            else if (itemKey == QLatin1String("confirmed"))
                m_walkSlot.confirmed = set;
            else if (itemKey == QLatin1String("active"))
                m_walkSlot.active = set;
            else if (itemKey == QLatin1String("permanent"))
                m_walkSlot.permanent = set;
            else if (itemKey == QLatin1String("splitStatus"))
                m_walkSlot.splitStatus = set;
        }
    };
    walker.container = [this](int, const QString& under, bool isMap, bool entering) {
        if (!isMap || under != QLatin1String("images"))
            return;
        if (entering) {
            m_walkImage = ImageStateEntry();
            m_walkSlot = SlotStateEntry();
            return;
        }
        if (!m_listToFill)
            return;
        ImageStateEntry* target = nullptr;
        for (ImageStateEntry& entry : *m_listToFill) {
            if (entry.hasImage == m_walkImage.hasImage
                && (!entry.hasImage || entry.image == m_walkImage.image))
                target = &entry;
        }
        if (!target) {
            m_listToFill->append(m_walkImage);
            target = &m_listToFill->last();
            target->slotEntries.clear();
        }
        target->slotEntries.append(m_walkSlot);
    };
    return walker.walk(reader);
}

void FirmwareUpgradeNordicL15::onImageStateRead()
{
    if (m_imageList.size() != 1) {
        fail(ErrorImageState,
             QStringLiteral("The boot loader's image state lists %1 images.").arg(m_imageList.size()));
        return;
    }
    const QList<SlotStateEntry>& slotList = m_imageList.first().slotEntries;
    for (int i = 0; i < slotList.size(); ++i) {
        if (!slotList.at(i).active)
            continue;
        m_activeSlot = i;
        loadImageFile(m_packagePaths.value(QStringLiteral("binPath")));
        if (!startUpload())
            fail(ErrorPackage, QStringLiteral("No valid image for the slot that is not active."));
        return;
    }
    fail(ErrorImageState, QStringLiteral("The boot loader's image state shows no active slot."));
}

int FirmwareUpgradeNordicL15::loadImageFile(const QString& folder)
{
    Q_UNUSED(folder)
    // The images were read and checked by loadPackage; the one built for the
    // other slot is sent.
    m_image.clear();
    if (m_activeSlot == 0 || m_activeSlot == 1)
        m_image = m_slotImages[m_activeSlot == 0 ? 1 : 0];
    return 0;
}

bool FirmwareUpgradeNordicL15::checkImageMagic(const QByteArray& image, McubootImage::ByteOrder* order)
{
    return McubootImage::checkMagic(image, order);
}

bool FirmwareUpgradeNordicL15::extractImageHash(const QByteArray& image, QByteArray* hash)
{
    return McubootImage::extractHash(image, hash);
}

bool FirmwareUpgradeNordicL15::startUpload()
{
    McubootImage::ByteOrder order = McubootImage::ByteOrder::Undetermined;
    // The package check took the hash over the image as well (loadPackage).
    if (m_image.size() < McubootImage::MagicBytes || !checkImageMagic(m_image, &order)
        || !extractImageHash(m_image, &m_imageHash)) {
        m_image.clear();
        return false;
    }
    m_mode = Mode::Upload;
    m_offset = 0;
    uploadStep(nullptr);
    return true;
}

bool FirmwareUpgradeNordicL15::parseUploadResponse(QCborStreamReader& reader, qint64* offset)
{
    SmpCborWalker walker;
    walker.value = [offset](int, const QString&, const QString& itemKey, const QCborValue& value) {
        if (itemKey == QLatin1String("off") && value.isInteger())
            *offset = value.toInteger();
    };
    return walker.walk(reader);
}

void FirmwareUpgradeNordicL15::uploadStep(const QByteArray* body)
{
    if (body) {
        QCborStreamReader reader(*body);
        qint64 offset = -1;
        parseUploadResponse(reader, &offset);
        if (offset >= 0)
            m_offset = offset;
        if (offset < 0 || offset > m_image.size()) {
            // Past the image's end the device holds something else than
            // what was sent.
            if (offset > m_image.size()) {
                fail(ErrorDevice,
                     QStringLiteral("The boot loader reported offset %1 past the image end %2.")
                         .arg(offset)
                         .arg(m_image.size()));
                return;
            }
        }
        // 100 waits for the confirm and the reset.
        if (m_offset != 0)
            emit emitSendUpdateProgress(qMin(99, int(m_offset * 100 / m_image.size())));
    }
    if (m_offset < m_image.size()) {
        const bool first = m_offset == 0;
        SmpMessage message =
            newRequest(SmpMessage::WriteRequest, GroupImage, CmdImageUpload, first ? 4 : 2);
        QCborStreamWriter& writer = message.writer();
        if (first) {
            writer.append(QLatin1String("len"));
            writer.append(quint64(m_image.size()));
            writer.append(QLatin1String("sha"));
            writer.append(QCryptographicHash::hash(m_image, QCryptographicHash::Sha256));
        }
        writer.append(QLatin1String("off"));
        writer.append(quint64(m_offset));
        writer.append(QLatin1String("data"));
        message.updateLength();
        const int room = ChunkLimit - message.size();
        const int chunk = int(qMin<qint64>(room, m_image.size() - m_offset));
        writer.append(m_image.mid(int(m_offset), chunk));
        message.endMessage();
        if (checkMessageSize(message))
            sendRequest(message, RequestTimeoutMs, RequestRepeats, first);
        return;
    }
    m_mode = Mode::Idle;
    m_image.clear();
    m_offset = 0;
    writeImageState(m_imageHash);
}

int FirmwareUpgradeNordicL15::writeImageState(const QByteArray& hash)
{
    m_listToFill = nullptr;
    SmpMessage message = newRequest(SmpMessage::WriteRequest, GroupImage, CmdImageState, 2);
    message.writer().append(QLatin1String("hash"));
    message.writer().append(hash);
    message.writer().append(QLatin1String("confirm"));
    message.writer().append(true);
    message.endMessage();
    m_mode = Mode::StateWrite;
    if (checkMessageSize(message))
        sendRequest(message, RequestTimeoutMs, RequestRepeats, true);
    return 0;
}

// Always {"force": true}. The boot loader answers the reset before it
// restarts, and the answer names its group and command: the update ends with
// it, the request repeated like any other while none comes. `failed` (after a
// refused confirm) ends the run with that refusal even when the reset is
// taken.
int FirmwareUpgradeNordicL15::resetDevice(bool failed)
{
    if (!failed)
        m_resetFailureCode = 0;
    SmpMessage message = newRequest(SmpMessage::WriteRequest, GroupOs, CmdReset, 1);
    message.writer().append(QLatin1String("force"));
    message.writer().append(true);
    message.endMessage();
    m_mode = Mode::Reset;
    if (!checkMessageSize(message))
        return 0;
    m_busy = false;
    sendRequest(message, RequestTimeoutMs, RequestRepeats, true);
    return 0;
}
