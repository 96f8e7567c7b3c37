// The burn plan of BurnCtrlHidDfu: building the steps from the image
// records, running them over the boot-mode channel, and the progress.

#include "BurnCtrlHidDfu.h"

#include "Clock.h"
#include "DataConvertor.h"
#include "NearLinkBurnFrame.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

const QString burnPlanNoFrame = QStringLiteral("\n");
constexpr int NearLinkBarWidth = 25;
constexpr int NearLinkShortImageBytes = 16;
constexpr int BurnPlanLogStep = 139;

// The text progress bar is one per process: its last length and second.
int burnBarLastLength = -1;
qint64 burnBarLastSecond = -1;

} // namespace

int BurnCtrlHidDfu::StartBurn()
{
    const int opened = OpenBootMode();
    if (opened != 0)
        return opened;
    RunCurrentStep();
    return 0;
}

void BurnCtrlHidDfu::BuildBurnPlan(const QMap<int, FirmwareImageRecord>& images)
{
    m_commandList.clear();
    m_stepTypes.clear();
    m_stepFiles.clear();
    m_stepImages.clear();
    m_currentStep = 0;
    m_retryCount = 0;
    for (int i = 0; i < images.size(); ++i) {
        const FirmwareImageRecord record = images.value(i);
        if (record.imageType == FirmwareImageRecord::LoaderType) {
            m_commandList.append(burnPlanNoFrame);
            m_stepTypes.insert(i, LoaderStep);
        } else {
            const QByteArray frame = NearLinkBurnFrame::forImage(record);
            QString text;
            DataConvertor::BytesToHexText(reinterpret_cast<const unsigned char*>(frame.constData()), frame.size(),
                                          text);
            m_commandList.append(text);
            m_stepTypes.insert(i, ImageStep);
        }
        m_stepFiles.insert(i, record.packagePath);
        m_stepImages.insert(i, record);
    }
    if (m_appendFinishStep) {
        const QByteArray frame = NearLinkBurnFrame::finish();
        QString text;
        DataConvertor::BytesToHexText(reinterpret_cast<const unsigned char*>(frame.constData()), frame.size(),
                                      text);
        m_stepTypes.insert(m_commandList.size(), FinishStep);
        m_stepFiles.insert(m_commandList.size(), QString());
        m_commandList.append(text);
    }
    m_currentStep = 0;
}

void BurnCtrlHidDfu::stopPlan(int result, const QString& reason)
{
    m_planResult = result;
    m_planStoppedImage = reason.isNull() ? m_stepImages.value(m_currentStep).imageName : reason;
}

void BurnCtrlHidDfu::RunCurrentStep()
{
    m_planFinished = false;
    m_planResult = 0;
    m_planStoppedImage.clear();
    if (m_commandList.isEmpty())
        return;
    if (m_currentStep >= m_commandList.size())
        m_currentStep = 0;
    for (;;) {
        if (m_currentStep < m_stepImages.size())
            qDebug().noquote() << m_stepImages.value(m_currentStep).imageName;
        const int type = m_stepTypes.value(m_currentStep, -1);
        const QString text = m_commandList.at(m_currentStep);
        if (type != LoaderStep && text != burnPlanNoFrame) {
            unsigned char frame[DataConvertor::MaxHexBytes] = {};
            int count = 0;
            if (DataConvertor::HexTextToBytes(text, frame, &count) == 0 && count <= NearLinkBurnFrame::MaxFrameBytes) {
                const int sent = ExchangeReport(frame, count, false, 0);
                // The finish frame restarts the device: the burn has not ended
                // well unless the device took it.
                if (type == FinishStep && sent != 0) {
                    stopPlan(sent, finishUnansweredText());
                    return;
                }
                if (type == FinishStep && m_lastReply.startsWith("\xFF\xFF")) {
                    stopPlan(-1, finishRefusedText());
                    return;
                }
                if (type == FinishStep && m_lastReply == m_previousReply) {
                    stopPlan(-1, finishUnansweredText());
                    return;
                }
            }
        }
        switch (type) {
        case ImageStep: {
            const int result = TransferCurrentImage();
            qDebug() << "CommonAction2Sub" << BurnPlanLogStep << result;
            if (result == CrcMismatch && m_retryCount < MaxCrcRepeats) {
                ++m_retryCount;
                continue;
            }
            m_retryCount = 0;
            if (result != 0) {
                stopPlan(result);
                ++m_currentStep;
                return;
            }
            ++m_currentStep;
            break;
        }
        case LoaderStep:
            ResetProgressRange();
            ++m_currentStep;
            break;
        case FinishStep:
            FinishBurn();
            m_planFinished = true;
            return;
        default:
            stopPlan(-1);
            return;
        }
        if (m_currentStep >= m_commandList.size())
            return;
    }
}

