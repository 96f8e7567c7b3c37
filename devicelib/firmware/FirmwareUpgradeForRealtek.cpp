#include "FirmwareUpgradeForRealtek.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "UHid.h"

#include <QDebug>
#include <QtEndian>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include <cstring>

namespace {

const char* const StackKey = "stack";
const char* const AppKey = "app";
constexpr int TransferErrorCode = 1001;
constexpr int ListErrorCode = 1002;
constexpr int OpenErrorCode = 1003;
// The answers: the first 61 bytes of the reader's reply buffer.
constexpr int RealtekAnswerBytes = 61;
// A reply is handed over within this real time once it arrived; without one
// the wait takes a slice of the clock's time, so a silent device times out
// on the clock.
constexpr int RealtekHandOverMs = 20;
constexpr int RealtekSliceMs = 10;
// The reader reports its open at once; this only bounds a reader that is
// never scheduled.
constexpr int ReaderOpenCapMs = 30000;

} // namespace

FirmwareUpgradeForRealtek::FirmwareUpgradeForRealtek(const QVariantMap& deviceMap,
                                                     const QString& connectType, QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
    , m_replyCondition(std::make_unique<QWaitCondition>())
    , m_replyMutex(std::make_unique<QMutex>())
    , m_waitingForReply(std::make_unique<bool>(false))
{
}

FirmwareUpgradeForRealtek::~FirmwareUpgradeForRealtek()
{
    // The reader uses the wait objects: it stops before they go.
    m_isRunning = false;
    wait();
    closeDevice();
    m_replyCondition->wakeAll();
}

bool FirmwareUpgradeForRealtek::loadPackage()
{
    if (!m_packagePaths.contains(QLatin1String(AppKey))) {
        qWarning() << "Realtek package: no app image";
        return false;
    }
    for (const char* key : {StackKey, AppKey}) {
        if (!m_packagePaths.contains(QLatin1String(key)))
            continue;
        RealtekCfuImage image;
        QString why;
        if (!image.load(m_packagePaths.value(QLatin1String(key)), &why)) {
            qWarning().noquote() << "Realtek package:" << key << "image refused:" << why;
            return false;
        }
    }
    return true;
}

void FirmwareUpgradeForRealtek::endWithError(int code, const QString& message)
{
    m_isRunning = false;
    emit updateError(code, message);
}

bool FirmwareUpgradeForRealtek::findUpdateInterface()
{
    InterfaceSearch search(SearchesBeforeError + 2, AfterFailedSearchMs, OpensBeforeError + 2, AfterFailedOpenMs);
    search.list = [this] {
        // A listing starts with a reader of its own on this thread: the one an
        // earlier pass handed to its thread is not touched from here again.
        if (m_readerThread)
            closeDevice();
        if (!m_reader)
            createReader();
        return m_reader->getDeviceListByUsagePage(quint16(m_vid), quint16(m_pid), Usage, UsagePage);
    };
    search.open = [this](const QString& path) {
        const bool opened = m_reader->openDevicePath(path);
        openDevice(path, path);
        Clock::current().sleepMs(AfterOpenMs);
        return opened;
    };
    switch (findInterface(search)) {
    case SearchResult::Found:
        return true;
    case SearchResult::NotFound:
        qWarning() << "getDeviceList error! Realtek";
        closeDevice();
        endWithError(ListErrorCode, QStringLiteral("getDeviceList error!"));
        return false;
    case SearchResult::OpenFailed:
        closeDevice();
        qWarning() << "openDevice error!";
        endWithError(OpenErrorCode, QStringLiteral("openDevice error!"));
        return false;
    case SearchResult::Stopped:
        break;
    }
    return false;
}

void FirmwareUpgradeForRealtek::run()
{
    m_stackDone = 0;
    while (m_isRunning) {
        if (m_packagePaths.isEmpty()) {
            endWithError(TransferErrorCode, QStringLiteral("File error!"));
            break;
        }
        if (!findUpdateInterface())
            break;

        if (m_packagePaths.size() <= 1) {
            qDebug() << "Start app fileTransfer!";
            m_imageFolder = m_packagePaths.value(QLatin1String(AppKey));
            const bool sent = doUpgrade() == 1;
            closeDevice();
            if (sent) {
                m_isRunning = false;
                emit emitUpdateFinished();
            } else if (m_isRunning) {
                qWarning() << "App fileTransfer error";
                endWithError(m_imageErrorCode ? m_imageErrorCode : TransferErrorCode,
                             m_imageErrorCode ? m_imageErrorText
                                              : QStringLiteral("App fileTransfer error!"));
            }
            m_isRunning = false;
        } else {
            m_imageFolder = m_packagePaths.value(QLatin1String(StackKey));
            RealtekCfuImage check;
            QString why;
            if (!check.load(m_imageFolder, &why)) {
                closeDevice();
                qWarning().noquote() << "Stack file error" << m_imageFolder << why;
                endWithError(TransferErrorCode, QStringLiteral("File error!"));
            } else if (doUpgrade() == 1) {
                m_packagePaths.remove(QLatin1String(StackKey));
                m_stackDone = 1;
                closeDevice();
                Clock::current().sleepMs(AfterStackMs);
                qDebug() << "Stack fileTransfer complete!";
            } else {
                closeDevice();
                if (m_isRunning) {
                    qWarning() << "Stack fileTransfer error";
                    endWithError(m_imageErrorCode ? m_imageErrorCode : TransferErrorCode,
                                 m_imageErrorCode ? m_imageErrorText
                                                  : QStringLiteral("Stack fileTransfer error!"));
                }
            }
        }
        Clock::current().sleepMs(AfterPassMs);
    }
    // Whatever ended the run (an outside stop included), the reader does not
    // outlive it.
    closeDevice();
}

int FirmwareUpgradeForRealtek::doUpgrade()
{
    m_imageErrorCode = 0;
    m_imageErrorText.clear();
    // The reader's thread opens both handles and starts listening meanwhile.
    Clock::current().sleepMs(ImageStartMs);
    if (!readerOpened()) {
        qWarning() << "Realtek: the reader did not open the device";
        return 0;
    }
    QString why;
    if (!m_image.load(m_imageFolder, &why)) {
        qWarning().noquote() << "Open offer file erro." << why;
        return 0;
    }

    QByteArray answer;
    switch (exchange(m_image.offerReport(), &answer)) {
    case Reply::Received:
        break;
    case Reply::WriteFailed:
        qWarning() << "set offerreport error!";
        return 0;
    case Reply::TimedOut:
        qWarning() << "set offerData MG_ERROR_TIMEOUT";
        imageError(1201, QStringLiteral("set offerData MG_ERROR_TIMEOUT"));
        return 0;
    case Reply::Lost:
        imageError(1202, QStringLiteral("get offerData error!"));
        return 0;
    }
    const quint8 offerStatus = quint8(answer.at(RealtekCfuImage::OfferStatusByte));
    if (offerStatus != RealtekCfuImage::OfferAccepted && offerStatus != RealtekCfuImage::OfferAcceptedToo) {
        qWarning() << "OfferResponseReport error!";
        imageError(1203, QStringLiteral("OfferResponseReport status:%1").arg(offerStatus));
        return 0;
    }

    const int total = m_image.records().size();
    for (int sent = 0; sent < total; ++sent) {
        if (!m_isRunning) {
            qWarning() << "Realtek update stopped before its end";
            return 0;
        }
        switch (exchange(m_image.contentReport(sent, quint16(sent)), &answer)) {
        case Reply::Received:
            break;
        case Reply::WriteFailed:
            qWarning() << "set contentdata error!";
            return 0;
        case Reply::TimedOut:
            qWarning() << "set contentdata MG_ERROR_TIMEOUT";
            imageError(1204, QStringLiteral("set contentdata MG_ERROR_TIMEOUT"));
            return 0;
        case Reply::Lost:
            qWarning() << "get contentdata error!";
            imageError(1205, QStringLiteral("get contentdata error!"));
            return 0;
        }
        const quint8 status = quint8(answer.at(RealtekCfuImage::ContentStatusByte));
        if (status != RealtekCfuImage::ContentSuccess) {
            qWarning() << "ContentResponseReport status error!";
            imageError(1202, QStringLiteral("ContentResponseReport status:%1").arg(status));
            return 0;
        }
        // The answer names the report it acknowledges: another id or number is
        // the answer to an earlier report, read again because this one was
        // lost.
        const quint16 answered =
            qFromLittleEndian<quint16>(answer.constData() + RealtekCfuImage::AnswerSequenceByte);
        if (quint8(answer.at(0)) != RealtekCfuImage::ContentReportId || answered != quint16(sent)) {
            qWarning() << "ContentResponseReport for sequence" << answered << "in place of" << sent;
            imageError(1205, QStringLiteral("ContentResponseReport id:%1 sequence:%2, expected %3")
                                 .arg(quint8(answer.at(0)), 2, 16, QLatin1Char('0'))
                                 .arg(answered)
                                 .arg(sent));
            return 0;
        }
        reportProgress(sent + 1, total);
    }
    m_image.clear();
    return 1;
}

void FirmwareUpgradeForRealtek::imageError(int code, const QString& message)
{
    if (m_imageErrorCode != 0)
        return;
    m_imageErrorCode = code;
    m_imageErrorText = message;
}

void FirmwareUpgradeForRealtek::reportProgress(int sent, int total)
{
    const int percent = sent * 100 / total;
    if (m_packageCount == 2)
        emit emitSendUpdateProgress(m_stackDone ? percent / 2 + 50 : percent / 2);
    else
        emit emitSendUpdateProgress(percent);
}

FirmwareUpgradeForRealtek::Reply FirmwareUpgradeForRealtek::exchange(const QByteArray& report,
                                                                     QByteArray* answer)
{
    QMutexLocker lock(m_replyMutex.get());
    // Every answer carries its report id in byte 0: a cleared byte 0 tells a
    // new answer from the last one.
    unsigned char* buffer = m_reader->recvBuffer();
    buffer[0] = 0;
    *m_waitingForReply = true;
    if (!m_readerProtocol->writeCommand(reinterpret_cast<const uint8_t*>(report.constData()),
                                        quint16(report.size()))) {
        *m_waitingForReply = false;
        return Reply::WriteFailed;
    }
    // The time-out ends at the clock's deadline or after its slices, whichever
    // comes first: a clock that a test moves by hand still ends it.
    const qint64 deadlineNs = Clock::current().elapsedNs() + qint64(ReplyTimeoutMs) * 1000000;
    int waitedMs = 0;
    while (buffer[0] == 0) {
        // The reader lost the device: what woke the wait is no answer.
        if (!m_reader->running) {
            *m_waitingForReply = false;
            return Reply::Lost;
        }
        if (waitedMs >= ReplyTimeoutMs || Clock::current().elapsedNs() >= deadlineNs) {
            *m_waitingForReply = false;
            return Reply::TimedOut;
        }
        if (!m_replyCondition->wait(m_replyMutex.get(), RealtekHandOverMs)) {
            Clock::current().waitMs(*m_replyCondition, *m_replyMutex, RealtekSliceMs);
            waitedMs += RealtekSliceMs;
        }
    }
    *answer = QByteArray(reinterpret_cast<const char*>(buffer), RealtekAnswerBytes);
    *m_waitingForReply = false;
    return Reply::Received;
}

void FirmwareUpgradeForRealtek::createReader()
{
    m_reader = new UHid(m_replyCondition.get(), m_replyMutex.get(), m_waitingForReply.get());
    m_reader->replyPassThrough = true;
    m_readerProtocol = new BaseProtocol(m_reader, m_deviceMap, m_replyCondition.get(),
                                        m_replyMutex.get(), m_waitingForReply.get());
    // Reported from the reader's thread, for the transfer that waits on it.
    connect(m_reader, &Passage::emitOpenSucceed, m_reader,
            [this] {
                m_readerOpenState = 1;
                m_readerOpenResults.release();
            },
            Qt::DirectConnection);
    connect(m_reader, &Passage::emitOpenFail, m_reader,
            [this] {
                m_readerOpenState = 0;
                m_readerOpenResults.release();
            },
            Qt::DirectConnection);
}

bool FirmwareUpgradeForRealtek::readerOpened()
{
    if (!m_readerOpenResults.tryAcquire(1, ReaderOpenCapMs))
        return false;
    return m_readerOpenState == 1;
}

bool FirmwareUpgradeForRealtek::openDevice(const QString& path, const QString& reportPath)
{
    if (m_readerThread)
        closeDevice();
    m_readerThread = new QThread;
    if (!m_reader)
        createReader();
    m_readerOpenResults.tryAcquire(m_readerOpenResults.available());
    m_reader->moveToThread(m_readerThread);
    connect(this, &FirmwareUpgradeForRealtek::emitOpenDevice, m_reader, &UHid::openDevice,
            Qt::QueuedConnection);
    // On the reader's thread: its listening does not wait for the thread that
    // made the upgrader, whose event loop may be busy while the answers are due.
    connect(m_reader, &Passage::emitOpenSucceed, this,
            &FirmwareUpgradeForRealtek::deviceOpenSucceedSlot, Qt::DirectConnection);
    connect(this, &FirmwareUpgradeForRealtek::emitlistenDevice, m_reader, &UHid::listenDevice,
            Qt::QueuedConnection);
    m_readerThread->start();
    emit emitOpenDevice(path, reportPath);
    return true;
}

void FirmwareUpgradeForRealtek::deviceOpenSucceedSlot()
{
    emit emitlistenDevice();
}

bool FirmwareUpgradeForRealtek::closeDevice()
{
    if (m_reader)
        m_reader->running = false;
    if (m_readerThread) {
        m_readerThread->quit();
        m_readerThread->wait();
        delete m_readerThread;
        m_readerThread = nullptr;
    }
    delete m_readerProtocol;
    m_readerProtocol = nullptr;
    delete m_reader;
    m_reader = nullptr;
    return true;
}
