#include "PageManagerTable.h"

#include "MSPerformanceManager.h"
#include "ReadDataHandler.h"

namespace {

bool hasRow(const QString& contextName)
{
    for (const PageManagerRow& row : PageManagerTable::rows()) {
        if (row.contextName == contextName)
            return true;
    }
    return false;
}

// The mouse pages, in their creation order: "ms_service_manager", "ms_dpi_manager",
// "ms_performance_manager", "ms_remap_manager", "ms_parameter_manager", "ms_set_manager".
QVector<PageManagerRow> mouseRows()
{
    QVector<PageManagerRow> rows;

    PageManagerRow performance;
    performance.contextName = QStringLiteral("ms_performance_manager");
    performance.deviceTypes = {1};
    performance.create = [](const PageManagerContext& context) -> QObject* {
        return new MSPerformanceManager(context.device, context.prompt, nullptr);
    };
    performance.wire = [](QObject* manager, QObject* reader) {
        auto* page = qobject_cast<MSPerformanceManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!page || !worker)
            return;
        QObject::connect(page, &MSPerformanceManager::emitGetMsPerformanceInfoList, worker,
                         &ReadDataHandler::setReadMsPerformance);
        QObject::connect(worker, &ReadDataHandler::emitMsPerformanceChanged, page,
                         &MSPerformanceManager::onMsPerformanceInfo);
    };
    rows.append(performance);

    return rows;
}

} // namespace

void PageManagerTable::addProgramRows()
{
    for (const PageManagerRow& row : mouseRows()) {
        if (!hasRow(row.contextName))
            addRow(row);
    }
}
