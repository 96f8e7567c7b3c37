#include "Service.h"

#include "ServiceException.h"

Service::Service(const QString& name)
    : m_name(name)
{
    int error = 0;
    m_handle = ServiceManager::current().open(name, &error);
    if (!m_handle)
        throw ServiceException(failure(QStringLiteral("OpenService"), name, error));
}

Service::~Service()
{
    ServiceManager::current().close(m_handle);
}

QString Service::failure(const QString& call, const QString& name, int error)
{
    return call + QStringLiteral(" failed for service \"") + name + QStringLiteral("\" (")
        + ServiceManager::errorText(error) + QLatin1Char(')');
}

Service::State Service::queryState()
{
    State state = State::Stopped;
    int error = 0;
    if (!ServiceManager::current().queryState(m_handle, &state, &error))
        throw ServiceException(failure(QStringLiteral("QueryServiceStatusEx"), m_name, error));
    return state;
}

Service::State Service::stop()
{
    State state = State::Stopped;
    int error = 0;
    if (!ServiceManager::current().stop(m_handle, &state, &error))
        throw ServiceException(failure(QStringLiteral("ControlService"), m_name, error));
    return state;
}

void Service::start()
{
    int error = 0;
    if (!ServiceManager::current().start(m_handle, &error))
        throw ServiceException(failure(QStringLiteral("StartService"), m_name, error));
}

QStringList Service::listActiveDependents()
{
    QStringList names;
    int error = 0;
    if (!ServiceManager::current().activeDependents(m_handle, &names, &error))
        throw ServiceException(failure(QStringLiteral("EnumDependentServices"), m_name, error));
    return names;
}
