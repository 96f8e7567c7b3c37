#pragma once

// The running program with a simulated KX9 MAX V2 selected on the profiles page,
// pointed at the https stand-in of the maker's services with the cloud-profile
// and file services; the user is logged in by putting a token of the stand-in
// on the main view, as the account login does.

#include "CloudStandInService.h"
#include "MakerServicesStandIn.h"
#include "PointerCenter.h"
#include "ProfilesRig.h"
#include "TestWait.h"

#include <QNetworkProxy>
#include <QTest>

class CloudRig : public ProfilesRig
{
public:
    static constexpr const char* Account = "alice";
    static constexpr const char* Model = "KX9 MAX V2";

    bool startCloud(CredentialStore* credentials = nullptr)
    {
        start(credentials);
        if (!standIn.start())
            return false;
        cloud = std::make_unique<CloudStandInService>(standIn);
        standIn.pointProgramAt(window()->configEngine());
        // The stand-in is on this machine: no proxy in between.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        StandInAccount account;
        account.name = QString::fromLatin1(Account);
        account.password = standIn.accounts().newSecret();
        standIn.accounts().add(account);
        mouse = plugKx9MaxV2(QStringLiteral("CLOUD"), {QStringLiteral("CFG1"), QStringLiteral("Office")}, 0);
        return select(pathOf(mouse));
    }
    void logIn()
    {
        token = standIn.accounts().issueToken(QString::fromLatin1(Account));
        window()->setToken(token);
        window()->setLoginSuccess(true);
    }
    void logOut()
    {
        window()->setToken(QString());
        window()->setLoginSuccess(false);
    }
    PromptManager* prompts() const { return PointerCenter::getInstance()->getPromptManager(); }
    CloudProfileModel* cloudModel() const { return profiles()->cloudProfileModel(); }
    // The cloud operations return at once: waits (up to TestWait::Ms) until
    // none of them waits for the service any more.
    void cloudSettle() const
    {
        QTest::qWaitFor([this]() { return !profiles()->cloudBusy(); }, TestWait::Ms);
    }
    // The rows of the cloud-profile model: name, date, path.
    QStringList cloudNames() const
    {
        QStringList names;
        for (int row = 0; row < cloudModel()->rowCount(); ++row)
            names.append(cloudModel()->data(cloudModel()->index(row), CloudProfileModel::ProfileRole).toString());
        return names;
    }
    int store(const QString& name, const QByteArray& content = "{}",
              const QString& uploadTime = QStringLiteral("2026-03-05T10:20:30.000"))
    {
        return cloud->store(QString::fromLatin1(Account), QString::fromLatin1(Model), name, uploadTime, content);
    }
    // The requests the stand-in saw whose path (below its root) is `path`.
    QList<NetTestRequest> requestsTo(const QByteArray& path) const
    {
        QList<NetTestRequest> seen;
        for (const NetTestRequest& request : standIn.requests()) {
            if (request.path() == path)
                seen.append(request);
        }
        return seen;
    }

    MakerServicesStandIn standIn;
    std::unique_ptr<CloudStandInService> cloud;
    std::shared_ptr<SimNordic54Mouse> mouse;
    QString token;
};
