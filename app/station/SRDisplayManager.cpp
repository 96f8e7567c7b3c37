/*
 * Keeps the pictures on a station's screen in step with a local picture folder and with the page's
 * models. Loading is a chain: home background, picture names, the local folder, then the play
 * order, each step started by the one before. An upload runs in two halves: sendPicture() notes
 * slot, path and mode, and the device's completed or failed signal later leads to uploadNewPic()
 * or onUploadFailed(). Decoding and reducing for the folder run on worker threads that handle
 * files alone; the models change in the finished handlers, on the manager's own thread.
 */
#include "SRDisplayManager.h"

#include "BaseDevice.h"
#include "ConfigEngine.h"
#include "CustomDisplayTextModel.h"
#include "DeviceProfile.h"
#include "FileDialogs.h"
#include "LatestAnswer.h"
#include "PageManagerTable.h"
#include "PicModel.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "ScreenPictureModel.h"
#include "VariantMaps.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

#include <memory>

using namespace VariantMaps;

namespace {

const QString DataList = QStringLiteral("DataList");
const QString ReservedName = QStringLiteral("Data");
const QString WallpaperRoot = QStringLiteral("qrc:/Image/Function/screenDevice/");
const QStringList PicturePatterns = {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                                     QStringLiteral("*.gif")};
constexpr int HomeSlot = 0;
// User pictures take slots 1 to 7 and slot 0 belongs to the home page, so a full station has eight
// rows in m_picModel. freeSlot() hands out numbers from this range only.
constexpr int FirstPictureSlot = 1;
constexpr int LastPictureSlot = 7;
constexpr int ScreenWidth = 960;
constexpr int ScreenHeight = 540;
constexpr int JpegQuality = 85;

// The code is compared as text, so a number 1 and a string "1" both count as success. A map
// without the key gives an empty string and counts as failure.
bool displaySucceeded(const QVariantMap& map)
{
    return map.value(CodeKey).toString() == QLatin1String("1");
}

// The wallpaper family of the models whose home page shows one.
QString wallpaperFamily(const QString& deviceName)
{
    static const QStringList cafe = {QStringLiteral("RQPR5"), QStringLiteral("RQPR7PRO"), QStringLiteral("RQPR8PRO"),
                                     QStringLiteral("RQPR7"), QStringLiteral("RQPR8"), QStringLiteral("RQPR3")};
    if (cafe.contains(deviceName))
        return QStringLiteral("blackParamager_Cybercafe");
    if (deviceName == QLatin1String("NQR8 PLUS"))
        return QStringLiteral("blackParamager_common");
    // An empty family is a normal answer for other models: setHomeBackground() then leaves
    // m_homePicturePath as it was.
    return QString();
}

// The models hold URLs while the file calls need paths; localOf() is the way back. Making the path
// absolute first gives one file one spelling, which shrinkNext() relies on when it compares URLs.
QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
}

// Anything that is not a file URL yields an empty local path and is handed back unchanged, so
// callers may pass either form.
QString localOf(const QString& pathOrUrl)
{
    const QString local = QUrl(pathOrUrl).toLocalFile();
    return local.isEmpty() ? pathOrUrl : local;
}

// The base name as the station names a picture: the file name before its first ".".
QString pictureNameOf(const QString& path)
{
    return QFileInfo(path).baseName();
}

} // namespace

