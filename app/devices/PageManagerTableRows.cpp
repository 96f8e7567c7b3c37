#include "PageManagerTable.h"

#include "MSDpiManager.h"

#include <algorithm>

void PageManagerTable::addProgramRows()
{
    // Mouse pages, in their publication order.
    const QVector<PageManagerRow> program{
        MSDpiManager::pageManagerRow(),
    };
    const QVector<PageManagerRow> present = rows();
    for (const PageManagerRow& row : program) {
        const bool known = std::any_of(present.cbegin(), present.cend(), [&row](const PageManagerRow& other) {
            return other.contextName == row.contextName;
        });
        if (!known)
            addRow(row);
    }
}