int BurnCtrlHidDfu::TransferCurrentImage()
{
    if (!m_deviceOpen)
        return NotOpen;
    const QString path = m_currentStep < m_stepTypes.size() ? m_stepFiles.value(m_currentStep) : QString();
    const QFileInfo info(path);
    if (path.isEmpty() || info.size() == 0)
        return NoImageFile;
    const FirmwareImageRecord record = m_stepImages.value(m_currentStep);
    const quint32 length = DataConvertor::TextToUInt(record.imageLength);
    const quint32 offset = DataConvertor::TextToUInt(record.imageOffset);

    m_dfuFile = DfuFile();
    m_dfuFile.name = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("Could not open file %1 for reading").arg(path);
        return ImageReadFailed;
    }
    const qint64 total = length != 0 ? qint64(length) : file.size();
    // Never more than the file holds from the offset on.
    if (qint64(offset) + total > file.size()) {
        qDebug().noquote() << QStringLiteral("Could only read %1 of %2 bytes from %3")
                                  .arg(qMax<qint64>(0, file.size() - offset))
                                  .arg(total)
                                  .arg(path);
        return ImageReadFailed;
    }
    if (offset != 0 && !file.seek(offset)) {
        qDebug().noquote() << QStringLiteral("Could only read 0 of %1 bytes from %2").arg(total).arg(path);
        return ImageReadFailed;
    }
    m_dfuFile.data = file.read(total);
    m_dfuFile.total = total;
    if (m_dfuFile.data.size() != total) {
        qDebug().noquote()
            << QStringLiteral("Could only read %1 of %2 bytes from %3").arg(m_dfuFile.data.size()).arg(total).arg(path);
        return ImageReadFailed;
    }
    if (total < NearLinkShortImageBytes)
        qDebug().noquote() << "A valid DFU suffix will be required in a future dfu-util release";
    return DfuloadDoDnloadHidDfu(m_dfuFile);
}

int BurnCtrlHidDfu::DfuloadDoDnloadHidDfu(const DfuFile& file)
{
    qDebug().noquote() << "Copying data from PC to DFU device";
    const QString download = QStringLiteral("Download");
    ProgressBar(download, 0, 1);
    const qint64 expected = file.data.size();
    const auto* data = reinterpret_cast<const unsigned char*>(file.data.constData());
    const quint16 crc = DataConvertor::Crc16(data, unsigned(expected));
    // The data's memory address stays out of the log: it tells a reader of a
    // log the user sends out nothing and shows the program's layout.
    qDebug() << "DfuloadDoDnloadHidDfu expectedSize" << expected;
    qDebug() << "DfuloadDoDnloadHidDfu CRC" << crc;
    if (expected < 1) {
        qDebug().noquote() << "Done!";
        return 0;
    }
    qint64 sent = 0;
    // A repeated image counts its bytes once.
    const int accumulatedBefore = m_progressAccumulated;
    // The images' total is the same for every chunk of the image.
    const quint32 progressTotal = imagesTotal(false);
    while (sent < expected) {
        const int chunk = int(qMin<qint64>(ChunkBytes, expected - sent));
        const bool last = expected - sent <= ChunkBytes;
        const int result = ExchangeReport(data + sent, chunk, last, crc);
        if (result == CrcMismatch)
            m_progressAccumulated = accumulatedBefore;
        if (result != 0)
            return result;
        sent += chunk;
        ProgressBar(download, quint64(sent), quint64(expected + chunk));
        UpdateProgressValue(chunk, progressTotal);
    }
    qDebug().noquote() << "Done!";
    return 0;
}

void BurnCtrlHidDfu::ProgressBar(const QString& description, quint64 current, quint64 maximum)
{
    if (maximum < current)
        maximum = current + 1;
    if (maximum == 0)
        maximum = 1;
    const int length = int(qMin<quint64>(NearLinkBarWidth, NearLinkBarWidth * current / maximum));
    const qint64 second = Clock::current().elapsedNs() / 1000000000;
    if (length == burnBarLastLength && second == burnBarLastSecond)
        return;
    burnBarLastLength = length;
    burnBarLastSecond = second;
    const QString bar = QString(length, QLatin1Char('=')) + QString(NearLinkBarWidth - length, QLatin1Char(' '));
    const QString line = QStringLiteral("\r%1\t[%2] %3 %4 bytes")
                             .arg(description, bar)
                             .arg(100 * current / maximum)
                             .arg(current);
    qDebug().noquote() << line;
    emit SignalBurnProgress(line);
    if (length == NearLinkBarWidth)
        qDebug().noquote() << QStringLiteral("\n%1 done.\n").arg(description);
}

bool BurnCtrlHidDfu::IsWholeCountChip() const
{
    return m_chipCode == 10 || m_chipCode == 14 || m_chipCode == 20;
}

quint32 BurnCtrlHidDfu::imagesTotal(bool forRange) const
{
    quint64 total = 0;
    for (const FirmwareImageRecord& record : m_stepImages) {
        const bool loader = record.imageType == FirmwareImageRecord::LoaderType;
        const bool counts = forRange ? (!loader || !m_countTransferredOnly)
                                     : (IsWholeCountChip() || !m_countTransferredOnly || loader);
        if (counts)
            total += DataConvertor::TextToUInt(record.imageLength);
    }
    return quint32(qMin<quint64>(total, std::numeric_limits<quint32>::max()));
}

void BurnCtrlHidDfu::UpdateProgressValue(int bytes, quint32 total)
{
    if (total == 0)
        total = imagesTotal(false);
    m_progressAccumulated += bytes;
    const quint32 sum = quint32(m_progressAccumulated);
    int value = 0;
    if (sum == total) {
        value = ProgressMaximum;
        m_progressAccumulated = 0;
    } else if (total != 0 && sum != 0) {
        value = int(double(sum) / double(total) * ProgressMaximum);
    }
    emit SignalSetProgressValue(value);
}

void BurnCtrlHidDfu::ResetProgressRange()
{
    const quint32 total = imagesTotal(true);
    emit SignalSetProgressRange(0, ProgressMaximum);
    m_progressAccumulated = 0;
    UpdateProgressValue(0, total);
}

void BurnCtrlHidDfu::FinishBurn()
{
    emit SignalBurnFileFinish();
    m_currentStep = 0;
    m_dfuFile = DfuFile();
    m_progressAccumulated = 0;
}
