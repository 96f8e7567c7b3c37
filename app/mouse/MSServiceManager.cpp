#include "MSServiceManager.h"

#include "PageManagerTable.h"

MSServiceManager::MSServiceManager(QQuickView* view, const QString& deviceName, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_deviceName(deviceName)
{
}

PageManagerRow MSServiceManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("ms_service_manager");
    row.deviceTypes = {1};
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new MSServiceManager(context.view, context.name, nullptr);
    };
    return row;
}
