#pragma once

// The firmware service of the settings pages' update tests: an https server on
// 127.0.0.1 whose throw-away certificate the program trusts, named to the
// program as its firmware service. It answers the paths a test serves below the
// firmware area and 404 elsewhere. The program's data folder, where downloads
// and packages go, lies in a temporary folder of its own.

#include "MemorySettingsStore.h"
#include "NetTestServer.h"
#include "NetTestZip.h"
#include "TestWait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class FirmwareTestService
{
public:
    // The firmware area below the server's root, as the program asks for it.
    static const QByteArray FirmwarePath;
    static constexpr int WaitMs = TestWait::Ms;

    // Starts the server and points the program at it; false when it cannot.
    bool start();
    // Points the program back at its own service.
    void stop();
    // The firmware service's address as a settings file names it (for a program
    // that reads its service addresses from its own settings).
    QString firmwareBaseUrl() const;
    // Forgets the served paths, the requests seen and the program's data folder.
    void reset();

    // Serves path below the firmware area.
    void serve(const QByteArray& path, const QByteArray& body);
    void serve(const QByteArray& path, const NetTestResponse& response);
    // A package holding entries, served as folder/name; returns its SHA-256 as
    // a manifest publishes it, or nothing when it cannot be written.
    QString servePackage(const QByteArray& folder, const QString& name, const QList<NetTestZipEntry>& entries);
    // Serves folder/version.json listing entries.
    void serveManifest(const QByteArray& folder, const QJsonArray& entries);
    // Serves the manifest of one entry and runs the page's check until it offers
    // the update; false when it does not.
    template <class Settings>
    bool offered(Settings* settings, const QByteArray& folder, const QJsonObject& entry, int waitMs = WaitMs)
    {
        serveManifest(folder, {entry});
        QSignalSpy low(settings, &Settings::lowFwVersionTip);
        settings->getRemoteFWVersion();
        return QTest::qWaitFor([&low] { return low.count() == 1; }, waitMs);
    }
    // Opens the release notes of `folder` and waits until they are shown. A page
    // runs one download at a time, so the notes' answer comes after the end of
    // anything the page still had on its way: a check made after it sees all of that.
    template <typename Settings>
    bool notesShownBehind(Settings* settings, const QByteArray& folder)
    {
        serve(folder + "/firmware_update_log.json",
              updateLog({QJsonObject{{"Version", "9.0"}, {"Date", "2026-01-01"}}}));
        QSignalSpy notes(settings, &Settings::firmwareUpdateLogAppended);
        const int before = requests().size();
        settings->openFirmwareUpdateLogPopup();
        return QTest::qWaitFor([&notes] { return notes.count() == 1; }, WaitMs)
            && requests().size() == before + 1
            && requests().last().path() == FirmwarePath + folder + "/firmware_update_log.json";
    }
    // Waits until the service has seen this many requests and sent every answer
    // (or lost its client), then until a round trip of its own has come back:
    // the program's clients have then handled the ends of those answers.
    void settle(int requests);

    const QList<NetTestRequest>& requests() const { return m_server.requests; }

    // A release log of packages, as the service publishes it.
    static QByteArray updateLog(const QJsonArray& packages);
    static QString sha256(const QByteArray& bytes);
    // The percentages a progress spy saw.
    static QList<int> percentages(const QSignalSpy& progress);
    // A path in the program's data folder.
    static QString appData(const QString& relative = QString());

private:
    QTemporaryDir m_home;
    QSslCertificate m_cert;
    QSslKey m_key;
    NetTestServer m_server;
    // Answers only the round trips of settle().
    NetTestServer m_settleServer;
    QMap<QByteArray, NetTestResponse> m_routes;
    MemorySettingsStore m_services;
};