SRDisplayManager::SRDisplayManager(QQuickView* window, BaseDevice* device, PromptManager* promptManager,
                                   QString deviceName, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_device(device)
    , m_prompt(promptManager)
    , m_deviceName(std::move(deviceName))
{
    m_devicePictureModel = new ScreenPictureModel(this);
    m_customDisplayTextModel = new CustomDisplayTextModel(this);
    m_picModel = new PicModel(this);
    m_pictureFolder = ConfigEngine::appDataPath() + QStringLiteral("/screenPicture/");
    // No background has been read yet. With the flag false nothing is sent to the station, and as
    // -1 is not above 0 the path gets no number, just the family name and ".png".
    setHomeBackground(-1, false);
    if (m_device) {
        // The completion is handled without a path of its own, so the one noted by sendPicture()
        // is passed on. Without a device neither connection exists and no upload can start.
        connect(m_device.data(), &BaseDevice::updatePictureCompleted, this,
                [this] { uploadNewPic(m_sendingPicturePath); });
        connect(m_device.data(), &BaseDevice::updatePictureFailed, this, &SRDisplayManager::onUploadFailed);
    }
}

PageManagerRow SRDisplayManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("sr_device_manager");
    row.deviceTypes = {5, 6};
    row.create = [](const PageManagerContext& context) -> QObject* {
        // The manager is created without a parent, so whoever calls create has to take ownership
        // of it.
        return new SRDisplayManager(context.view, context.device, context.prompt, context.name, nullptr);
    };
    row.wire = [](QObject* manager, QObject* reader) {
        auto* display = qobject_cast<SRDisplayManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        // Both objects arrive as plain QObject pointers. If either is of another type, nothing is
        // connected at all, rather than half of the chain.
        if (!display || !worker)
            return;
        QObject::connect(display, &SRDisplayManager::emitGetHomeBackground, worker,
                         &ReadDataHandler::setReadHomeBackground);
        QObject::connect(display, &SRDisplayManager::emitGetImageName, worker, &ReadDataHandler::setReadImageName);
        QObject::connect(display, &SRDisplayManager::emitGetPlayOrderList, worker,
                         &ReadDataHandler::setReadPlayOrderList);
        QObject::connect(display, &SRDisplayManager::emitGetScreenTime, worker, &ReadDataHandler::setReadScreenTime);
        // Requests go straight to the worker, but answers come back through the filter. The task
        // type given here must match the answer signal: isLatest() is asked about that type, and a
        // wrong pairing would discard answers that are still wanted.
        connectLatestAnswer(worker, &ReadDataHandler::emitGetScreenBackGround, ReadDataHandler::ReadHomeBackground,
                            display, &SRDisplayManager::onGetHomeBackground);
        connectLatestAnswer(worker, &ReadDataHandler::emitGetImageName, ReadDataHandler::ReadImageName, display,
                            &SRDisplayManager::onGetImageName);
        connectLatestAnswer(worker, &ReadDataHandler::emitGetPlayOrderList, ReadDataHandler::ReadPlayOrderList,
                            display, &SRDisplayManager::onGetPlayOrderList);
        connectLatestAnswer(worker, &ReadDataHandler::emitGetScreenTimeList, ReadDataHandler::ReadScreenTime,
                            display, &SRDisplayManager::onGetScreenTime);
    };
    return row;
}

