#pragma once

#include <QQuickItem>
#include <QString>

// An item of a view by object name, also among the items that repeaters and
// views create: those are visual children only, so QObject::findChild misses them.
inline QQuickItem* shownItem(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = shownItem(child, name))
            return found;
    }
    return nullptr;
}
