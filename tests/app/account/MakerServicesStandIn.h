#pragma once

// A local https stand-in of the maker's web services for the account, cloud and
// settings tests: the account service (its password, QR and binding paths), the
// cloud-profile and file services, the QR platform's QR and status pages, the
// update service's software repository and the AI-assistant service, all on one
// TLS server on 127.0.0.1 whose throw-away certificate the program trusts. Each
// service answers below a prefix of its own ("auth/", "driver/", "file/", "qr/",
// "qrpoll/", "software/", "ai/"), named to the program as that service's base
// address. Any path can be told to refuse, expire the token, answer malformed,
// oversized or never, or late.

#include "MemorySettingsStore.h"
#include "NetTestServer.h"
#include "StandInAccounts.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

// One service of the stand-in: answers the requests below its prefix.
class StandInService
{
public:
    virtual ~StandInService();
    // `path` is the request's path below the service's prefix, without a
    // leading "/" and without the query ("authLogin/login"). Returns false for a
    // path the service does not know (404).
    virtual bool answer(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response) = 0;
};

class MakerServicesStandIn
{
public:
    enum class Area { Account, Cloud, File, QrPlatform, QrLongPoll, UpdateRepository, AiAssistant };

    // What a told path answers instead of its service.
    struct Fault
    {
        enum Kind {
            Code,          // {"code": code, "msg": ...}
            Http401,       // HTTP 401 with a JSON body {"code": 401, "msg": ...}
            Truncated,     // a JSON object cut in the middle
            Html,          // an HTML page
            Array,         // a JSON array
            CodeNotNumber, // {"code": "0", ...}
            NoCode,        // {"msg": ..., "data": {}}
            Oversized,     // a JSON object of `bytes` bytes
            Never,         // held until releaseHeld()
            Late,          // the service's own answer, `delayMs` late
            NetworkDown,   // HTTP 503 with an empty body
        };
        Kind kind = Code;
        int code = 0;
        qint64 bytes = 32 * 1024 * 1024;
        int delayMs = 0;
        // How many requests of the path get it; -1: all from now on.
        int times = 1;
    };

    MakerServicesStandIn();
    ~MakerServicesStandIn();

    // Starts the server and makes the process trust its certificate; false when
    // it cannot. The services are added by the tests (addService).
    bool start();
    // Points the program at the stand-in: writes each service's base address
    // under its settings key into `settings` (the program's own settings file,
    // so that the program takes them as a user's overrides) and applies them.
    void pointProgramAt(SettingsStore* settings) const;
    // Points the program back at its own services.
    void stop();

    QString baseUrl(Area area) const;
    static QString settingsKey(Area area);

    // The stand-in owns the service.
    void addService(Area area, StandInService* service);
    // The next `fault.times` requests of `path` (below the area's prefix, no
    // leading "/") answer with the fault.
    void fail(Area area, const QByteArray& path, const Fault& fault);
    void clearFaults();

    StandInAccounts& accounts() { return m_accounts; }
    NetTestServer& server() { return m_server; }
    // The requests seen, all areas or one (paths below the prefix).
    const QList<NetTestRequest>& requests() const { return m_server.requests; }
    QList<NetTestRequest> requests(Area area) const;
    // The requests of `path` below the area's prefix.
    QList<NetTestRequest> requests(Area area, const QByteArray& path) const;
    static QByteArray pathIn(Area area, const NetTestRequest& request);
    void releaseHeld() { m_server.releaseHeld(); }

    // The certificate folder; tests may write other files below it.
    QString home() const { return m_home.path(); }

    static QByteArray prefix(Area area);
    static NetTestResponse json(const QJsonObject& object, int status = 200);

private:
    NetTestResponse answer(const NetTestRequest& request);
    NetTestResponse faultAnswer(const Fault& fault, const NetTestResponse& own) const;

    QTemporaryDir m_home;
    QSslCertificate m_cert;
    QSslKey m_key;
    NetTestServer m_server;
    StandInAccounts m_accounts;
    std::map<int, std::vector<std::unique_ptr<StandInService>>> m_services;
    QMap<QByteArray, Fault> m_faults; // key: prefix + path
};
