#include "PeerFileOffer.h"

#include "OleDataObject.h"
#include "OleFilePaste.h"

#include <QDebug>
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

#include <future>

namespace {
// The pastes' own threads: a paste can wait on the peer for minutes, so it
// takes no thread of the process's shared pool. One per receive slot.
QThreadPool& pastePool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(3);
        return true;
    }();
    Q_UNUSED(sized)
    return pool;
}
} // namespace

const QString PeerFileOffer::uriListFormat = QStringLiteral("text/uri-list");
const QString PeerFileOffer::copiedFilesFormat = QStringLiteral("x-special/gnome-copied-files");

PeerFileOffer::PeerFileOffer(OleDataObject* object, const QString& pasteFolder)
    : object_(object)
    , pasteFolder_(pasteFolder)
{
    if (object_)
        object_->AddRef();
}

PeerFileOffer::~PeerFileOffer()
{
    // The folder goes before the data object frees its receive slot.
    pasted_.reset();
    if (object_)
        object_->Release();
}

QStringList PeerFileOffer::formats()
{
    return {uriListFormat, copiedFilesFormat};
}

bool PeerFileOffer::offers(const QString& target)
{
    return target == uriListFormat || target == copiedFilesFormat;
}

QByteArray PeerFileOffer::bytesFor(const QString& target, const QList<QUrl>& items)
{
    QByteArray answer;
    if (target == copiedFilesFormat) {
        answer = QByteArrayLiteral("copy");
        for (const QUrl& item : items)
            answer += '\n' + item.toEncoded();
    } else {
        for (const QUrl& item : items)
            answer += item.toEncoded() + "\r\n";
    }
    return answer;
}

void PeerFileOffer::request(const QString& target, Answer answer)
{
    if (!offers(target)) {
        answer(false, QByteArray());
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (pasted_) {
        const QList<QUrl> items = items_;
        lock.unlock();
        answer(true, bytesFor(target, items));
        return;
    }
    waiting_.push_back({target, std::move(answer)});
    if (pasting_)
        return;
    pasting_ = true;
    lock.unlock();
    std::shared_ptr<PeerFileOffer> self = shared_from_this();
    pastePool().start([self] { self->paste(); });
}

QByteArray PeerFileOffer::requestAndWait(const QString& target)
{
    auto answered = std::make_shared<std::promise<QByteArray>>();
    std::future<QByteArray> answer = answered->get_future();
    request(target, [answered](bool ok, const QByteArray& bytes) { answered->set_value(ok ? bytes : QByteArray()); });
    return answer.get();
}

QString PeerFileOffer::pastedFolder() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pasted_ ? pasted_->path() : QString();
}

QList<QUrl> PeerFileOffer::items() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return items_;
}

void PeerFileOffer::paste()
{
    std::unique_ptr<QTemporaryDir> folder;
    OleFilePaste::Result result;
    if (pasteFolder_.isEmpty() || !QDir().mkpath(pasteFolder_)) {
        qWarning().noquote() << "Clipboard paste: no folder to paste into:" << pasteFolder_;
    } else {
        folder = std::make_unique<QTemporaryDir>(QDir(pasteFolder_).filePath(QStringLiteral("paste-XXXXXX")));
        if (!folder->isValid()) {
            qWarning().noquote() << "Clipboard paste:" << folder->errorString();
        } else {
            result = OleFilePaste::paste(object_, folder->path());
            if (!result.ok)
                qWarning().noquote() << "Clipboard paste failed:" << result.error;
        }
    }
    std::vector<Waiting> answered;
    QList<QUrl> items;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pasting_ = false;
        if (result.ok) {
            items_ = result.items;
            pasted_ = std::move(folder);
        }
        items = items_;
        answered.swap(waiting_);
    }
    // A failed paste's folder goes before the requests hear of it.
    folder.reset();
    for (Waiting& waiting : answered)
        waiting.answer(result.ok, result.ok ? bytesFor(waiting.target, items) : QByteArray());
}
