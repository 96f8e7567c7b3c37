#pragma once

// The whole program built the way `main` builds it (KbayProgram), with its own
// enumeration thread, request worker and main view, over simulated devices of
// real models behind the HID seam, with settings in a temporary folder and the
// integration clock. Tests act where a user acts: the device list page of the
// main view, the pairing page's manager calls, the devices' own reports.

#include "HidBackend.h"
#include "IntegrationClock.h"
#include "RunningProgramView.h"
#include "SimHidBackend.h"
#include "SimKeyboard.h"
#include "SimMouse.h"
// By its path: the pages' tests of other folders include this rig too.
#include "../mouse/ShownItem.h"
// By its path: the station screenshot program, which is not a test, includes this rig too.
#include "TestWait.h"
#include "ViewHandler.h"

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QPointer>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class ProgramRig : public RunningProgramView
{
public:
    // Product ids of the model table.
    static constexpr quint16 Kx9ProWired = 0x418A;
    static constexpr quint16 Lw760Receiver = 0x1870;
    // The cable product id of the demo's keyboard, the Y700diy-98.
    static constexpr quint16 Y700diy98Wired = 0x4805;

    ProgramRig()
    {
        // The settings file, the profile files and the downloads go to the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath("cache").toUtf8());
        // The maker's web services stay out of reach: every test program points
        // them at a loopback port that refuses (MakerServicesOffline.cpp).
        Clock::install(&clock);
        HidBackend::install(&backend);
    }
    ~ProgramRig()
    {
        clock.stopHolding();
        program.reset();
        for (const auto& device : backend.devices())
            backend.removeDevice(device);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // The program; `credentials` (owned by the program from then on) keeps the
    // remembered account password in place of the test platform's in-memory store.
    void start(CredentialStore* credentials = nullptr)
    {
        KbayProgram::Platform platform = testPlatform(m_home.filePath("translations"));
        if (credentials) {
            delete platform.credentialStore;
            platform.credentialStore = credentials;
        }
        if (changePlatform)
            changePlatform(platform);
        program = std::make_unique<KbayProgram>(platform);
        // Tests act once the window has made what it makes after its first frame.
        waitForLaterParts();
    }

    ViewHandler* window() const override { return program->window(); }

    // The program's settings file as the next start finds it.
    static bool writeSettingsFile(const QByteArray& json)
    {
        const QString configs
            = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath("configs");
        QFile file(QDir(configs).filePath("config.json"));
        return QDir().mkpath(configs) && file.open(QIODevice::WriteOnly) && file.write(json) == json.size();
    }

    // A simulated mouse of the generic memory map plugged in under a product id.
    std::shared_ptr<SimMouse> plugMouse(quint16 pid, const QString& serial)
    {
        auto sim = std::make_shared<SimMouse>(0x24AE, pid, serial, 0xFF);
        sim->setProductName(serial);
        sim->addInterface(1, {0x0E, 0x02});
        backend.addDevice(sim);
        return sim;
    }
    static QString pathOf(const std::shared_ptr<SimMouse>& sim) { return QString::fromUtf8(sim->commandPath()); }
    // The demo's keyboard by its cable, not plugged in yet.
    static std::shared_ptr<SimKeyboard> demoKeyboard()
    {
        auto keyboard = std::make_shared<SimKeyboard>(0x24AE, Y700diy98Wired, QStringLiteral("KEYBOARD"), 0xFF,
                                                      SimKeyboard::Options());
        keyboard->setProductName(QStringLiteral("KEYBOARD"));
        keyboard->addInterface(2, {0x0E, 0x02});
        return keyboard;
    }

    // What a click on the module bar's entry of page `id` does; false when the
    // entered device's bar has no such entry.
    // What a click on the module's entry of the device page's bar does; it
    // returns at once, with the module's page made or being made.
    bool clickModule(int id) const
    {
        const QVariantList menu = manager()->menuList();
        int entry = -1;
        for (int i = 0; i < menu.size() && entry < 0; ++i) {
            if (menu.at(i).toMap().value(QStringLiteral("id_num")).toInt() == id)
                entry = i;
        }
        QQuickItem* page = shown(QStringLiteral("devicePage"));
        if (entry < 0 || !page)
            return false;
        manager()->setPageIndex(id);
        return QMetaObject::invokeMethod(page, "selectEntry", Q_ARG(QVariant, entry));
    }
    // The module clicked, and its page shown: a page not made yet is made over
    // the following frames, as the user sees it.
    bool showPage(int id) const
    {
        if (!clickModule(id))
            return false;
        QQuickItem* page = shown(QStringLiteral("devicePage"));
        if (!QTest::qWaitFor([&] { return pageMade(page, id); }, WaitMs))
            return false;
        // Then drawn once, so that it is laid out where the user sees it.
        return drawnOnce();
    }
    // The window drawn once more from now (the frame may come from the render
    // thread: told on this one).
    bool drawnOnce() const
    {
        bool drawn = false;
        QObject context;
        QObject::connect(window(), &QQuickWindow::frameSwapped, &context, [&drawn] { drawn = true; },
                         Qt::QueuedConnection);
        window()->update();
        return QTest::qWaitFor([&drawn] { return drawn; }, WaitMs);
    }
    // Every module page of the entered device is made: the device page makes
    // the ones not shown one after the other once it is on screen, each over
    // frames of its own.
    bool waitAllPagesMade() const
    {
        QPointer<QQuickItem> page = shown(QStringLiteral("devicePage"));
        return page && QTest::qWaitFor([&page] { return page && page->property("allPagesMade").toBool(); }, WaitMs);
    }
    // The loader of the device page's area that carries this module's page.
    static QQuickItem* pageLoader(QQuickItem* devicePage, int id)
    {
        QList<QQuickItem*> items;
        allItems(devicePage, &items);
        for (QQuickItem* item : qAsConst(items)) {
            if (item->inherits("QQuickLoader") && item->property("pageId").isValid()
                && item->property("pageId").toInt() == id)
                return item;
        }
        return nullptr;
    }
    // That module's page is made (or it has none): its loader is not loading.
    static bool pageMade(QQuickItem* devicePage, int id)
    {
        QQuickItem* loader = pageLoader(devicePage, id);
        return loader && loader->property("status").toInt() != LoaderLoading;
    }
    // Loader.Loading, the status of a loader whose item is being made.
    static constexpr int LoaderLoading = 2;
    // The page manager the entered device's row published under that context name.
    template <typename Manager>
    Manager* page(const char* contextName) const
    {
        return qobject_cast<Manager*>(manager()->pageManager(QString::fromLatin1(contextName)));
    }
    // An item of the main view by object name, also among the items that
    // repeaters, loaders and views create (visual children only), once the
    // popup layers made after the first frame are there when it is not found before.
    QQuickItem* shown(const QString& name) const
    {
        QQuickItem* found = shownItem(window()->rootObject(), name);
        if (!found && !laterPartsMade() && waitForLaterParts())
            found = shownItem(window()->rootObject(), name);
        return found;
    }
    static QQuickItem* shownIn(QQuickItem* item, const QString& name) { return shownItem(item, name); }

    IntegrationClock clock;
    SimHidBackend backend;
    // What a test hands the program in place of the test platform's parts (set
    // before start).
    std::function<void(KbayProgram::Platform&)> changePlatform;
    std::unique_ptr<KbayProgram> program;

private:
    QTemporaryDir m_home;
};
