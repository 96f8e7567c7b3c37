#pragma once

#include "KbayProgram.h"

#include <QString>

#include <functional>
#include <memory>

class DeviceManager;
class MemorySettingsStore;
class QQuickItem;

// The program as main builds it, for a screenshot program of the device pages:
// started in the chosen theme, in English, without the advertisement request, on
// the simulated devices already installed (see ShotScenario). It enters a device
// from the device list and a page from the module bar the way a user's clicks do,
// and grabs the window into PNG files named <prefix>_<name>_<theme>.png in the
// output folder. The programs take `<output folder> [light|dark]` first.
class ShotProgram
{
public:
    // The output folder is argv[1] (the temporary folder without it), made when
    // missing; "dark" as argv[2] picks the dark theme. The settings and the
    // system theme of `platform` are the screenshot's own; its other fakes stay.
    ShotProgram(int argc, char** argv, const QString& prefix, KbayProgram::Platform platform = {});
    ~ShotProgram();
    ShotProgram(const ShotProgram&) = delete;
    ShotProgram& operator=(const ShotProgram&) = delete;

    // The settings of a screenshot in the given theme; the program takes ownership.
    static MemorySettingsStore* settings(bool dark);
    // A platform whose desktop pointer settings are a fake, in the English locale,
    // for the pages that would change this machine's pointer.
    static KbayProgram::Platform fakePointerPlatform();

    ViewHandler* view() const;
    QQuickItem* root() const;
    DeviceManager* deviceManager() const;
    QObject* pageManager(const QString& name) const;
    // The page manager of a row of the page table by its type; null when another.
    template <class Manager>
    Manager* page(const QString& name) const
    {
        return qobject_cast<Manager*>(pageManager(name));
    }
    bool dark() const { return m_dark; }

    // Runs `then` once the program has listed its simulated devices.
    void started(const std::function<void()>& then);
    // Selects the last row of the device list named `model` (of that connection
    // type unless `connect` is empty), enters it and runs `then` after `settle` ms.
    void enter(const QString& model, const QString& connect, int settle, const std::function<void()>& then);
    // Shows the page with id `pageId` as a click on its module bar entry does and
    // runs `then` after `settle` ms.
    void showPage(int pageId, int settle, const std::function<void()>& then);
    // enter(), then showPage() of `pageId`, given 1.5 s to draw.
    void enterPage(const QString& model, const QString& connect, int pageId, int settle,
                   const std::function<void()>& then);
    // Clicks the device page's back button and runs `then` after 1 s.
    void back(const std::function<void()>& then);

    // Grabs the window into <prefix>_<name>_<theme>.png (<prefix>_<theme>.png
    // without a name); false (logged) when it is not written.
    bool save(const QString& name = QString());
    // Ends the event loop: a success when every grab was written.
    void finish();
    // Ends the event loop as a failure.
    void fail(const QString& why);
    // 1 unless finish() ended the run with every grab written.
    int result() const;

private:
    QString m_folder;
    QString m_prefix;
    bool m_dark = false;
    std::unique_ptr<KbayProgram> m_program;
    int m_wanted = 0;
    int m_saved = 0;
    bool m_finished = false;
    bool m_failed = false;
};
