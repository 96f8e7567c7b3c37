#pragma once

#include <QString>

// The desktop's protected store of secrets, one entry per account name: the
// remembered password of the account service lives here and never in a file.
// GUI thread only.
class CredentialStore
{
public:
    virtual ~CredentialStore();

    // Whether the store can be reached at all; without it nothing is remembered.
    virtual bool available() const = 0;
    // The secret kept for the account, empty when there is none (or no store).
    virtual QString read(const QString& account) const = 0;
    // Keeps the secret for the account, replacing an earlier one; false when the
    // store could not keep it.
    virtual bool write(const QString& account, const QString& secret) = 0;
    // Forgets the account's secret; true also when there was none.
    virtual bool remove(const QString& account) = 0;
};
