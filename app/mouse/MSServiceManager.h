#pragma once

#include <QObject>
#include <QString>

class QQuickView;
struct PageManagerRow;

// The service object of a mouse's pages: it keeps the main window and the model
// name it was made for. The device manager creates it first for every mouse and
// publishes it as "ms_service_manager"; no page reads it yet.
class MSServiceManager : public QObject
{
    Q_OBJECT
public:
    MSServiceManager(QQuickView* view, const QString& deviceName, QObject* parent = nullptr);

    // The row "ms_service_manager" of the program's page managers: one for every mouse.
    static PageManagerRow pageManagerRow();

    QQuickView* view() const { return m_view; }
    QString deviceName() const { return m_deviceName; }

private:
    QQuickView* m_view = nullptr;
    QString m_deviceName;
};
