#pragma once

// The Qt Quick items made on the window's (GUI) thread while it watches and
// still there when asked: what a page builds (again) when it is shown. Kept
// through Qt's object hooks (qtHookData, the table debugging tools use), each
// hook handing on to the one installed before it. One watch at a time.

#include <QCoreApplication>
#include <QMutex>
#include <QQuickItem>
#include <QSet>
#include <QStringList>
#include <QThread>

extern Q_DECL_IMPORT quintptr qtHookData[];

class MadeItems
{
public:
    MadeItems()
    {
        QMutexLocker lock(&state().mutex);
        state().made.clear();
        state().goneNames.clear();
        state().nextAdd = qtHookData[AddObjectHook];
        state().nextRemove = qtHookData[RemoveObjectHook];
        qtHookData[AddObjectHook] = reinterpret_cast<quintptr>(&added);
        qtHookData[RemoveObjectHook] = reinterpret_cast<quintptr>(&removed);
    }
    ~MadeItems() { stop(); }
    MadeItems(const MadeItems&) = delete;
    MadeItems& operator=(const MadeItems&) = delete;

    void stop()
    {
        QMutexLocker lock(&state().mutex);
        if (qtHookData[AddObjectHook] != reinterpret_cast<quintptr>(&added))
            return;
        qtHookData[AddObjectHook] = state().nextAdd;
        qtHookData[RemoveObjectHook] = state().nextRemove;
    }
    // The object names of every object made meanwhile, also of those gone
    // since (named as they went): what a page made and took apart again.
    QStringList namesMade() const
    {
        QMutexLocker lock(&state().mutex);
        QStringList names = state().goneNames;
        for (QObject* object : qAsConst(state().made)) {
            if (!object->objectName().isEmpty())
                names << object->objectName();
        }
        names.sort();
        return names;
    }
    // The class names (or object names) of the items made meanwhile that are
    // still there.
    QStringList items() const
    {
        QMutexLocker lock(&state().mutex);
        QStringList names;
        for (QObject* object : qAsConst(state().made)) {
            if (auto* item = qobject_cast<QQuickItem*>(object))
                names << (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                       : item->objectName());
        }
        names.sort();
        return names;
    }

private:
    // Indexes of the object hooks in Qt's table.
    static constexpr int AddObjectHook = 3;
    static constexpr int RemoveObjectHook = 4;
    using Hook = void (*)(QObject*);

    struct State
    {
        QMutex mutex;
        QSet<QObject*> made;
        QStringList goneNames;
        quintptr nextAdd = 0;
        quintptr nextRemove = 0;
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static void added(QObject* object)
    {
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
            QMutexLocker lock(&state().mutex);
            state().made.insert(object);
        }
        if (state().nextAdd)
            reinterpret_cast<Hook>(state().nextAdd)(object);
    }
    static void removed(QObject* object)
    {
        {
            QMutexLocker lock(&state().mutex);
            if (state().made.remove(object) && !object->objectName().isEmpty())
                state().goneNames << object->objectName();
        }
        if (state().nextRemove)
            reinterpret_cast<Hook>(state().nextRemove)(object);
    }
};
