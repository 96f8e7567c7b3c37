/*
 * Writes text to stdout in the local 8-bit encoding, newline added.
 */
#include "KOLEClipboardTrace.h"

#include <cstdio>

void KOLEClipboardTrace::line(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stdout, "%s\n", bytes.constData());
}
