#include "CommandTable.h"

void CommandTable::insert(quint16 id, const QByteArray& header)
{
    m_rows.insert(id, header);
}

void CommandTable::clear()
{
    m_rows.clear();
}

bool CommandTable::contains(quint16 id) const
{
    return m_rows.contains(id);
}

QByteArray CommandTable::header(quint16 id) const
{
    return m_rows.value(id);
}

int CommandTable::size() const
{
    return m_rows.size();
}

bool CommandTable::isEmpty() const
{
    return m_rows.isEmpty();
}

QList<quint16> CommandTable::ids() const
{
    return m_rows.keys();
}
