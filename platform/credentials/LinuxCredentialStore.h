#pragma once

#include "CredentialStore.h"

// The credential store over the desktop's secret service (GNOME Keyring, KWallet
// or any other owner of org.freedesktop.secrets on the session bus), reached with
// libsecret. Each account is one item of the default collection under the
// program's own schema "com.zorvi.kbay.Account", its attribute "account" holding
// the account name and its label naming the program and the account.
//
// Every call blocks the GUI thread, but never for long when nobody answers: the
// store first asks the bus whether the service runs (or can be started by the bus)
// and gives up at once when it does not, and every later call is cancelled after
// a bound. A store found unreachable stays so for its lifetime; the program says so
// once in its log and keeps the password nowhere, never in a file of its own.
class LinuxCredentialStore : public CredentialStore
{
public:
    // How long the bus may take to connect and to say whether the service runs.
    static constexpr int DefaultProbeTimeoutMs = 5000;
    // How long one call may take: long enough for the service to be started and
    // for the user to answer the keyring's unlock prompt, short enough not to
    // leave the window frozen by a service that never answers.
    static constexpr int DefaultCallTimeoutMs = 30000;

    explicit LinuxCredentialStore(int callTimeoutMs = DefaultCallTimeoutMs,
                                  int probeTimeoutMs = DefaultProbeTimeoutMs);

    bool available() const override;
    QString read(const QString& account) const override;
    bool write(const QString& account, const QString& secret) override;
    bool remove(const QString& account) override;

private:
    enum class State { Unknown, Reachable, Unreachable };

    // Asks the bus once, on first use.
    bool reachable() const;
    // The service stopped answering (or never did): nothing more is asked of it.
    void giveUp(const QString& why) const;

    int m_callTimeoutMs;
    int m_probeTimeoutMs;
    mutable State m_state = State::Unknown;
};
