#pragma once

#include "ConfigEngine.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class ProfileFileWriter;

// The local profiles of keyboards and mice: configs/<device>/<profile>.json in
// the configuration location, with the upload copies for the cloud under
// temp/<device>/<profile>_upload.json. One instance for the whole program; it
// also keeps the flag that the stored local profile still has to be written to
// the device. A profile write is serialised and stored on the writer's thread
// (ProfileFileWriter); reads through the engine see a write still on its way,
// and the program's end, a reset and a removal wait for the writes given before.
class DeviceConfigEngine : public ConfigEngine
{
    Q_OBJECT

public:
    explicit DeviceConfigEngine(QObject* parent = nullptr);
    // A held profile write is written before the engine goes.
    ~DeviceConfigEngine() override;

    static DeviceConfigEngine* instance();

    // Makes the profile file of the device and profile current, creating it as
    // "{}" when missing (on the writer's thread, with its folder). A name that is
    // not usable as one file-name component leaves no profile current.
    void setConfigFile(const QString& deviceName, const QString& configName);
    bool ensureCurrentConfigFile();
    // Leaves no profile current: reads give a null document and writes fail
    // until the next setConfigFile.
    void clearCurrentConfig();
    // The file of the current profile; empty when none is current.
    QString currentConfigPath() const;

    // The current profile: the held document, the one read in or written last,
    // or (before it was read in) the file's, read at once.
    QJsonDocument readCurrentConfig() const;
    // Reads the current profile in on the writer's thread, after the work given
    // before: currentConfigLoaded follows (queued) with what it holds then. False
    // (nothing follows) when no profile is current or its document is known
    // already; readCurrentConfig gives it without reading.
    bool startLoadingCurrentConfig();
    // The current profile's document is in memory: readCurrentConfig reads no file.
    bool isCurrentConfigKnown() const { return m_currentKnown; }
    QJsonDocument readConfig(const QString& path) const;
    // Rewrites the current profile file; recreates its folder when it was removed.
    // A file that holds no JSON object is kept as a ".bak" copy first; when that
    // copy cannot be made nothing is written. While writes are held the document
    // waits (true: nothing failed yet; a failure of the held write is logged).
    bool writeCurrentConfig(const QJsonDocument& document);

    // The writes of one user action (ProfileWriteBatch, the holds of ConfigEngine):
    // while held, only the last document of the current profile waits, and it is
    // written once when the outermost hold ends. It is also written before
    // another profile becomes current or none is, before a profile file is reset
    // or removed, and when the program ends, so a held save is never lost. Reads
    // of the current profile see it.
    // While writes are held: the current profile is to be written from what
    // `document` returns when it is written, so a caller that patches one
    // document save after save hands it over once, not a copy per save. Outside
    // a hold it writes at once. False when no profile is current.
    bool writeCurrentConfigFrom(const QObject* owner, const std::function<QJsonDocument()>& document);
    // Writes the waiting document now; true when none waits or it was given to
    // the writer.
    bool writeHeldConfig();
    // Returns once every profile write given so far is on disk (the held one too).
    void finishWrites();
    // Returns once the writes already given to the writer are on disk; a held
    // write stays held.
    void waitForWrites();
    bool hasHeldWrite() const { return m_writeHeld; }
    // A write of the current profile from `owner` is held.
    bool holdsWriteOf(const QObject* owner) const
    {
        return m_writeHeld && m_heldOwner == owner && m_heldPath == currentConfigPath();
    }
    bool writeUploadTempConfig(const QJsonDocument& document, const QString& deviceName,
                               const QString& configName);
    // The same upload copy written on the writer's thread, after the file work
    // given before; `done` runs on `context`'s thread with the outcome (a name
    // refused here answers false at once, queued). Once it answered true the
    // copy is the one `uploadConfigPath` names.
    void saveUploadCopy(const QJsonDocument& document, const QString& deviceName, const QString& configName,
                        QObject* context, std::function<void(bool)> done);
    // The reset and the removals are done on the writer's thread after the writes
    // given before; true when they were given (a failure there is logged), false
    // when refused here (no current profile, not a profile file, no such file).
    bool resetCurrentConfig();
    // An empty path means the current profile file. Only files below the profile
    // and upload folders are removed; an upload or download copy (never a
    // profile the writer holds) at once.
    bool removeConfigFile(const QString& path = QString());
    bool deleteConfig(const QString& deviceName, const QString& configName);
    // Removes the current profile's folder: every stored profile of that model.
    bool removeConfigDir();

    bool isPending() const;
    void setPending(const bool& value);
    QFileInfo currentConfigFileInfo() const;
    QString uploadConfigPath() const;

    static bool createJsonFile(const QString& path);

    // The folders under the configuration location that hold the profile files
    // and the upload copies.
    static QString profileRootPath();
    static QString uploadRootPath();
    // configs/<device>/<profile>.json below the configuration location; empty
    // when either name is not usable as one file-name component.
    static QString profileFilePath(const QString& deviceName, const QString& configName);

signals:
    // The profile at path as read in by startLoadingCurrentConfig (or written
    // since); a null document when it has no file.
    void currentConfigLoaded(const QString& path, const QJsonDocument& document);

protected:
    void writeHeldChanges() override;

private:
    void finishAtQuit();
    // Hands the document to the writer's thread.
    bool writeProfileFile(const QString& path, const QJsonDocument& document);
    // On the writer's thread: the folder, the copy of an unreadable file, the file.
    static bool storeProfileFile(const QString& path, const QJsonDocument& document);
    // The document of path: the one on its way to the file, or the file's.
    QJsonDocument readProfile(const QString& path) const;
    // The current profile's document from now on is `document`.
    void knowCurrent(const QJsonDocument& document);
    void forgetCurrent();
    void knowCurrentIfAt(const QString& path, const QJsonDocument& document);
    void finishLoading(const QString& path, quint64 generation, const QJsonDocument& document);

    std::unique_ptr<ProfileFileWriter> m_writer;

    bool m_pending = true;
    bool m_writeHeld = false;
    QString m_heldPath;
    QPointer<const QObject> m_heldOwner;
    std::function<QJsonDocument()> m_heldDocument;

    // The document the current profile file holds once the writer is done.
    bool m_currentKnown = false;
    QJsonDocument m_currentDocument;
    // Counts what replaced the current document: a read-in that was overtaken
    // by a write or by another profile becoming current is not taken.
    quint64 m_currentGeneration = 0;
};
