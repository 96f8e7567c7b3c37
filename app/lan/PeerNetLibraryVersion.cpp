/*
 * Builds one text line from the version constant, the compile time of this source and the caller's
 * compile mode, and writes that line to the debug log on request.
 */
#include "PeerNetLibraryVersion.h"

#include <QDateTime>
#include <QDebug>
#include <QLocale>
#include <QStringList>

namespace {

// When this file was compiled, from the compiler's own date and time.
QString buildTime()
{
    // The compiler pads a one-digit day with a second space ("Jan  5"); simplified() leaves one,
    // as the pattern below expects.
    const QString compiled = QStringLiteral(__DATE__ " " __TIME__).simplified();
    const QDateTime time = QLocale::c().toDateTime(compiled, QStringLiteral("MMM d yyyy hh:mm:ss"));
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

QString peerNetLibraryVersionLine(const QString& compileMode)
{
    return QStringList{QStringLiteral("PeerNet library version:"), QString::fromLatin1(peerNetLibraryVersion),
        QStringLiteral(", build in:"), buildTime(), QStringLiteral(", compile mode:"), compileMode}
        .join(QLatin1Char(' '));
}

void logLibraryVersion(const QString& compileMode)
{
    qDebug().noquote() << peerNetLibraryVersionLine(compileMode);
}
