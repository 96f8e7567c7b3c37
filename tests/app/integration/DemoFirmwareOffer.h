#pragma once

// Shared by the demo's firmware update tests: the update offered on a device's
// settings page and started as the user starts it.

#include "DemoProgramRig.h"
#include "FirmwareTestService.h"
#include "FirmwareUpdateFlow.h"

#include <QJsonObject>
#include <QSignalSpy>

// Shows the settings page, lets the service offer a newer version of the
// package served in folder and starts the update as the user does.
inline bool offerDemoUpdateAndStart(DemoProgramRig& rig, FirmwareTestService& service, QObject* settings,
                                    int settingsPage, const QByteArray& folder)
{
    // The settings page shown reads the device's versions.
    if (!QTest::qWaitFor([&rig, settingsPage] { return rig.showPage(settingsPage); }, ProgramRig::WaitMs)) {
        qWarning("the settings page is not shown");
        return false;
    }
    if (!QTest::qWaitFor([settings] { return !settings->property("curFWVersion").toString().isEmpty(); },
                         ProgramRig::WaitMs)) {
        qWarning("the page read no version");
        return false;
    }
    // The page runs one download at a time: the check it made when the device
    // was entered ends first.
    auto* flow = settings->findChild<FirmwareUpdateFlow*>();
    if (!flow || !QTest::qWaitFor([flow] { return !flow->isFetching(); }, ProgramRig::WaitMs)) {
        qWarning("the page's downloads do not end");
        return false;
    }
    service.serveManifest(folder, {QJsonObject{{"FirmwareVersion", "99.0"}, {"FirmwareURL", "app.zip"}}});
    QSignalSpy offered(settings, SIGNAL(lowFwVersionTip()));
    if (!QMetaObject::invokeMethod(settings, "getRemoteFWVersion")
        || !QTest::qWaitFor([&offered] { return offered.count() == 1; }, ProgramRig::WaitMs)) {
        qWarning("no update offered");
        return false;
    }
    return QMetaObject::invokeMethod(settings, "downloadFWUpgradeFile");
}
