/*
 * Answers from a map keyed by the exact scheme text and counts misses too.
 */
#include "FakeUrlSchemeHandlers.h"

QString FakeUrlSchemeHandlers::openCommand(const QString& scheme) const
{
    ++m_lookups;
    return m_commands.value(scheme);
}

void FakeUrlSchemeHandlers::setOpenCommand(const QString& scheme, const QString& command)
{
    m_commands.insert(scheme, command);
}
