#pragma once

#include <QString>
#include <QtGlobal>

// The program's one text log: every Qt message of the process (warnings too, so
// that a QML error in a user's run leaves its file and line), from any thread,
// as one whole line in configuration location/log/yyyy_MM_dd.txt.
class LogFile
{
public:
    // Opens the day's file in `folder` (created with every missing parent) and
    // installs the message handler; false, and nothing installed, when the file
    // cannot be opened.
    static bool setUp(const QString& folder);
    static QString defaultFolder();
    static QString fileName();

    // The line without its end, as the handler writes it.
    static QString formatLine(const QString& time, QtMsgType type, const QMessageLogContext& context,
                              const QString& message);
    static QString levelWord(QtMsgType type);
    // The message text with every path inside the program's folder written
    // relative to it, so that no line shows where the program was built or
    // installed (folder empty: the text as it is).
    static QString relativePaths(const QString& message, const QString& folder);
    // The source of a message context as a line names it: a QML address
    // (qrc:/Page.qml) as it is, a path on disk by its file name only.
    static QString contextFile(const char* file);
    // Replaces the values of passwords, tokens and authentication codes, so that
    // no secret reaches the file whoever logs it.
    // Known secret values (a session token, a QR uuid, a state) are replaced
    // wherever they stand, also inside messages of Qt and QML that quote a whole
    // address. Any thread.
    static QString redactSecrets(const QString& message);
    // Adds a value to the known secrets (values shorter than 6 characters are
    // not kept: they would blank ordinary words); forget removes it again.
    static void noteSecret(const QString& value);
    static void forgetSecret(const QString& value);

    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
};

// Start-up step of `main`: the log in the writable configuration location.
void setUpLogFile();
