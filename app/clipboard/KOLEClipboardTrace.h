#pragma once

#include <QString>

// The trace lines of the clipboard's data object and stream: standard output,
// not the log, one line each.
namespace KOLEClipboardTrace {
void line(const QString& text);
}
