#pragma once

#include "CredentialStore.h"

#include <QMap>

// The tests' credential store: entries in memory, readable by the test; it can
// play a desktop without a secret service.
class FakeCredentialStore : public CredentialStore
{
public:
    bool available() const override { return m_available; }
    QString read(const QString& account) const override;
    bool write(const QString& account, const QString& secret) override;
    bool remove(const QString& account) override;

    // Without a service nothing is read or kept.
    void setAvailable(bool available) { m_available = available; }
    const QMap<QString, QString>& entries() const { return m_entries; }
    int writes() const { return m_writes; }

private:
    bool m_available = true;
    QMap<QString, QString> m_entries;
    int m_writes = 0;
};
