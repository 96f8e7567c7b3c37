/*
 * Moves the by-value message into the exception, avoiding a second copy.
 */
#include "RegistryException.h"

RegistryException::RegistryException(QString message)
    : m_message(std::move(message))
{
}
