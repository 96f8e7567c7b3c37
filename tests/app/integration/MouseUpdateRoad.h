#pragma once

// A mouse's firmware update from its settings page, the way a user goes: the
// mouse entered and its settings page opened, the check asked for with the
// service offering a newer version, the confirmation's "Update now". The
// package and the manifest entry that offers it are served by the local
// firmware service under the mouse's folder.

#include "FirmwareTestService.h"
#include "MSSettingManager.h"
#include "ProgramRig.h"

#include <QUrl>

class MouseUpdateRoad
{
public:
    MouseUpdateRoad(ProgramRig& rig, FirmwareTestService& service) : m_rig(rig), m_service(service) {}

    // Enters the listed mouse at `path` and opens its settings page; the page's
    // manager once it shows the mouse's version, or null.
    MSSettingManager* openSettings(const QString& path) const
    {
        if (!m_rig.waitListedAndOpen(path) || !m_rig.enter(path) || !m_rig.showPage(SettingPage))
            return nullptr;
        if (!QTest::qWaitFor([this] { return m_rig.shown(QStringLiteral("MsSettingPage")) != nullptr; },
                             ProgramRig::WaitMs))
            return nullptr;
        auto* settings = m_rig.page<MSSettingManager>("ms_set_manager");
        if (!settings
            || !QTest::qWaitFor([settings] { return !settings->curFWVersion().isEmpty(); }, ProgramRig::WaitMs))
            return nullptr;
        return settings;
    }

    // Serves one file as the package of version 9.0, newer than the mouse's,
    // and asks for the check from the page's firmware panel; true once the
    // confirmation is up.
    bool offer(MSSettingManager* settings, const QString& fileName, const QByteArray& bytes) const
    {
        // The service's paths as the request names them.
        const QByteArray folder = QUrl::toPercentEncoding(settings->realName());
        const QString sha = m_service.servePackage(folder, "app.zip", {{fileName, bytes}});
        m_service.serveManifest(folder, {QJsonObject{{"FirmwareVersion", "9.0"},
                                                     {"FirmwareURL", "app.zip"},
                                                     {"FirmwareSHA256", sha}}});
        QSignalSpy low(settings, &MSSettingManager::lowFwVersionTip);
        QQuickItem* panel = m_rig.shown(QStringLiteral("wiredFirmwarePanel"));
        if (!m_rig.click(m_rig.shownIn(panel, QStringLiteral("updateButton"))))
            return false;
        return QTest::qWaitFor([&] { return low.count() == 1; }, ProgramRig::WaitMs)
            && QTest::qWaitFor([this] {
                   QQuickItem* confirmation = m_rig.shown(QStringLiteral("MsFwUpGrade"));
                   return confirmation && confirmation->isVisible();
               }, ProgramRig::WaitMs);
    }

    // The user's "Update now" in the confirmation.
    bool confirm() const
    {
        QQuickItem* confirmation = m_rig.shown(QStringLiteral("MsFwUpGrade"));
        return m_rig.click(m_rig.shownIn(confirmation, QStringLiteral("updateButton")));
    }

    // The progress window of the main view.
    QQuickItem* progressWindow() const { return m_rig.shown(QStringLiteral("FwStartUp")); }

private:
    static constexpr int SettingPage = 24;

    ProgramRig& m_rig;
    FirmwareTestService& m_service;
};
