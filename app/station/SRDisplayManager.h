#pragma once

#include "CustomDisplayTextModel.h"
#include "PicModel.h"
#include "ScreenPictureModel.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class QThread;
class BaseDevice;
class PromptManager;
class QQuickView;
struct PageManagerRow;

// The page manager of a screen station's picture and play pages, published as
// "sr_device_manager". The station keeps eight picture slots (0 the home page
// with its wallpaper, 1 to 7 uploaded pictures), each named; the PC keeps a
// library of source pictures in the "screenPicture" folder, tied to the
// station's pictures by name. The manager reads the station's state through
// the data pipeline (home background, names, play order, display times, one
// after the other), uploads, replaces, renames and deletes pictures, and writes
// the play order and display times. GUI thread only.
class SRDisplayManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ScreenPictureModel* devicePictureModel READ devicePictureModel NOTIFY devicePictureModelChanged)
    Q_PROPERTY(PicModel* picModel READ picModel WRITE setPicModel NOTIFY picModelChanged)
    Q_PROPERTY(CustomDisplayTextModel* customDisplayTextModel READ customDisplayTextModel
                   NOTIFY customDisplayTextModelChanged)
    Q_PROPERTY(QString latestColor READ latestColor WRITE setLatestColor NOTIFY latestColorChanged)
    Q_PROPERTY(int homeBackground READ homeBackground WRITE writeHomeBackground NOTIFY homeBackgroundChanged)
    Q_PROPERTY(QVariantList wallpapers READ wallpapers WRITE setWallpapers NOTIFY wallpapersChanged)
    Q_PROPERTY(QVariantList playOrderList READ playOrderList NOTIFY playOrderListChanged)
    Q_PROPERTY(bool addMode READ addMode WRITE setAddMode NOTIFY addModeChanged)
    Q_PROPERTY(int replaceId READ replaceId WRITE setReplaceId NOTIFY replaceIdChanged)
    Q_PROPERTY(QString picUploadName READ picUploadName WRITE setPicUploadName NOTIFY picUploadNameChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadingChanged)
    // A picture chosen for the library is being read and reduced (on a thread of
    // its own); the library's import cell shows it and takes no second one.
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)

public:
    static constexpr int SlotCount = 8;
    static constexpr qint64 LargestPicture = 2097152;
    static constexpr int PromptMs = 3000;
    static constexpr int DefaultTime = 3;

    SRDisplayManager(QQuickView* window, BaseDevice* device, PromptManager* promptManager, QString deviceName,
                     QObject* parent = nullptr);

    // Screen stations: device types 5 and 6.
    static PageManagerRow pageManagerRow();
    // Whether a picture name may be given to a station picture and its library
    // file: not the home page's reserved name, nothing that leaves the folder.
    static bool isUsableName(const QString& name);
    // The smallest free slot of 1 to 7 among these ids; -1 when all are taken.
    static int freeSlot(const QList<int>& usedIds);

    Q_INVOKABLE void loadInfo(int pageIndex);
    Q_INVOKABLE void addPictureWithDialog();
    Q_INVOKABLE void removeDevicePicture(int id);
    Q_INVOKABLE void uploadPictureFromFolder(int pictureId, const QString& name);
    Q_INVOKABLE void saveQmlRectangleImage(const QImage& image, const QString& name);
    Q_INVOKABLE void sendPicture(const QString& filePath, int id);
    Q_INVOKABLE void uploadNewPic(const QString& path);
    Q_INVOKABLE bool deleteDisplayedPic();
    Q_INVOKABLE void renameDisplayedPic(const QString& name);
    Q_INVOKABLE void setHomeBackground(int newHomeBackground, bool flag = true);
    Q_INVOKABLE void setLatestColor(const QString& value);
    Q_INVOKABLE void setAddMode(bool value);
    Q_INVOKABLE void setPicUploadName(const QString& value);

    // Play order and display times (SRDisplayManagerPlayOrder.cpp).
    Q_INVOKABLE void addToPlayOrder(int index);
    Q_INVOKABLE void removeFromPlayOrder(int index);
    Q_INVOKABLE void swapPlayOrderItems(int fromIndex, int toIndex);
    // Sets the display time of the picture in row `index` of the custom display list.
    Q_INVOKABLE void setScreenTime(int index, int time);

    ScreenPictureModel* devicePictureModel() const { return m_devicePictureModel; }
    PicModel* picModel() const { return m_picModel; }
    void setPicModel(PicModel* model);
    CustomDisplayTextModel* customDisplayTextModel() const { return m_customDisplayTextModel; }
    QString latestColor() const { return m_latestColor; }
    int homeBackground() const { return m_homeBackground; }
    void writeHomeBackground(int value) { setHomeBackground(value, true); }
    QVariantList wallpapers() const { return m_wallpapers; }
    void setWallpapers(const QVariantList& list);
    QVariantList playOrderList() const { return m_playOrderList; }
    bool addMode() const { return m_addMode; }
    int replaceId() const { return m_replaceId; }
    void setReplaceId(int value);
    QString picUploadName() const { return m_picUploadName; }
    bool uploading() const { return m_sendingPictureId >= 0; }
    // A picture is being imported, or library pictures are being reduced.
    bool importing() const { return m_importing || !m_shrinking.isEmpty(); }

    QString pictureFolder() const { return m_pictureFolder; }
    QString homePicturePath() const { return m_homePicturePath; }
    int shownCount() const { return m_shownCount; }
    QMap<int, int> screenTimes() const { return m_screenTimes; }
    // The list and count that the next play-order write sends.
    QVariantList buildPlayOrderPayload();
    // Reduces a picture to fit 960 x 540 as JPEG, in place or into a temporary
    // file that the caller removes; the path of the result, empty on failure.
    static QString compressImage(const QString& path, bool inPlace);
    // Puts the picture at `chosen` into the library under the name `stem`
    // ("<folder>/yyyyMMdd_HHmmss") and the chosen file's suffix, reduced first
    // when it is larger than LargestPicture. A name already taken (two imports
    // within one second) gets "_2", "_3", ... so no picture is lost or replaced.
    // The stored path, empty when the picture cannot be read or stored. Runs on
    // the import's thread.
    static QString importPicture(const QString& chosen, const QString& stem);

