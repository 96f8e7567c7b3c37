#pragma once

// The "TZ4" pages' tests: the effects-interface headset built directly (the
// device factory builds none for the "TZ4") over the stand-in effects library
// and the simulated headset's vendor interface, its headphone and microphone
// as two endpoints of the library, and the headset page managers made by the
// program's own rows for a device of type 3 named "TZ4", with the settings
// page's version read wired to the data pipeline's worker. The library's
// writes, in order, are the headset calls the tests compare.

#include "HeadPhoneForSolvane.h"
#include "HeadsetRig.h"
#include "MQuickView.h"
#include "MemorySettingsStore.h"
#include "PageManagerTable.h"
#include "PipelineRequestQueue.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "StandInControl.h"
#include "TestWait.h"

#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace Tz4Endpoints {
inline QUuid headphone()
{
    return QUuid::fromRfc4122(QByteArray::fromHex("4a4a4a4a4a4a4a4a4a4a4a4a4a4a4a01"));
}
inline QUuid microphone()
{
    return QUuid::fromRfc4122(QByteArray::fromHex("4a4a4a4a4a4a4a4a4a4a4a4a4a4a4a02"));
}
// Another maker's headset that the search must pass over.
inline QUuid unrelated()
{
    return QUuid::fromRfc4122(QByteArray::fromHex("4a4a4a4a4a4a4a4a4a4a4a4a4a4a4a03"));
}
} // namespace Tz4Endpoints

class Tz4PagesRig
{
public:
    static constexpr int WaitMs = TestWait::Ms;

    explicit Tz4PagesRig(const QString& connectType = QStringLiteral("wired"))
        : headset(QStringLiteral("TZ4"))
        , control(QStringLiteral(STANDIN_PATH))
    {
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        vendorPath = headset.sim->addVendorInterface(1);
        using namespace Tz4Endpoints;
        control.listEndpoints({unrelated(), headphone(), microphone()});
        control.setString(unrelated(), "ControllerDisplayName", QStringLiteral("Other TZ4"));
        control.setString(unrelated(), "DisplayName", QStringLiteral("耳机 麦克风"));
        control.setString(headphone(), "ControllerDisplayName", QStringLiteral("ZORVI TZ4"));
        control.setString(headphone(), "DisplayName", QStringLiteral("耳机 (ZORVI TZ4)"));
        control.setString(microphone(), "ControllerDisplayName", QStringLiteral("Zorvi TZ4"));
        control.setString(microphone(), "DisplayName", QStringLiteral("麦克风 (Zorvi TZ4)"));
        view.setConfigEngine(&settings);
        device = std::make_unique<HeadPhoneForSolvane>(QStringLiteral("TZ4"), connectType);
        reader.setDevice(device.get());
        reader.start();

        // What DeviceManager::createPageManagers does for the entered "TZ4".
        PageManagerTable::clear();
        PageManagerTable::addProgramRows();
        PageManagerContext context;
        context.view = &view;
        context.prompt = &prompt;
        context.device = device.get();
        context.reader = &reader;
        context.name = QStringLiteral("TZ4");
        context.connectType = connectType;
        for (const PageManagerRow& row : PageManagerTable::rowsFor(3, context.name)) {
            if (!row.contextName.startsWith(QLatin1String("hp_")) || !row.create)
                continue;
            QObject* manager = row.create(context);
            if (!manager)
                continue;
            manager->setParent(&owner);
            managers.insert(row.contextName, manager);
            order << row.contextName;
            if (row.wire)
                row.wire(manager, reader.worker());
        }
    }
    ~Tz4PagesRig()
    {
        // Nothing of the worker runs on the headset any more.
        settle();
        qDeleteAll(owner.children());
        reader.setDevice(nullptr);
    }

    template <typename T>
    T* page(const char* contextName) const
    {
        return qobject_cast<T*>(managers.value(QString::fromLatin1(contextName)).data());
    }

    // Until the request worker has answered what the pages asked of the headset
    // (and what those answers asked in turn): the pages read and write it there.
    bool settle()
    {
        auto* worker = qobject_cast<ReadDataHandler*>(reader.worker());
        return QTest::qWaitFor([worker] {
            if (worker && worker->queuedTaskCount() != 0)
                return false;
            QCoreApplication::processEvents();
            return !worker || worker->queuedTaskCount() == 0;
        }, WaitMs);
    }

    int writeCount() { return control.count("sets"); }
    // The library's property writes since `from`, as "key=value".
    QStringList writesSince(int from)
    {
        QStringList writes;
        for (int i = from; i < control.count("sets"); ++i) {
            const StandInControl::SetCall call = control.setCall(i);
            writes << QStringLiteral("%1=%2").arg(call.key).arg(call.firstInt);
        }
        return writes;
    }

    QTemporaryDir home;
    HeadsetRig headset;
    StandInControl control;
    QByteArray vendorPath;
    MemorySettingsStore settings;
    MQuickView view{0, 0};
    PromptManager prompt;
    PipelineRequestQueue reader;
    std::unique_ptr<HeadPhoneForSolvane> device;
    QObject owner;
    QMap<QString, QPointer<QObject>> managers;
    QStringList order;
};
