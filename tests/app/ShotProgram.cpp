/*
 * Builds the program on fake settings and a fake theme, then drives its window through timed steps
 * for screenshots. Each step acts at once and hands its continuation to a single-shot timer, so a
 * run is a chain of callbacks that advances only while the event loop turns. A step that can't
 * find its target calls fail() and drops its continuation, which ends the chain. save() counts
 * wanted and written grabs, and result() turns these counts and the two end flags into the exit
 * code.
 */
#include "ShotProgram.h"

#include "DeviceListManager.h"
#include "DeviceManager.h"
#include "DeviceModel.h"
#include "FakeCredentialStore.h"
#include "FakePointerSettings.h"
#include "FakeSystemTheme.h"
#include "MemorySettingsStore.h"
#include "ShownItem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QQuickItem>
#include <QTimer>

namespace {
// The program lists the simulated devices within this time of its start.
constexpr int ListingTime = 2500;
// A page entered from the module bar has drawn within this time.
constexpr int PageTime = 1500;
// The device list is back within this time of a click on the back button.
constexpr int BackTime = 1000;
} // namespace

ShotProgram::ShotProgram(int argc, char** argv, const QString& prefix, KbayProgram::Platform platform)
    : m_folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath())
    , m_prefix(prefix)
    , m_dark(argc > 2 && QByteArray(argv[2]) == "dark")
{
    QDir().mkpath(m_folder);
    // These fakes have to be in the platform before KbayProgram is built from it below.
    platform.settings = settings(m_dark);
    platform.systemTheme = new FakeSystemTheme;
    // A screenshot never reads or writes the user's keyring.
    if (!platform.credentialStore)
        platform.credentialStore = new FakeCredentialStore;
    m_program = std::make_unique<KbayProgram>(platform);
    m_program->window()->setScale(1.0f);
}

ShotProgram::~ShotProgram() = default;

// The store has no parent; whoever receives the pointer has to take it over.
MemorySettingsStore* ShotProgram::settings(bool dark)
{
    auto* settings = new MemorySettingsStore;
    settings->setValue("SkinMode", dark ? "1" : "0");
    settings->setValue("Language", "en_US");
    settings->setValue("HomepageAdDisplay", "false");
    settings->setValue("PreviousRecordedVersion", "1.0.19");
    return settings;
}

KbayProgram::Platform ShotProgram::fakePointerPlatform()
{
    KbayProgram::Platform platform;
    platform.pointerSettings = new FakePointerSettings;
    platform.systemLocale = QLocale(QStringLiteral("en_US"));
    return platform;
}

ViewHandler* ShotProgram::view() const
{
    return m_program->window();
}

QQuickItem* ShotProgram::root() const
{
    return view()->rootObject();
}

DeviceManager* ShotProgram::deviceManager() const
{
    return view()->deviceListManager()->deviceManager();
}

QObject* ShotProgram::pageManager(const QString& name) const
{
    return deviceManager()->pageManager(name);
}

void ShotProgram::started(const std::function<void()>& then)
{
    QTimer::singleShot(ListingTime, then);
}

void ShotProgram::enter(const QString& model, const QString& connect, int settle, const std::function<void()>& then)
{
    DeviceModel* devices = view()->deviceListManager()->deviceModel();
    QObject* list = root()->findChild<QObject*>("deviceListPage");
    // Stays -1 without a device model or a match. The loop has no break, so matches in rows 0 and
    // 2 give row 2.
    int row = -1;
    for (int i = 0; devices && i < devices->rowCount(); ++i) {
        const QVariantMap entry = devices->get(i);
        if (entry.value("deviceName").toString() == model
            && (connect.isEmpty() || entry.value("connectType").toString() == connect))
            row = i;
    }
    if (!list || row < 0) {
        for (int i = 0; devices && i < devices->rowCount(); ++i)
            qCritical().noquote() << "listed:" << devices->get(i).value("deviceName").toString()
                                  << devices->get(i).value("connectType").toString();
        fail(QStringLiteral("no device list page or no %1 %2").arg(model, connect));
        return;
    }
    // The methods are looked up by name at run time and take QVariant arguments, as untyped QML
    // functions do. The row goes to select() alone, so that call comes before enterDevice().
    QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, row));
    QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
    QTimer::singleShot(settle, then);
}

void ShotProgram::showPage(int pageId, int settle, const std::function<void()>& then)
{
    DeviceManager* manager = deviceManager();
    QObject* devicePage = root()->findChild<QObject*>("devicePage");
    const QVariantList menu = manager->menuList();
    // The position in the menu, not the page id. An entry without a readable id_num counts as id
    // 0, since toInt() gives 0 for it.
    int entry = -1;
    for (int i = 0; i < menu.size(); ++i) {
        if (menu.at(i).toMap().value("id_num").toInt() == pageId)
            entry = i;
    }
    if (!devicePage || entry < 0) {
        fail(QStringLiteral("no device page or no entry %1").arg(pageId));
        return;
    }
    // The manager takes the page id and the QML page takes the position: for id 5 in the third
    // entry, setPageIndex() gets 5 and selectEntry() gets 2.
    manager->setPageIndex(pageId);
    QMetaObject::invokeMethod(devicePage, "selectEntry", Q_ARG(QVariant, entry));
    QTimer::singleShot(settle, then);
}

void ShotProgram::enterPage(const QString& model, const QString& connect, int pageId, int settle,
                            const std::function<void()>& then)
{
    // Captures by value, because the lambda runs after this call has returned. The waits add up:
    // with a settle of 3000, `then` runs about 4500 ms after the device is entered.
    enter(model, connect, settle, [this, pageId, then] { showPage(pageId, PageTime, then); });
}

void ShotProgram::back(const std::function<void()>& then)
{
    if (QQuickItem* button = shownItem(root(), QStringLiteral("backButton")))
        QMetaObject::invokeMethod(button, "clicked");
    QTimer::singleShot(BackTime, then);
}

bool ShotProgram::save(const QString& name)
{
    // Counted before the grab, so a failed write leaves m_saved behind m_wanted for good and
    // result() stays 1, even if the caller ignores the false.
    ++m_wanted;
    const QString theme = m_dark ? QStringLiteral("dark") : QStringLiteral("light");
    // With prefix "kx9" in the dark theme, the name "lighting" gives kx9_lighting_dark.png and an
    // empty name gives kx9_dark.png.
    const QString file = (name.isEmpty() ? QStringLiteral("%1_%2.png").arg(m_prefix, theme)
                                         : QStringLiteral("%1_%2_%3.png").arg(m_prefix, name, theme));
    if (!view()->grabWindow().save(QDir(m_folder).filePath(file))) {
        qCritical().noquote() << "not saved:" << file;
        return false;
    }
    ++m_saved;
    return true;
}

void ShotProgram::finish()
{
    m_finished = true;
    QCoreApplication::quit();
}

void ShotProgram::fail(const QString& why)
{
    qCritical().noquote() << why;
    // Never cleared, so a finish() that still runs afterwards can't turn the run into a success.
    m_failed = true;
    QCoreApplication::quit();
}

int ShotProgram::result() const
{
    return m_finished && !m_failed && m_saved == m_wanted ? 0 : 1;
}