public slots:
    void onGetHomeBackground(QVariantMap map);
    void onGetImageName(QVariantMap map);
    void onGetPlayOrderList(QVariantMap map);
    void onGetScreenTime(QVariantMap map);

signals:
    void emitGetHomeBackground();
    void emitGetImageName();
    void emitGetPlayOrderList();
    void emitGetScreenTime();
    void pictureLimitReached();
    void pictureZero();
    void uploadSuccess();
    void devicePictureModelChanged();
    void picModelChanged();
    void customDisplayTextModelChanged();
    void latestColorChanged();
    void homeBackgroundChanged();
    void wallpapersChanged();
    void playOrderListChanged();
    void addModeChanged();
    void replaceIdChanged();
    void picUploadNameChanged();
    void uploadingChanged();
    void importingChanged();

private:
    void setImporting(bool value);
    void loadWallpapers();
    void loadUserPictures();
    // Gives the library file at `path` its cell, marked uploaded when the station holds its name.
    void showLibraryFile(const QString& path);
    // Reduces the first library picture waiting in m_shrinking on a thread of its own.
    void shrinkNext();
    void ensureDefaultLogo();
    bool refusedName(const QString& name);
    int currentSlot() const;
    QString currentName() const;
    // The path inside the picture folder that `name` gives a file of this suffix; empty when none does.
    QString libraryPath(const QString& name, const QString& suffix) const;
    void dropStationPicture(int id, const QString& name);
    void onUploadFailed(int code, const QString& text);
    void endUpload();
    bool writePlayOrder();
    int rowOfItem(int itemId) const;
    void showPrompt(const QString& state, const QString& text);
    void showError(const QString& text) { showPrompt(QStringLiteral("error"), text); }

    QQuickView* m_window = nullptr;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    QString m_deviceName;
    ScreenPictureModel* m_devicePictureModel = nullptr;
    CustomDisplayTextModel* m_customDisplayTextModel = nullptr;
    PicModel* m_picModel = nullptr;
    QString m_pictureFolder;
    QString m_latestColor;
    int m_homeBackground = -1;
    QVariantList m_wallpapers;
    int m_replaceId = -1;
    bool m_addMode = false;
    int m_sendingPictureId = -1;
    bool m_importing = false;
    // Library pictures larger than LargestPicture waiting to be reduced, the first one meanwhile.
    QStringList m_shrinking;
    QThread* m_shrinkWorker = nullptr;
    QString m_sendingPicturePath;
    // The upload in progress replaces the current picture (set when it started).
    bool m_sendingReplaces = false;
    QString m_homePicturePath;
    QVariantList m_playOrderList;
    int m_shownCount = -1;
    QMap<int, int> m_screenTimes;
    QString m_picUploadName;
};
