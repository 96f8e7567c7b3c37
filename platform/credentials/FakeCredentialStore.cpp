/*
 * Serves secrets from a map while available; switching availability off hides the entries without
 * erasing them.
 */
#include "FakeCredentialStore.h"

QString FakeCredentialStore::read(const QString& account) const
{
    return m_available ? m_entries.value(account) : QString();
}

bool FakeCredentialStore::write(const QString& account, const QString& secret)
{
    if (!m_available)
        return false;
    // Counts overwrites too, but not refused writes.
    ++m_writes;
    m_entries.insert(account, secret);
    return true;
}

bool FakeCredentialStore::remove(const QString& account)
{
    if (!m_available)
        return false;
    m_entries.remove(account);
    return true;
}
