/*
 * Keeps the addresses of fields written while a read is pending, so that its answer can skip them.
 */
#include "WritesDuringRead.h"

void WritesDuringRead::readAsked()
{
    m_asked = true;
}

void WritesDuringRead::written(const void* field)
{
    if (m_asked)
        m_written.insert(field);
}

bool WritesDuringRead::takes(const void* field) const
{
    return !m_written.contains(field);
}

void WritesDuringRead::answered()
{
    m_asked = false;
    m_written.clear();
}
