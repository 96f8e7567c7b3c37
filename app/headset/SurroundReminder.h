#pragma once

#include <QString>

// The setting that stops the surround reminder, which the audio page and the
// surround page both offer.
namespace SurroundReminder {

const QString DoNotRemindKey = QStringLiteral("SurroundDoNotRemindAgain");

} // namespace SurroundReminder
