#pragma once

// The QR-code login as the maker's services play it, for the account tests: the
// account service's authorisation address ("v1/vxAuth/getAuthUrl/xml"), result
// query ("getAuthResult"), login and binding; the QR platform's QR page (an XML
// page naming a fresh uuid) and QR image ("connect/qrcode/<uuid>", a PNG); and
// the long-poll status page ("connect/l/qrconnect?uuid=…&last=404"), which
// answers "window.wx_errcode=408;" until the test lets the phone scan or
// confirm. Accounts and tokens come from the stand-in's shared book; a QR
// identity is an account's qrUserId. Every state, uuid and code handed out is
// noted as a secret.

#include "MakerServicesStandIn.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

class QrStandInService
{
public:
    // Adds its parts to the stand-in's account, QR platform and long-poll
    // areas. The stand-in keeps calling this object: it must outlive the
    // stand-in's requests.
    explicit QrStandInService(MakerServicesStandIn* standIn);

    // The state and uuid handed out last.
    QString state() const { return m_state; }
    QString uuid() const { return m_uuid; }
    int pagesServed() const { return m_pagesServed; }

    // The "url" of the next authorisation replies in place of the QR page's own.
    void setPageAddress(const QString& address) { m_pageAddress = address; }
    // The QR pages served from now on name no uuid.
    void setPagesWithoutUuid(bool without) { m_withoutUuid = without; }

    // The next status pages, in order; afterwards it answers 408 again.
    void queueStatus(int errcode);
    // The next status page is this body.
    void queueStatusPage(const QByteArray& body);
    // The phone of the QR identity confirms the scan: the next status page is
    // 405 with a new authorisation code for that identity.
    void confirm(int qrUserId, const QString& nickname = QStringLiteral("scanner"));
    // The authorisation code handed out last.
    QString lastCode() const { return m_lastCode; }
    // The next result query answers code 0 with an empty list.
    void answerEmptyResultOnce() { m_emptyResult = true; }
    // The next request of `path` (below the account prefix) answers `reply`.
    void replyOnce(const QByteArray& path, const QJsonObject& reply) { m_onceReplies.insert(path, reply); }

    // The QR image of a uuid as the platform serves it.
    static QByteArray qrImage(const QString& uuid);

private:
    struct Scan
    {
        int qrUserId = 0;
        QString nickname;
        QString code;
    };

    bool answerAccount(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response);
    bool answerPlatform(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response);
    bool answerPoll(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response);
    QJsonObject loginReply(const NetTestRequest& request);
    QJsonObject bindReply(const NetTestRequest& request);
    QJsonObject accountData(const StandInAccount& account, bool withToken);

    MakerServicesStandIn* m_standIn;
    QString m_state;
    QString m_uuid;
    int m_pagesServed = 0;
    QString m_pageAddress;
    bool m_withoutUuid = false;
    QList<QByteArray> m_statusQueue;
    QString m_lastCode;
    bool m_emptyResult = false;
    QMap<QByteArray, QJsonObject> m_onceReplies;
    QMap<QString, QString> m_stateOfUuid;
    // Per state: the confirmed scan waiting for its result query, and the
    // identity whose result was taken (which a login or binding then uses).
    QMap<QString, Scan> m_pendingScan;
    QMap<QString, Scan> m_scanOfState;
    QMap<QString, Scan> m_confirmed; // per uuid, until its 405 is served
};
