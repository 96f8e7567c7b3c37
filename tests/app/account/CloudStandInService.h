#pragma once

// The cloud-profile service ("driver/": v1/driver/config3/get, delete/<id>,
// /v1/driver/config3/update, save) and the file service ("file/": v1/file/upload,
// and the stored files at the https addresses the upload hands out) of the
// stand-in. Every profile belongs to the account of the bearer that saved it;
// a missing or dead bearer answers HTTP 401 with a JSON body.

#include "MakerServicesStandIn.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

class CloudStandInService
{
public:
    struct Profile
    {
        int id = 0;
        QString account;
        QString configType;
        QString name;
        QString filePath;
        QString uploadTime;
    };
    // One part of a multipart upload as it arrived.
    struct UploadPart
    {
        NetTestHeaders headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };

    // Adds the two services to the stand-in (which owns them); this object
    // keeps their state and must outlive the stand-in's requests.
    explicit CloudStandInService(MakerServicesStandIn& standIn);

    // A profile stored for the account as if it had been uploaded and saved;
    // returns its id.
    int store(const QString& account, const QString& configType, const QString& name, const QString& uploadTime,
              const QByteArray& content);
    // A file on the file service without a profile; returns its https address.
    QString storeFile(const QByteArray& content);

    QList<Profile> profiles() const { return m_profiles; }
    const Profile* profile(int id) const;
    QByteArray file(const QString& filePath) const { return m_files.value(filePath); }
    // The bodies of the save requests, parsed, and the parts of the uploads.
    QList<QJsonObject> saveBodies() const { return m_saveBodies; }
    QList<QList<UploadPart>> uploads() const { return m_uploads; }

    static QList<UploadPart> parseMultipart(const NetTestRequest& request);

private:
    class DriverArea;
    class FileArea;
    bool answerDriver(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response);
    bool answerFile(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response);
    static NetTestResponse expired();
    static NetTestResponse reply(const QJsonValue& data = QJsonValue(), int code = 0,
                                 const QString& msg = QStringLiteral("success"));

    MakerServicesStandIn& m_standIn;
    QList<Profile> m_profiles;
    QMap<QString, QByteArray> m_files;
    QList<QJsonObject> m_saveBodies;
    QList<QList<UploadPart>> m_uploads;
    int m_nextId = 101;
    int m_nextFile = 1;
};
