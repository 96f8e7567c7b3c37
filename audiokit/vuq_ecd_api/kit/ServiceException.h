#pragma once

#include <QString>

// What the service restart raises: one message naming the call, the service
// and the system's text. Thrown and caught by value; never leaves an export.
class ServiceException
{
public:
    explicit ServiceException(QString message)
        : m_message(std::move(message))
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
