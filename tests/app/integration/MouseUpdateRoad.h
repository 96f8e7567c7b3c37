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
        const QByteArray folder = packageFolder(settings);
        const QString sha = m_service.servePackage(folder, "app.zip", {{fileName, bytes}});
        m_service.serveManifest(folder, {QJsonObject{{"FirmwareVersion", "9.0"},
                                                     {"FirmwareURL", "app.zip"},
                                                     {"FirmwareSHA256", sha}}});
        return askForUpdate(settings);
    }

    // The service's folder of the mouse's packages, as the request names it.
    static QByteArray packageFolder(MSSettingManager* settings)
    {
        return QUrl::toPercentEncoding(settings->realName());
    }

    // Asks for the check of what the service offers from the page's firmware
    // panel; true once the confirmation is up.
    bool askForUpdate(MSSettingManager* settings) const
    {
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

    // After a completed run: the percentages the page showed never went back,
    // and the progress window closed without a failure.
    bool closedAfterSuccess(const QSignalSpy& progress) const
    {
        const QList<int> percents = FirmwareTestService::percentages(progress);
        for (int i = 1; i < percents.size(); ++i) {
            if (percents.at(i) < percents.at(i - 1))
                return false;
        }
        return QTest::qWaitFor([this] { return !progressWindow()->isVisible(); }, ProgramRig::WaitMs)
            && !progressWindow()->property("failed").toBool();
    }
    // After a failed run: the progress window stays up with the failure's text
    // and its close button.
    bool showsFailure() const
    {
        if (!QTest::qWaitFor([this] { return progressWindow()->property("failed").toBool(); }, ProgramRig::WaitMs))
            return false;
        QQuickItem* text = m_rig.shownIn(progressWindow(), QStringLiteral("failureText"));
        QQuickItem* close = m_rig.shownIn(progressWindow(), QStringLiteral("closeButton"));
        return progressWindow()->isVisible() && text && text->isVisible() && close && close->isVisible();
    }
    // The user closes the window that shows the failure.
    bool closeFailure() const
    {
        return m_rig.click(m_rig.shownIn(progressWindow(), QStringLiteral("closeButton")))
            && QTest::qWaitFor([this] { return !progressWindow()->isVisible(); }, ProgramRig::WaitMs);
    }

private:
    static constexpr int SettingPage = 24;

    ProgramRig& m_rig;
    FirmwareTestService& m_service;
};