// Decides whether a name can serve as a file name inside the picture folder. Separators and ".."
// are refused anywhere, so "a..b" fails too, and "Data" is refused in any letter case. Blanks are
// trimmed for the emptiness test only; " cat" passes with its blank.
bool SRDisplayManager::isUsableName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.compare(ReservedName, Qt::CaseInsensitive) == 0)
        return false;
    if (name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// Returns the lowest gap, not the number after the highest: with 0, 1 and 3 in use the answer is
// 2. With 0 to 7 in use it is -1, which sendPicture() reports as the limit.
int SRDisplayManager::freeSlot(const QList<int>& usedIds)
{
    for (int slot = FirstPictureSlot; slot <= LastPictureSlot; ++slot) {
        if (!usedIds.contains(slot))
            return slot;
    }
    return -1;
}

// ---- the read chain

void SRDisplayManager::loadInfo(int pageIndex)
{
    // The reads are asked for one after another, because an answer is taken only while its kind is
    // the latest request; asking for all at once would lose the earlier ones. A failed answer ends
    // the chain there. An add mode left over from an earlier visit is dropped first.
    Q_UNUSED(pageIndex)
    if (m_addMode)
        setAddMode(false);
    loadWallpapers();
    emit emitGetHomeBackground();
}

void SRDisplayManager::loadWallpapers()
{
    QJsonObject profile;
    if (!DeviceProfile::load(m_deviceName, &profile)) {
        qDebug().noquote() << "SRDisplayManager: no device profile for" << m_deviceName;
        return;
    }
    QVariantList list;
    // The fallback applies only when the key is absent. A profile that has the key with an empty
    // array gives an empty wallpaper list.
    if (profile.contains(QStringLiteral("paramWallpaper"))) {
        for (const QJsonValue& value : profile.value(QStringLiteral("paramWallpaper")).toArray())
            list.append(value.toString());
    } else {
        list.append(QStringLiteral("blackParamager_Cybercafe"));
    }
    setWallpapers(list);
}

void SRDisplayManager::onGetHomeBackground(QVariantMap map)
{
    if (!displaySucceeded(map)) {
        showError(tr("Failed to get HomeBackground"));
        return;
    }
    const QVariantList list = map.value(DataList).toList();
    // An answer without entries is no failure: the background stays as it is and the chain goes
    // on. The flag is false because the value came from the station and must not be written back
    // to it.
    if (!list.isEmpty())
        setHomeBackground(list.first().toMap().value(QStringLiteral("background")).toInt(), false);
    emit emitGetImageName();
}

void SRDisplayManager::onGetImageName(QVariantMap map)
{
    if (!displaySucceeded(map)) {
        showError(tr("Failed to get picture list"));
        return;
    }
    // Both models are cleared and filled together so that the same row number means the same slot
    // in each. showLibraryFile() finds a row in one and uses it for the other.
    m_picModel->clear();
    m_customDisplayTextModel->clear();
    for (const QVariant& value : map.value(DataList).toList()) {
        const QVariantMap slot = value.toMap();
        const int id = slot.value(QStringLiteral("ID")).toInt();
        const QString name = slot.value(QStringLiteral("Name")).toString();
        m_picModel->append(id, name, QString());
        m_customDisplayTextModel->append(id, name, false, QString(), -1);
    }
    // Row 0 is treated as the home page. Its picture is the wallpaper, so it gets its path here
    // and not from the library files.
    if (m_picModel->rowCount() > 0) {
        m_picModel->setData(m_picModel->index(0), m_homePicturePath, PicModel::PicPathRole);
        m_customDisplayTextModel->setPicPath(0, m_homePicturePath);
    }
    loadUserPictures();
}

void SRDisplayManager::loadUserPictures()
{
    if (!QDir().mkpath(m_pictureFolder)) {
        qDebug().noquote() << "Failed to create user pictures directory:" << m_pictureFolder;
        return;
    }
    // This comes before the folder is listed, so that a logo just copied in is part of the same
    // listing.
    ensureDefaultLogo();
    // Sorting by time puts the newest first, and reversing it puts the oldest first. New imports
    // are appended at the end of the model, so they keep that place after a reload.
    const QFileInfoList files = QDir(m_pictureFolder)
                                    .entryInfoList(PicturePatterns, QDir::Files, QDir::Time | QDir::Reversed);
    m_devicePictureModel->clear();
    const bool wasBusy = importing();
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        // A picture being reduced gets its cell once it is done.
        if (m_shrinking.contains(path))
            continue;
        // Reducing a picture put into the folder by hand takes longer than a
        // frame: it runs on a thread of its own, the page shows it meanwhile.
        if (file.size() > LargestPicture) {
            m_shrinking.append(path);
            continue;
        }
        showLibraryFile(path);
    }
    if (importing() != wasBusy)
        emit importingChanged();
    // A running worker takes the next queued picture itself when it finishes. Starting another one
    // here would decode two pictures at once.
    if (!m_shrinkWorker)
        shrinkNext();
    // The chain does not wait for pictures still being reduced; shrinkNext() fills their paths
    // into the play order afterwards.
    emit emitGetPlayOrderList();
    qDebug().noquote() << "Loaded" << files.size() << "user pictures from" << m_pictureFolder;
}

void SRDisplayManager::showLibraryFile(const QString& path)
{
    const QString url = fileUrl(path);
    const QString name = QFileInfo(path).baseName();
    bool uploaded = false;
    // The station knows pictures by name only, so a library file "cat.png" belongs to the slot
    // named "cat". The home slot is skipped, since a file that happens to share its name must not
    // replace the wallpaper. The first match ends the search.
    for (int row = 0; row < m_picModel->rowCount() && !uploaded; ++row) {
        const QVariantMap picture = m_picModel->get(row);
        if (picture.value(QStringLiteral("id")).toInt() == HomeSlot
            || picture.value(QStringLiteral("name")).toString() != name)
            continue;
        m_picModel->setData(m_picModel->index(row), url, PicModel::PicPathRole);
        m_customDisplayTextModel->setPicPath(row, url);
        uploaded = true;
    }
    m_devicePictureModel->append(url, name, uploaded, false);
}

