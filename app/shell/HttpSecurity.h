#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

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
};
