#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class OleDataObject;
class QTemporaryDir;

// A peer's files as this program offers them on the desktop's clipboard, as
// file URLs (text/uri-list) and the copied-files target that file managers
// paste from. Only an application's request reads the entries (OleFilePaste)
// into a new folder below the paste folder, on a worker thread: the request's
// answer comes once the files are whole. Requests made while a paste runs wait
// for that paste; a paste that worked is answered from its folder again, one
// that failed is answered with nothing and tried anew at the next request.
// Holds a reference to the data object while it lives; the pasted folder goes
// with it. Made with std::make_shared (the paste keeps it alive); used from any
// thread.
class PeerFileOffer : public std::enable_shared_from_this<PeerFileOffer>
{
public:
    static const QString uriListFormat;
    static const QString copiedFilesFormat;

    // `ok` false: the paste failed (or the target is not one of the offer's).
    using Answer = std::function<void(bool ok, const QByteArray& bytes)>;

    PeerFileOffer(OleDataObject* object, const QString& pasteFolder);
    ~PeerFileOffer();
    PeerFileOffer(const PeerFileOffer&) = delete;
    PeerFileOffer& operator=(const PeerFileOffer&) = delete;

    static QStringList formats();
    static bool offers(const QString& target);

    // Calls `answer` with the target's bytes: at once on the calling thread
    // when a paste worked before, else on the worker thread when the paste
    // this request started or joined ends. Never runs the paste on the caller.
    void request(const QString& target, Answer answer);
    // The same, the calling thread waiting for the answer (where no other
    // program can ask: the in-process clipboard). Empty when the paste failed.
    QByteArray requestAndWait(const QString& target);
    // The folder of the last paste that worked; empty before.
    QString pastedFolder() const;
    // The top-level items of the last paste that worked.
    QList<QUrl> items() const;

private:
    struct Waiting
    {
        QString target;
        Answer answer;
    };

    static QByteArray bytesFor(const QString& target, const QList<QUrl>& items);
    void paste();

    OleDataObject* object_;
    const QString pasteFolder_;
    mutable std::mutex mutex_;
    bool pasting_ = false;
    std::vector<Waiting> waiting_;
    std::unique_ptr<QTemporaryDir> pasted_;
    QList<QUrl> items_;
};
