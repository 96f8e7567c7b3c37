#include "DataLogger.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Opens path for appending, creating it when missing. On Unix the file is created
// with mode 0600 in the same call: creating it first and narrowing the mode
// afterwards would leave a moment in which another user could open it and keep
// reading the traffic written later. An existing file keeps the mode it has.
bool openForAppend(QFile& file, const QString& path, QString* errorText)
{
#ifdef Q_OS_UNIX
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        *errorText = qt_error_string(errno);
        return false;
    }
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        *errorText = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
#else
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *errorText = file.errorString();
        return false;
    }
    return true;
#endif
}

} // namespace

DataLogger::DataLogger(const QString& filePath, QObject* parent)
    : QObject(parent)
    , filePath(filePath)
{
}

void DataLogger::setFileFath(const QString& filePath)
{
    QMutexLocker lock(&mutex);
    this->filePath = filePath;
}

void DataLogger::appendData(QString data)
{
    bool flushDue = false;
    {
        QMutexLocker lock(&mutex);
        buffer.append(data);
        flushDue = buffer.size() >= flushThreshold;
    }
    // Emitted after the mutex is released: a direct connection to
    // flushBufferToFile would otherwise lock the mutex a second time.
    if (flushDue)
        emit flushBufferToFileSignal();
}

void DataLogger::flushBufferToFile()
{
    QMutexLocker lock(&mutex);
    if (buffer.isEmpty())
        return;

    QFile file;
    QString errorText;
    if (!openForAppend(file, filePath, &errorText)) {
        // The lines stay buffered; a later flush, perhaps to a new path, writes them.
        qDebug().noquote() << QStringLiteral("Error opening file: ") + errorText;
        return;
    }

    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const QString& line : qAsConst(buffer))
        out << line << "\n";
    out.flush();
    if (out.status() != QTextStream::Ok)
        qDebug().noquote() << QStringLiteral("Error writing file: ") + file.errorString();
    // Cleared even after a failed write: part of the batch may be in the file, and
    // writing the batch again would repeat those lines.
    buffer.clear();
    file.close();
}
