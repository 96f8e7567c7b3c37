#include "QtBleBackend.h"

#include "BleWait.h"
#include "QtBleDiscoveryAgent.h"
#include "QtGattLink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

GattLink* QtBleBackend::createCentral(const QBluetoothDeviceInfo& device, QObject* parent)
{
    return new QtGattLink(device, parent);
}

std::unique_ptr<BleDiscoveryAgent> QtBleBackend::createDiscoveryAgent()
{
    return std::make_unique<QtBleDiscoveryAgent>();
}

void QtBleBackend::singleShot(int ms, QObject* context, std::function<void()> handler)
{
    QTimer::singleShot(ms, context, std::move(handler));
}

bool QtBleBackend::exec(BleWait& wait, int timeoutMs)
{
    if (wait.isQuit())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    wait.setQuitHandler([&loop] { loop.quit(); });
    limit.start(timeoutMs > 0 ? timeoutMs : 0);
    loop.exec();
    wait.setQuitHandler(nullptr);
    return wait.isQuit();
}

void QtBleBackend::processEvents(int maxMs)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
}
