#pragma once

#include "CredentialStore.h"

#include <memory>

class PluginLibrary;

// The desktop's secret service as the program's credential store: the store
// over libsecret (LinuxCredentialStore), whose library and GLib's object and
// I/O libraries live in a module of their own (libZorviSecretStore.so, beside
// this layer), loaded at the first call, so that a start which asks nothing of
// the store (no remembered login yet) never maps them. Without the module the
// store is unavailable (nothing is remembered, nothing kept) and the log says
// once why it was not loaded. GUI thread only, as every store.
class SystemCredentialStore : public CredentialStore
{
public:
    static constexpr const char* ModuleFile = "libZorviSecretStore.so";
    // The module's exported maker of its store, owned by the caller.
    static constexpr const char* MakerSymbol = "zorviMakeSecretCredentialStore";

    SystemCredentialStore();
    ~SystemCredentialStore() override;

    bool available() const override;
    QString read(const QString& account) const override;
    bool write(const QString& account, const QString& secret) override;
    bool remove(const QString& account) override;

    // The module's store once a call has loaded it; null before, or without it.
    CredentialStore* loadedStore() const { return m_store.get(); }

private:
    CredentialStore* loaded() const;

    mutable bool m_tried = false;
    mutable std::unique_ptr<CredentialStore> m_store;
};
