#pragma once

#include <QJsonObject>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

class CloudProfileModel;
class ConfigureManager;

// The profiles kept in the user's account, behind "configure_Manager": the
// device read into an upload copy that goes to the file service and is
// registered with the cloud-profile service, the list of the model's stored
// profiles (the cloud-profile model), their renaming and removal, and a stored
// profile downloaded and written into the device. Every call returns at once:
// its requests go one after another, each reply starting the next step, and
// every request carries the bearer token the login put on the main view. The
// manager holds the device name and the prompts; the limits are its
// Cloud... constants.
class CloudProfileStore : public QObject
{
    Q_OBJECT
public:
    explicit CloudProfileStore(ConfigureManager& manager);

    // The manager's invokables of the same names.
    void getCloudProfileList();
    void deleteConfig(int index);
    void renameConfig(int index, const QString& name);
    void readDeviceProfile(const QString& profileName);
    void downloadConfig(int index);
    // The upload of the copy the converter wrote last, and its registration.
    void uploadCloudProfile();
    // A request of the cloud-profile service at `path` below its base, with
    // the JSON headers and the view's bearer token.
    QNetworkRequest cloudRequest(const QString& path) const;
    // True while one of the operations waits.
    bool busy() const { return m_pending > 0; }
    // temp/<model>/<name>_download.json below the configuration location, the
    // name reduced to a plain file name; empty when nothing usable is left or
    // the path would leave the temp folder.
    static QString downloadCopyPath(const QString& deviceName, const QString& profileName);

    CloudProfileModel* model() const { return m_model; }
    // False when `model` is the one already shown.
    bool setModel(CloudProfileModel* model);

private:
    QString viewToken() const;
    void failDownload();
    void started();
    void ended(const QString& operation);
    void sendDelete(int id);
    // An upload ends with the error prompt `text`.
    void uploadFailed(const char* text);
    void saveUploadedProfile(const QString& path, const QJsonObject& uploadReply);
    void writeDownloadedProfile(const QString& copy, const QByteArray& body, bool ok);

    ConfigureManager& m_manager;
    CloudProfileModel* m_model = nullptr;
    int m_deleteAttempts = 0;
    int m_pending = 0;
    // A list request waits: another one would fetch the same list.
    bool m_listing = false;
};
