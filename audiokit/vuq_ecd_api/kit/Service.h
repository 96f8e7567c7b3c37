#pragma once

#include "ServiceManager.h"

#include <QStringList>

// One opened service of the system's service manager (ServiceManager::current()).
// The handle is closed with the object. Every failing call raises
// ServiceException: "<call> failed for service "<name>" (<system text>)".
class Service
{
public:
    using State = ServiceManager::State;

    // Raises the "OpenService" error when the service cannot be opened.
    explicit Service(const QString& name);
    virtual ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    State queryState();
    // Sends the stop control; the state the service reports at once.
    State stop();
    void start();
    QStringList listActiveDependents();
    QString name() const { return m_name; }

    static QString failure(const QString& call, const QString& name, int error);

private:
    ServiceManager::Handle m_handle = 0;
    QString m_name;
};
