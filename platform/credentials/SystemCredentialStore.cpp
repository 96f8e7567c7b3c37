/*
 * Forwards each credential call to a store made by a separately loaded module. Every call goes
 * through loaded(), which tries the module once and keeps the outcome, so without a store each
 * call answers false or an empty string.
 */
#include "SystemCredentialStore.h"

#include "PluginLibrary.h"

#include <QDebug>

namespace {
// The module stays mapped for the process's life, as GLib's own threads and
// types, once started, run its libraries' code.
PluginLibrary* secretModule()
{
    // Only the pointer is static, so the object is not destroyed at exit; all stores share it.
    static PluginLibrary* module = new PluginLibrary;
    return module;
}
} // namespace

SystemCredentialStore::SystemCredentialStore() = default;

// Destroying m_store runs the module's code, so the module must still be mapped here.
SystemCredentialStore::~SystemCredentialStore() = default;

CredentialStore* SystemCredentialStore::loaded() const
{
    if (m_tried)
        return m_store.get();
    // Set before the attempt, so a failed load is neither repeated nor logged again.
    m_tried = true;
    QString error;
    using Maker = CredentialStore* (*)();
    // The cast checks nothing: the exported maker must have exactly this signature.
    const auto make = reinterpret_cast<Maker>(
        secretModule()->loadBesidePlatform(QString::fromLatin1(ModuleFile), MakerSymbol, &error));
    m_store.reset(make ? make() : nullptr);
    if (!m_store)
        qWarning("Secret service store not loaded: %s", qPrintable(error));
    return m_store.get();
}

bool SystemCredentialStore::available() const
{
    CredentialStore* store = loaded();
    return store && store->available();
}

QString SystemCredentialStore::read(const QString& account) const
{
    CredentialStore* store = loaded();
    return store ? store->read(account) : QString();
}

bool SystemCredentialStore::write(const QString& account, const QString& secret)
{
    CredentialStore* store = loaded();
    return store && store->write(account, secret);
}

bool SystemCredentialStore::remove(const QString& account)
{
    CredentialStore* store = loaded();
    return store && store->remove(account);
}