void SRDisplayManager::shrinkNext()
{
    if (m_shrinking.isEmpty())
        return;
    // One picture at a time: an 8K picture decodes into more than 100 MB.
    const QString path = m_shrinking.first();
    // The worker gets its own copy of the path and uses no member. The path stays in m_shrinking
    // while it runs, which is how loadUserPictures() knows to leave the file out.
    m_shrinkWorker = QThread::create([path] { compressImage(path, true); });
    m_shrinkWorker->setObjectName(QStringLiteral("PictureShrink"));
    // Emitted on the worker: queued here, and dropped with the manager if it goes first.
    connect(m_shrinkWorker, &QThread::finished, this, [this, path] {
        // Clearing the pointer first marks the worker as gone, so that a later load may start the
        // queue again.
        m_shrinkWorker = nullptr;
        m_shrinking.removeOne(path);
        // The file may have gone in the meantime, and then it gets no cell. One that could not be
        // reduced but still exists is shown as it is.
        if (QFileInfo::exists(path)) {
            showLibraryFile(path);
            // The play order read meanwhile found no picture for this name.
            const QString url = fileUrl(path);
            bool changed = false;
            for (QVariant& value : m_playOrderList) {
                QVariantMap entry = value.toMap();
                if (entry.value(QStringLiteral("name")).toString() != QFileInfo(path).baseName()
                    || entry.value(QStringLiteral("path")).toString() == url)
                    continue;
                entry.insert(QStringLiteral("path"), url);
                value = entry;
                changed = true;
            }
            if (changed)
                emit playOrderListChanged();
        }
        if (m_shrinking.isEmpty())
            emit importingChanged();
        // Goes on with the next path; an empty queue ends the sequence.
        shrinkNext();
    });
    // The thread has no parent, so it has to delete itself. This connection does not depend on the
    // manager, so it still works if the manager is destroyed first.
    connect(m_shrinkWorker, &QThread::finished, m_shrinkWorker, &QObject::deleteLater);
    m_shrinkWorker->start();
}

// An existing Logo.png is left alone, whatever it contains. If the user deletes it, the next load
// copies the default back.
void SRDisplayManager::ensureDefaultLogo()
{
    const QString target = m_pictureFolder + QStringLiteral("Logo.png");
    if (QFileInfo::exists(target))
        return;
    const QString source = QCoreApplication::applicationDirPath() + QStringLiteral("/default/screenPicture/Logo.png");
    if (!QFileInfo::exists(source)) {
        qDebug().noquote() << "Default logo image not found:" << source;
        return;
    }
    if (QFile::copy(source, target))
        qDebug().noquote() << "Successfully copied logo image from" << source << "to" << target;
    else
        qDebug().noquote() << "Failed to copy logo image from" << source << "to" << target;
}

// Returns the path of the reduced JPEG, or an empty string on failure. In place, the result takes
// over the original's path; otherwise it is a temporary file that the caller must delete.
QString SRDisplayManager::compressImage(const QString& path, bool inPlace)
{
    QImageReader reader(path);
    // The suffix cannot be relied on: reducing "cat.png" in place leaves JPEG data under that same
    // name.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        qWarning().noquote() << "无法加载图片" << path;
        return QString();
    }
    // The picture is fitted inside the screen size with its proportions kept: 4000 x 3000 is
    // scaled by 0.18 to 720 x 540. Only one frame was read, so an animated GIF becomes a still
    // picture.
    const QImage reduced = image.scaled(ScreenWidth, ScreenHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QFileInfo info(path);
    // In place, the temporary file is made in the picture's own folder, so that the rename below
    // stays within one file system.
    QTemporaryFile temporary(inPlace ? info.absolutePath() + QStringLiteral("/temp_XXXXXX.jpg")
                                     : QDir::tempPath() + QStringLiteral("/compressed_XXXXXX.jpg"));
    if (!temporary.open() || !reduced.save(&temporary, "JPG", JpegQuality))
        return QString();
    temporary.close();
    if (!inPlace) {
        temporary.setAutoRemove(false);
        return temporary.fileName();
    }
    // QFile::rename() does not overwrite an existing file, so the original has to go first.
    if (!QFile::remove(path) || !QFile::rename(temporary.fileName(), path))
        return QString();
    temporary.setAutoRemove(false);
    return path;
}

// ---- the library

