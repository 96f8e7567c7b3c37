#pragma once

// The running program (CloudRig: a simulated KX9 MAX V2 selected on the profiles
// page, the https stand-in of the maker's services with the cloud-profile and
// file services) with the account service's login, registration, logout,
// password and QR paths on the stand-in, and a credential store that outlives a
// restart: the program's store forwards to `credentials`, which the test reads.

#include "DeviceConfigEngine.h"
#include "AccountStandInService.h"
#include "ClockTimer.h"
#include "CloudRig.h"
#include "FakeCredentialStore.h"
#include "LoginManager.h"
#include "PasswordStandInService.h"
#include "QrStandInService.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QStandardPaths>

// What the program keeps in its credential store goes to the test's store.
class ForwardingCredentialStore : public CredentialStore
{
public:
    explicit ForwardingCredentialStore(FakeCredentialStore* target)
        : m_target(target)
    {
    }
    bool available() const override { return m_target->available(); }
    QString read(const QString& account) const override { return m_target->read(account); }
    bool write(const QString& account, const QString& secret) override { return m_target->write(account, secret); }
    bool remove(const QString& account) override { return m_target->remove(account); }

private:
    FakeCredentialStore* m_target;
};

class AccountProgramRig : public CloudRig
{
public:
    using Area = MakerServicesStandIn::Area;

    bool startAccount()
    {
        if (!startCloud(new ForwardingCredentialStore(&credentials)))
            return false;
        account = new AccountStandInService(standIn.accounts());
        standIn.addService(Area::Account, account);
        password = new PasswordStandInService(standIn.accounts());
        standIn.addService(Area::Account, password);
        qr = std::make_unique<QrStandInService>(&standIn);
        StandInAccount* alice = standIn.accounts().find(QString::fromLatin1(Account));
        alice->email = QStringLiteral("alice@example.com");
        alice->nickname = QStringLiteral("Alice");
        alice->roles = {3, 2};
        // The login page takes at most 20 characters.
        alice->password = standIn.accounts().newSecret(16);
        return true;
    }
    // The program ends and starts again on the same settings folder and
    // credential store, as after a reboot; the devices stay plugged in.
    void restart()
    {
        program.reset();
        start(new ForwardingCredentialStore(&credentials));
    }
    QString alicePassword() { return standIn.accounts().find(QString::fromLatin1(Account))->password; }
    LoginManager* login() const { return PointerCenter::getInstance()->getLoginManager(); }
    void advanceMs(int ms)
    {
        clock.advanceMs(ms);
        ClockTimer::processDue();
    }
    // The requests of `path` below the area's prefix.
    QList<NetTestRequest> requestsOf(Area area, const QByteArray& path) const { return standIn.requests(area, path); }
    // The settings file as it is on disk once what the program gave its writer is there.
    QJsonObject settingsOnDisk() const
    {
        if (!settingsWritten())
            return QJsonObject();
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QDirIterator files(config, {QStringLiteral("config.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            DeviceConfigEngine::instance()->waitForWrites(); // profiles are written on the writer's thread
            QFile file(files.next());
            if (file.fileName().contains(QLatin1String("/configs/")) && file.open(QIODevice::ReadOnly))
                return QJsonDocument::fromJson(file.readAll()).object();
        }
        return QJsonObject();
    }
    // The account button of the title bar opens the user centre (unless the
    // login page is open); the login page's fields and button log in as the
    // user types.
    bool logInOnThePage(const QString& name, const QString& secret)
    {
        QQuickItem* page = shown(QStringLiteral("loginPage"));
        if ((!page || !page->isVisible()) && !click(item("accountButton"))) {
            qWarning() << "no account button in the title bar";
            return false;
        }
        page = shown(QStringLiteral("loginPage"));
        QQuickItem* nameInput = shown(QStringLiteral("loginAccountInput"));
        QQuickItem* secretInput = shown(QStringLiteral("loginPasswordInput"));
        if (!page || !nameInput || !secretInput) {
            qWarning() << "the login page is not shown" << page << nameInput << secretInput;
            return false;
        }
        if (!typeInto(nameInput, name) || !typeInto(secretInput, secret)) {
            qWarning() << "typed" << nameInput->property("text").toString();
            return false;
        }
        return click(shown(QStringLiteral("loginButton")))
            && QTest::qWaitFor([page] { return !page->isVisible(); }, WaitMs);
    }

    // A click into the field, then the text typed key by key; true when the
    // field holds it.
    bool typeInto(QQuickItem* input, const QString& text) const
    {
        if (!click(input))
            return false;
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
        return input->property("text").toString() == text;
    }

    FakeCredentialStore credentials;
    AccountStandInService* account = nullptr;   // the stand-in owns it
    PasswordStandInService* password = nullptr; // the stand-in owns it
    std::unique_ptr<QrStandInService> qr;
};
