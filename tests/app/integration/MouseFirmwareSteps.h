#pragma once

// The steps a user takes on a mouse's settings page to update its firmware in
// the running program, shared by the mouse update tests.

#include "MSSettingManager.h"
#include "ProgramRig.h"
#include "SimDevice.h"

#include <QSignalSpy>

#include <algorithm>
#include <memory>

namespace MouseFirmwareSteps {

// Plugs the mouse in (unless it is on the bus), enters it and opens its
// settings page; the page's manager once it shows the mouse's version, or null.
inline MSSettingManager* openSettings(ProgramRig& rig, const std::shared_ptr<SimDevice>& mouse,
                                      const QString& path, int settingPage)
{
    const auto& plugged = rig.backend.devices();
    if (std::find(plugged.begin(), plugged.end(), mouse) == plugged.end())
        rig.backend.addDevice(mouse);
    if (!rig.waitListedAndOpen(path) || !rig.enter(path) || !rig.showPage(settingPage))
        return nullptr;
    if (!QTest::qWaitFor([&] { return rig.shown(QStringLiteral("MsSettingPage")) != nullptr; }, ProgramRig::WaitMs))
        return nullptr;
    auto* settings = rig.page<MSSettingManager>("ms_set_manager");
    if (!settings || !QTest::qWaitFor([settings] { return !settings->curFWVersion().isEmpty(); }, ProgramRig::WaitMs))
        return nullptr;
    return settings;
}

// The user asks for the check of the served manifest; true once the page
// offered the newer version and its confirmation came up.
inline bool askForUpdate(ProgramRig& rig, MSSettingManager* settings)
{
    QSignalSpy low(settings, &MSSettingManager::lowFwVersionTip);
    QQuickItem* panel = rig.shown(QStringLiteral("wiredFirmwarePanel"));
    if (!rig.click(rig.shownIn(panel, QStringLiteral("updateButton"))))
        return false;
    return QTest::qWaitFor([&] { return low.count() == 1; }, ProgramRig::WaitMs)
        && QTest::qWaitFor([&rig] {
               QQuickItem* confirmation = rig.shown(QStringLiteral("MsFwUpGrade"));
               return confirmation && confirmation->isVisible();
           }, ProgramRig::WaitMs);
}

// The user's "Update now" in the confirmation.
inline bool confirm(ProgramRig& rig)
{
    QQuickItem* confirmation = rig.shown(QStringLiteral("MsFwUpGrade"));
    return rig.click(rig.shownIn(confirmation, QStringLiteral("updateButton")));
}

} // namespace MouseFirmwareSteps