void SRDisplayManager::addPictureWithDialog()
{
    if (m_importing)
        return;
    if (!QDir().mkpath(m_pictureFolder)) {
        qDebug().noquote() << "Failed to create directory:" << m_pictureFolder;
        return;
    }
    FileDialogs* dialogs = PointerCenter::getInstance()->fileDialogs();
    if (!dialogs)
        return;
    const QString chosen = dialogs->openFileName(
        tr("Select Image"), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        tr("Images") + QStringLiteral(" (*.jpg *.jpeg *.png *.gif)"));
    if (chosen.isEmpty())
        return;
    const QString stem = m_pictureFolder + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // Decoding and reducing a large picture takes longer than a frame (an 8K JPEG
    // most of a second): it runs on a thread of its own while the page shows it.
    setImporting(true);
    // The worker writes this string before it finishes and the handler reads it afterwards, so no
    // lock is needed. Both share ownership, so it stays valid even if the manager goes while the
    // worker still runs.
    auto stored = std::make_shared<QString>();
    QThread* worker = QThread::create([chosen, stem, stored] { *stored = importPicture(chosen, stem); });
    worker->setObjectName(QStringLiteral("PictureImport"));
    // Emitted on the worker: queued here, and dropped with the manager if it goes first.
    connect(worker, &QThread::finished, this, [this, stored] {
        setImporting(false);
        if (stored->isEmpty()) {
            showError(tr("The picture could not be opened."));
            return;
        }
        m_devicePictureModel->append(fileUrl(*stored), QFileInfo(*stored).baseName(), false, false);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

// Runs on the import thread and touches only files and its arguments. It returns the stored path,
// or an empty string if the picture could not be read or stored.
QString SRDisplayManager::importPicture(const QString& chosen, const QString& stem)
{
    QImageReader reader(chosen);
    // The whole picture is decoded just to see that it can be, so a file with a picture's suffix
    // but other content does not enter the library.
    if (reader.read().isNull()) {
        qDebug().noquote() << "Failed to load image:" << chosen;
        return QString();
    }
    QString source = chosen;
    QString reduced;
    if (QFileInfo(chosen).size() > LargestPicture) {
        // If reducing fails, the original is stored at its full size.
        reduced = compressImage(chosen, false);
        if (!reduced.isEmpty())
            source = reduced;
    }
    const QString suffix = QLatin1Char('.') + QFileInfo(chosen).suffix();
    constexpr int MostNamesPerSecond = 1000;
    QString target;
    // With the stem S, the names tried are S.png, S_2.png, S_3.png and so on, so a second import
    // within the same second does not collide. A copy that fails for a name not in use ends the
    // loop, since another number would hardly help.
    for (int n = 1; n <= MostNamesPerSecond && target.isEmpty(); ++n) {
        const QString candidate = stem + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + suffix;
        if (QFileInfo::exists(candidate))
            continue;
        if (QFile::copy(source, candidate))
            target = candidate;
        else
            break;
    }
    if (!reduced.isEmpty())
        QFile::remove(reduced);
    if (target.isEmpty())
        qDebug().noquote() << "Failed to store the picture:" << stem + suffix;
    return target;
}

void SRDisplayManager::setImporting(bool value)
{
    if (m_importing == value)
        return;
    const bool wasBusy = importing();
    m_importing = value;
    if (importing() != wasBusy)
        emit importingChanged();
}

void SRDisplayManager::removeDevicePicture(int id)
{
    const QString path = m_devicePictureModel->picturePathById(id);
    const QString name = m_devicePictureModel->pictureNameById(id);
    if (path.isEmpty() || name.isEmpty()) {
        showError(tr("The image path is empty."));
        return;
    }
    // The file goes first: if it cannot be removed, its cell stays. Only the library is changed
    // here; a copy on the station and its rows remain.
    if (!QFile::remove(localOf(path)))
        return;
    m_devicePictureModel->removeById(id);
    showPrompt(QStringLiteral("success"), tr("Image deleted successfully"));
}

QString SRDisplayManager::libraryPath(const QString& name, const QString& suffix) const
{
    if (!isUsableName(name))
        return QString();
    const QString folder = QDir(m_pictureFolder).absolutePath();
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name + QLatin1Char('.') + suffix);
    // Every file the page writes stays a direct child of the picture folder.
    if (QFileInfo(path).absolutePath() != folder)
        return QString();
    return path;
}

bool SRDisplayManager::refusedName(const QString& name)
{
    // The reserved and the empty name are tested first because isUsableName() refuses them too,
    // and they would otherwise get the general message.
    if (name.compare(ReservedName, Qt::CaseInsensitive) == 0) {
        showError(tr("Name cannot be the same as the home page name."));
        return true;
    }
    if (name.trimmed().isEmpty()) {
        showError(tr("Please enter a name."));
        return true;
    }
    // The name becomes the library file's name: nothing that names another
    // folder, a hidden file or holds control characters.
    if (!isUsableName(name)) {
        // Percent encoding keeps control characters in a refused name from breaking up the log
        // line; blanks stay readable.
        qDebug().noquote() << "picture name refused:" << name.toUtf8().toPercentEncoding(" ");
        showError(tr("A name cannot contain \"/\", \"\\\", \"..\" or control characters, nor begin with \".\"."));
        return true;
    }
    return false;
}

int SRDisplayManager::currentSlot() const
{
    // An entry without an id reads as 0, the home slot, so callers then take their home page
    // branch.
    return m_picModel->get(m_picModel->currentIndex()).value(QStringLiteral("id")).toInt();
}

QString SRDisplayManager::currentName() const
{
    return m_picModel->get(m_picModel->currentIndex()).value(QStringLiteral("name")).toString();
}

void SRDisplayManager::uploadPictureFromFolder(int pictureId, const QString& name)
{
    if (refusedName(name))
        return;
    const int slot = currentSlot();
    // In add mode the selected row does not matter, because sendPicture() looks for a free slot
    // itself. Otherwise the selected picture is the one to be replaced, and the home page may not
    // be.
    if (slot == HomeSlot && !m_addMode) {
        showPrompt(QStringLiteral("warn"), tr("The home page cannot be deleted."));
        return;
    }
    const QString url = m_devicePictureModel->picturePathById(pictureId);
    if (url.isEmpty()) {
        showError(tr("The image path is empty."));
        return;
    }
    const QString path = localOf(url);
    if (!QFileInfo::exists(path)) {
        qDebug().noquote() << "File does not exist:" << path;
        showError(tr("File does not exist"));
        return;
    }
    const QFileInfo info(path);
    const QString newPath = libraryPath(name, info.suffix());
    if (newPath.isEmpty()) {
        showError(tr("Failed to rename this picture"));
        return;
    }
    // The file must carry the new name before it is sent, because uploadNewPic() takes the
    // station's name from the file name.
    if (info.baseName() != name) {
        if (!QFile::rename(path, newPath)) {
            showError(tr("Failed to rename this picture"));
            return;
        }
        m_devicePictureModel->setPicturePathById(pictureId, fileUrl(newPath));
        m_devicePictureModel->setPictureNameById(pictureId, name);
        emit devicePictureModelChanged();
    }
    sendPicture(newPath, slot);
}

void SRDisplayManager::saveQmlRectangleImage(const QImage& image, const QString& name)
{
    if (refusedName(name))
        return;
    const int slot = currentSlot();
    if (slot == HomeSlot && !m_addMode) {
        showPrompt(QStringLiteral("warn"), tr("The home page cannot be deleted."));
        return;
    }
    if (!QDir().mkpath(m_pictureFolder)) {
        qDebug().noquote() << "Failed to create directory:" << m_pictureFolder;
        return;
    }
    const QString path = libraryPath(name, QStringLiteral("png"));
    if (path.isEmpty() || !image.save(path, "PNG")) {
        qDebug().noquote() << "Failed to save QML image to:" << path;
        return;
    }
    // Marked uploaded once the station has taken the picture and its name.
    m_devicePictureModel->append(fileUrl(path), name, false, false);
    sendPicture(path, slot);
    qDebug().noquote() << "Saved QML image:" << path << "with name:" << name;
}

void SRDisplayManager::sendPicture(const QString& filePath, int id)
{
    const int count = m_picModel->rowCount();
    // The count includes the home row, so more than 7 means home plus seven pictures.
    if (count > 7) {
        emit pictureLimitReached();
        return;
    }
    if (count < 1) {
        emit pictureZero();
        return;
    }
    if (!m_device)
        return;
    // There is room for the state of one upload only; a second would overwrite the slot and path
    // that the first one's completion needs.
    if (uploading()) {
        qDebug().noquote() << "upload refused, the last one has not ended:" << m_sendingPicturePath;
        showError(tr("Failed to analyze this picture"));
        return;
    }
    int target = id;
    if (m_addMode) {
        QList<int> used;
        for (int row = 0; row < count; ++row)
            used.append(m_picModel->get(row).value(QStringLiteral("id")).toInt());
        target = freeSlot(used);
    } else {
        m_device->setReplacement();
    }
    if (target < 0) {
        emit pictureLimitReached();
        return;
    }
    // Success here means only that the transfer has begun. The models stay untouched until the
    // device reports completion.
    if (!m_device->sendPictureInfo(filePath, uint(target))) {
        showError(tr("Failed to analyze this picture"));
        return;
    }
    m_sendingPictureId = target;
    m_sendingPicturePath = filePath;
    // The mode is noted now because m_addMode can change during the transfer, for example when
    // loadInfo() resets it.
    m_sendingReplaces = !m_addMode;
    emit uploadingChanged();
}

void SRDisplayManager::endUpload()
{
    m_sendingPictureId = -1;
    m_sendingPicturePath.clear();
    m_sendingReplaces = false;
    emit uploadingChanged();
}

void SRDisplayManager::onUploadFailed(int code, const QString& text)
{
    qDebug().noquote() << "picture upload failed:" << code << text;
    // A failure reported while nothing is being sent is logged and not shown to the user.
    if (!uploading())
        return;
    endUpload();
    showError(tr("Failed to upload this picture"));
}

// Removes the traces of a station picture except its row in m_picModel, which the callers delete
// themselves. The library file stays and only loses its uploaded mark. The name must be the one
// the models still hold.
void SRDisplayManager::dropStationPicture(int id, const QString& name)
{
    m_devicePictureModel->setUploadedByName(name, false);
    const int row = m_customDisplayTextModel->indexOfName(name);
    if (row >= 0)
        m_customDisplayTextModel->removeAtIndex(row);
    for (int i = 0; i < m_playOrderList.size(); ++i) {
        if (m_playOrderList.at(i).toMap().value(QStringLiteral("imgID")).toInt() == id) {
            m_playOrderList.removeAt(i);
            emit playOrderListChanged();
            break;
        }
    }
}

void SRDisplayManager::uploadNewPic(const QString& path)
{
    if (!uploading() || !m_device)
        return;
    // The path may be the upload's own member, which ending the upload clears.
    const QString filePath = path;
    const int slot = m_sendingPictureId;
    const bool replaces = m_sendingReplaces;
    // Slot and mode are copied above because this resets them. Ending the upload before the naming
    // step also frees the way for a new one if naming fails.
    endUpload();
    const QString name = pictureNameOf(filePath);
    if (!m_device->setImageName(slot, name)) {
        showError(tr("Failed to set the name."));
        return;
    }
    // The old entry is dropped before the new one is added. When "cat" replaces "cat", the
    // uploaded mark is thus cleared first and set again below; the other way round it would be
    // lost. The new row goes to the end of the list.
    if (replaces) {
        for (int row = 0; row < m_picModel->rowCount(); ++row) {
            const QVariantMap picture = m_picModel->get(row);
            if (picture.value(QStringLiteral("id")).toInt() != slot)
                continue;
            dropStationPicture(slot, picture.value(QStringLiteral("name")).toString());
            m_picModel->deleteAtIndex(row);
            break;
        }
    }
    const QString url = fileUrl(filePath);
    m_picModel->append(slot, name, url);
    // Screen times are kept by slot, so a replacement inherits the time of the picture it
    // replaces; a slot without one gets the default.
    m_customDisplayTextModel->append(slot, name, true, url, m_screenTimes.value(slot, DefaultTime));
    m_playOrderList.append(QVariantMap{{QStringLiteral("imgID"), slot},
                                       {QStringLiteral("name"), name},
                                       {QStringLiteral("path"), url}});
    emit playOrderListChanged();
    // The library file of that name now stands for a station picture.
    m_devicePictureModel->setUploadedByName(name, true);
    // Add mode covers one successful upload. After a failure it stays on, so the user can try
    // again.
    if (m_addMode)
        setAddMode(false);
    showPrompt(QStringLiteral("success"), tr("Image uploaded successfully. "));
    emit uploadSuccess();
}

bool SRDisplayManager::deleteDisplayedPic()
{
    const int slot = currentSlot();
    if (slot == HomeSlot) {
        showPrompt(QStringLiteral("warn"), tr("The home page cannot be deleted."));
        return false;
    }
    // The name is read before the row is deleted, since dropStationPicture() needs it to find the
    // other entries.
    const QString name = currentName();
    if (!m_device || !m_device->deleteImage(slot)) {
        showError(tr("Failed to delete this picture"));
        return false;
    }
    setReplaceId(slot);
    m_picModel->deleteAtIndex(m_picModel->currentIndex());
    dropStationPicture(slot, name);
    return true;
}

void SRDisplayManager::renameDisplayedPic(const QString& name)
{
    if (refusedName(name))
        return;
    const int slot = currentSlot();
    // The old name is the key to the text model and the library, so it has to be saved before the
    // first model is changed.
    const QString oldName = currentName();
    if (!m_device || !m_device->setImageName(slot, name)) {
        showError(tr("Failed to set the name."));
        return;
    }
    m_picModel->setData(m_picModel->index(m_picModel->currentIndex()), name, PicModel::NameRole);
    const int row = m_customDisplayTextModel->indexOfName(oldName);
    if (row >= 0)
        m_customDisplayTextModel->setData(m_customDisplayTextModel->index(row), name, CustomDisplayTextModel::NameRole);
    for (int i = 0; i < m_playOrderList.size(); ++i) {
        QVariantMap entry = m_playOrderList.at(i).toMap();
        if (entry.value(QStringLiteral("imgID")).toInt() == slot) {
            entry.insert(QStringLiteral("name"), name);
            m_playOrderList[i] = entry;
            emit playOrderListChanged();
            break;
        }
    }
    // An id of 0 is taken as no library picture of that name; the rename then ends with the
    // station and its lists.
    const int pictureId = m_devicePictureModel->pictureIdByName(oldName);
    if (pictureId == 0)
        return;
    const QString path = localOf(m_devicePictureModel->picturePathById(pictureId));
    if (!QFileInfo::exists(path))
        return;
    const QString newPath = libraryPath(name, QFileInfo(path).suffix());
    QFile file(path);
    // The station already has the new name at this point, so a failed file rename is only logged
    // and the library entry keeps its old name and path.
    if (newPath.isEmpty() || !file.rename(newPath)) {
        qDebug().noquote() << "Failed to rename local file:" << path << newPath << "Error:" << file.errorString();
        return;
    }
    m_devicePictureModel->setPictureNameById(pictureId, name);
    m_devicePictureModel->setPicturePathById(pictureId, fileUrl(newPath));
}

// ---- home page

void SRDisplayManager::setHomeBackground(int newHomeBackground, bool flag)
{
    // The flag tells a user's choice from a value just read. Only a choice is written to the
    // station, and if that fails nothing here changes.
    if (flag && (!m_device || !m_device->setHomeBackground(newHomeBackground))) {
        showError(tr("Failed to set HomeBackground"));
        return;
    }
    const QString family = wallpaperFamily(m_deviceName);
    // For "NQR8 PLUS", background 3 gives "blackParamager_common3.png", while 0 or less gives
    // "blackParamager_common.png".
    if (!family.isEmpty())
        m_homePicturePath = WallpaperRoot + family
            + (newHomeBackground > 0 ? QString::number(newHomeBackground) : QString()) + QStringLiteral(".png");
    // A value that was read needs no update of the rows here, because onGetImageName() puts the
    // path into row 0 when it fills the models.
    if (flag) {
        if (m_picModel->rowCount() > 0)
            m_picModel->setData(m_picModel->index(0), m_homePicturePath, PicModel::PicPathRole);
        if (m_customDisplayTextModel->rowCount() > 0)
            m_customDisplayTextModel->setPicPath(0, m_homePicturePath);
        for (int i = 0; i < m_playOrderList.size(); ++i) {
            QVariantMap entry = m_playOrderList.at(i).toMap();
            if (entry.value(QStringLiteral("imgID")).toInt() == HomeSlot) {
                entry.insert(QStringLiteral("path"), m_homePicturePath);
                m_playOrderList[i] = entry;
                break;
            }
        }
        if (!m_playOrderList.isEmpty())
            emit playOrderListChanged();
    }
    if (newHomeBackground != m_homeBackground) {
        m_homeBackground = newHomeBackground;
        emit homeBackgroundChanged();
    }
}

// ---- properties

void SRDisplayManager::setPicModel(PicModel* model)
{
    // Null is refused because the other methods use m_picModel without checking it.
    if (!model || model == m_picModel)
        return;
    m_picModel = model;
    emit picModelChanged();
}

void SRDisplayManager::setLatestColor(const QString& value)
{
    // As in the setters below, an unchanged value emits nothing, which keeps bindings from being
    // evaluated again for no reason.
    if (m_latestColor == value)
        return;
    m_latestColor = value;
    emit latestColorChanged();
}

void SRDisplayManager::setWallpapers(const QVariantList& list)
{
    if (m_wallpapers == list)
        return;
    m_wallpapers = list;
    emit wallpapersChanged();
}

void SRDisplayManager::setAddMode(bool value)
{
    if (m_addMode == value)
        return;
    m_addMode = value;
    emit addModeChanged();
}

void SRDisplayManager::setReplaceId(int value)
{
    if (m_replaceId == value)
        return;
    m_replaceId = value;
    emit replaceIdChanged();
}

void SRDisplayManager::setPicUploadName(const QString& value)
{
    if (m_picUploadName == value)
        return;
    m_picUploadName = value;
    emit picUploadNameChanged();
}

void SRDisplayManager::showPrompt(const QString& state, const QString& text)
{
    // The manager also works without a prompt manager; messages are then dropped.
    if (m_prompt)
        m_prompt->showPrompt(state, text, PromptMs);
}
