#pragma once

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Records Qt's warnings that come from a QML file while it lives (a TypeError, a
// missing picture, a failed binding), so that a test can fail on them; every
// message still goes on to the handler that was installed before it.
class QmlWarningRecorder
{
public:
    QmlWarningRecorder()
    {
        QMutexLocker lock(&mutex());
        recorded().clear();
        previous() = qInstallMessageHandler(&QmlWarningRecorder::handle);
    }
    ~QmlWarningRecorder() { qInstallMessageHandler(previous()); }
    QmlWarningRecorder(const QmlWarningRecorder&) = delete;
    QmlWarningRecorder& operator=(const QmlWarningRecorder&) = delete;

    // The warnings recorded so far, and from now on only the new ones.
    QStringList take()
    {
        QMutexLocker lock(&mutex());
        QStringList taken = recorded();
        recorded().clear();
        return taken;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        const QByteArray file(context.file ? context.file : "");
        if (type == QtWarningMsg && (file.endsWith(".qml") || file.endsWith(".js") || message.contains(".qml:"))) {
            QMutexLocker lock(&mutex());
            recorded().append(message);
        }
        if (previous())
            previous()(type, context, message);
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& recorded()
    {
        static QStringList list;
        return list;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};
