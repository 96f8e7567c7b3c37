#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class QNetworkReply;
class SettingsStore;

// The rules that every request and download of the shell follows, kept in one
// place so that the blocking calls, the handler and the downloaders cannot drift
// apart: the TLS floor, what may travel over plain http, which redirects are
// taken, what a URL looks like in the log and which names may become files.
class HttpSecurity
{
public:
    // Redirect hops a download follows before it gives up; a loop ends here.
    static constexpr int MaxRedirects = 5;

    // Returns the request with certificate verification on, TLS 1.2 as the
    // lowest protocol (a caller's weaker choice is raised) and redirects left
    // to the caller.
    static QNetworkRequest hardened(const QNetworkRequest& request);

    // True for http and https URLs with a host: the only ones the shell fetches.
    static bool isWebUrl(const QUrl& url);

    // True when the request carries the user's credentials: an "Authorization"
    // header, or a JSON body that holds a password field.
    static bool carriesCredentials(const QNetworkRequest& request, const QByteArray& body);

    // Credentials never leave over plain http. Logs the refusal once and
    // returns false when the request must not be sent.
    static bool mayCarry(const QUrl& url, bool credentials, const char* what);

    // The next hop of a redirect: the Location value resolved against the URL
    // that answered. Returns an invalid URL and sets why when the target is not
    // http(s) or would fall back from https to http.
    static QUrl redirectTarget(const QUrl& from, const QByteArray& location, QString* why);

    // The "Location" header as the reply carries it: Latin-1 up to its first zero byte.
    static QByteArray locationHeader(const QByteArray& rawValue);

    // Scheme, host and path only: user info, port, query and fragment can hold
    // tokens and keys and stay out of the log.
    static QString logUrl(const QUrl& url);
    // The text with every URL in it shortened as logUrl does; the network
    // layer's error strings quote the whole request URL.
    static QString scrubbed(const QString& text);

    // Reduces a name taken from a URL to a plain base name; empty when nothing
    // usable is left ("", ".", "..").
    static QString safeFileName(const QString& name);

    // True for a single plain folder name: not empty, not "." or "..", no separator.
    static bool isPlainFolderName(const QString& name);

    // The bounds of every download of a file (firmware packages, manifests,
    // release logs, installers): its largest size and the longest time without
    // a byte. A download that passes either ends as a failure, its file removed.
    struct DownloadBounds
    {
        qint64 maxBytes;
        int stallMs;
    };
    // 512 MiB (a firmware package is a few MiB, an installer a few hundred at
    // most) and 30 s without a byte.
    static DownloadBounds defaultDownloadBounds();
    static DownloadBounds downloadBounds();
    static void setDownloadBounds(const DownloadBounds& bounds);
    // Takes the bounds the settings file names: "DownloadLimitMiB" (whole MiB,
    // 1 ... 4096) and "DownloadStallMs" (100 ... 600000), each a number or its
    // decimal text; a missing key keeps the default, any other value is refused
    // with a log line and keeps it too. Called once by the main window after
    // the settings store is made; GUI thread only.
    static void applyDownloadSettings(SettingsStore* settings);
    // The request of a file download with the stall bound on it: the network
    // layer aborts a transfer that has not moved for that long.
    static QNetworkRequest boundedDownload(const QNetworkRequest& request);
    // Why a download must stop, in words, or empty while it may go on: bytes
    // received so far (or the length the answer announces) against the size
    // bound, and a transfer the stall bound aborted.
    static QString downloadOverLimit(qint64 bytes);
    static QString downloadFailure(const QNetworkReply* reply);
};
