// libsecret and GLib come before any Qt header: GLib's headers use a word that
// Qt's keyword macros take.
#include <libsecret/secret.h>

#include "LinuxCredentialStore.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <atomic>
#include <memory>

namespace {

const char* const SecretServiceName = "org.freedesktop.secrets";
const char* const AccountAttribute = "account";
// Beyond its bound a cancelled call is still waited for this long, so that the
// service can acknowledge the cancellation (a dismissed unlock prompt does).
constexpr int CancelGraceMs = 5000;

// Once per process, however many stores find the service unreachable.
std::atomic_bool unreachableLogged{false};

const SecretSchema* accountSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "com.zorvi.kbay.Account";
        // Only items of this schema match: another program's items with an
        // "account" attribute are never read or removed.
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0].name = AccountAttribute;
        made.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return made;
    }();
    return &schema;
}

// The end of one asynchronous call, shared by the waiter and the call's own
// completion, so that a call given up on can still finish later without harm.
struct Completion
{
    GAsyncResult* result = nullptr;
    ~Completion()
    {
        if (result)
            g_object_unref(result);
    }
};

// One asynchronous libsecret or bus call run to its end on a main context of its
// own, the way libsecret's blocking calls run. Qt's event sources wait meanwhile,
// as under any blocking call. The call is cancelled when it outlasts its bound and
// given up on when it does not even acknowledge the cancellation.
class BoundedCall
{
public:
    explicit BoundedCall(int timeoutMs)
        : m_context(g_main_context_new())
        , m_cancellable(g_cancellable_new())
        , m_completion(std::make_shared<Completion>())
    {
        g_main_context_push_thread_default(m_context);
        m_bound = g_timeout_source_new(guint(timeoutMs));
        g_source_set_callback(m_bound, &BoundedCall::cancel, this, nullptr);
        g_source_attach(m_bound, m_context);
        m_grace = g_timeout_source_new(guint(timeoutMs + CancelGraceMs));
        g_source_set_callback(m_grace, &BoundedCall::abandon, this, nullptr);
        g_source_attach(m_grace, m_context);
    }
    ~BoundedCall()
    {
        g_source_destroy(m_bound);
        g_source_unref(m_bound);
        g_source_destroy(m_grace);
        g_source_unref(m_grace);
        g_object_unref(m_cancellable);
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }
    BoundedCall(const BoundedCall&) = delete;
    BoundedCall& operator=(const BoundedCall&) = delete;

    GCancellable* cancellable() const { return m_cancellable; }
    // The completion callback and its data for the asynchronous call.
    static void finished(GObject*, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<std::shared_ptr<Completion>> completion(static_cast<std::shared_ptr<Completion>*>(data));
        (*completion)->result = G_ASYNC_RESULT(g_object_ref(result));
    }
    gpointer finishedData() const { return new std::shared_ptr<Completion>(m_completion); }

    // The call's result once it finished; null when it was given up on.
    GAsyncResult* wait()
    {
        while (!m_completion->result && !m_abandoned)
            g_main_context_iteration(m_context, TRUE);
        return m_completion->result;
    }
    // The bound ran out (the call then ends cancelled or is given up on).
    bool timedOut() const { return m_timedOut; }

private:
    static gboolean cancel(gpointer self)
    {
        auto* call = static_cast<BoundedCall*>(self);
        call->m_timedOut = true;
        g_cancellable_cancel(call->m_cancellable);
        return G_SOURCE_REMOVE;
    }
    static gboolean abandon(gpointer self)
    {
        static_cast<BoundedCall*>(self)->m_abandoned = true;
        return G_SOURCE_REMOVE;
    }

    GMainContext* m_context;
    GCancellable* m_cancellable;
    std::shared_ptr<Completion> m_completion;
    GSource* m_bound = nullptr;
    GSource* m_grace = nullptr;
    bool m_timedOut = false;
    bool m_abandoned = false;
};

// Whether GLib would find a session bus without starting one: the address in the
// environment, or the per-user bus socket in the runtime folder. Without either,
// GLib would try to launch a bus of its own for the X11 display.
bool sessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    struct stat info {};
    const QByteArray socketPath = QFile::encodeName(QDir(runtime).filePath(QStringLiteral("bus")));
    return ::stat(socketPath.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

QString messageOf(GError* error)
{
    return error ? QString::fromUtf8(error->message) : QString();
}

// One method of the bus itself, answered within the bound; null on failure, with
// the reason in `why`.
GVariant* askBus(GDBusConnection* bus, const char* method, GVariant* arguments, const GVariantType* replyType,
                 int timeoutMs, QString* why)
{
    BoundedCall call(timeoutMs);
    g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                           arguments, replyType, G_DBUS_CALL_FLAGS_NONE, timeoutMs, call.cancellable(),
                           &BoundedCall::finished, call.finishedData());
    GAsyncResult* result = call.wait();
    if (!result) {
        *why = QStringLiteral("the session bus did not answer %1").arg(QString::fromLatin1(method));
        return nullptr;
    }
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(bus, result, &error);
    if (!reply)
        *why = QStringLiteral("the session bus refused %1: %2").arg(QString::fromLatin1(method), messageOf(error));
    g_clear_error(&error);
    return reply;
}

} // namespace

LinuxCredentialStore::LinuxCredentialStore(int callTimeoutMs, int probeTimeoutMs)
    : m_callTimeoutMs(callTimeoutMs)
    , m_probeTimeoutMs(probeTimeoutMs)
{
}

bool LinuxCredentialStore::available() const
{
    return reachable();
}

bool LinuxCredentialStore::reachable() const
{
    if (m_state != State::Unknown)
        return m_state == State::Reachable;
    if (!sessionBusConfigured()) {
        giveUp(QStringLiteral("no session bus (DBUS_SESSION_BUS_ADDRESS is unset)"));
        return false;
    }

    GDBusConnection* bus = nullptr;
    {
        BoundedCall call(m_probeTimeoutMs);
        g_bus_get(G_BUS_TYPE_SESSION, call.cancellable(), &BoundedCall::finished, call.finishedData());
        GError* error = nullptr;
        if (GAsyncResult* result = call.wait())
            bus = g_bus_get_finish(result, &error);
        if (!bus) {
            giveUp(QStringLiteral("the session bus cannot be reached: %1")
                       .arg(error ? messageOf(error) : QStringLiteral("no answer")));
            g_clear_error(&error);
            return false;
        }
    }
    // GLib ends a program whose session bus goes away; without its bus only the
    // remembered password is lost, so the program keeps running.
    g_dbus_connection_set_exit_on_close(bus, FALSE);

    QString why;
    bool running = false;
    if (GVariant* reply = askBus(bus, "NameHasOwner", g_variant_new("(s)", SecretServiceName), G_VARIANT_TYPE("(b)"),
                                 m_probeTimeoutMs, &why)) {
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        running = owned;
    }
    // Not running: the bus may start it (a keyring installed but not started with
    // the session). Asked first, so that a bus that cannot start it is never left
    // waiting for an activation.
    bool startable = false;
    if (!running && why.isEmpty()) {
        if (GVariant* reply = askBus(bus, "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), m_probeTimeoutMs,
                                     &why)) {
            GVariantIter* names = nullptr;
            g_variant_get(reply, "(as)", &names);
            const gchar* name = nullptr;
            while (!startable && g_variant_iter_loop(names, "&s", &name))
                startable = g_strcmp0(name, SecretServiceName) == 0;
            g_variant_iter_free(names);
            g_variant_unref(reply);
        }
        if (startable) {
            if (GVariant* reply = askBus(bus, "StartServiceByName", g_variant_new("(su)", SecretServiceName, 0u),
                                         G_VARIANT_TYPE("(u)"), m_callTimeoutMs, &why)) {
                g_variant_unref(reply);
                running = true;
            }
        } else if (why.isEmpty()) {
            why = QStringLiteral("no secret service (%1) on the session bus").arg(QString::fromLatin1(SecretServiceName));
        }
    }
    g_object_unref(bus);

    if (!running) {
        giveUp(why);
        return false;
    }
    m_state = State::Reachable;
    return true;
}

void LinuxCredentialStore::giveUp(const QString& why) const
{
    m_state = State::Unreachable;
    if (!unreachableLogged.exchange(true))
        qWarning().noquote() << QStringLiteral("credential store: %1; account passwords are not remembered").arg(why);
}

QString LinuxCredentialStore::read(const QString& account) const
{
    if (!reachable() || account.contains(QChar(0)))
        return QString();
    const QByteArray name = account.toUtf8();
    BoundedCall call(m_callTimeoutMs);
    secret_password_lookup(accountSchema(), call.cancellable(), &BoundedCall::finished, call.finishedData(),
                           AccountAttribute, name.constData(), nullptr);
    GAsyncResult* result = call.wait();
    if (!result || call.timedOut()) {
        giveUp(QStringLiteral("the secret service did not answer a lookup"));
        return QString();
    }
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_finish(result, &error);
    if (error)
        qWarning().noquote() << "credential store: the remembered password cannot be read:" << messageOf(error);
    g_clear_error(&error);
    const QString value = secret ? QString::fromUtf8(secret) : QString();
    // Clears the service's copy of the secret before freeing it.
    secret_password_free(secret);
    return value;
}

bool LinuxCredentialStore::write(const QString& account, const QString& secret)
{
    if (!reachable())
        return false;
    // The service keeps text up to the first NUL: such a secret would come back cut.
    if (account.contains(QChar(0)) || secret.contains(QChar(0))) {
        qWarning() << "credential store: an account name or password holding a NUL character is not kept";
        return false;
    }
    const QByteArray name = account.toUtf8();
    const QByteArray label = QStringLiteral("K BAY password of the account %1").arg(account).toUtf8();
    QByteArray text = secret.toUtf8();
    BoundedCall call(m_callTimeoutMs);
    secret_password_store(accountSchema(), SECRET_COLLECTION_DEFAULT, label.constData(), text.constData(),
                          call.cancellable(), &BoundedCall::finished, call.finishedData(), AccountAttribute,
                          name.constData(), nullptr);
    // libsecret took its own copy.
    text.fill('\0');
    GAsyncResult* result = call.wait();
    if (!result || call.timedOut()) {
        giveUp(QStringLiteral("the secret service did not answer a store"));
        return false;
    }
    GError* error = nullptr;
    const bool stored = secret_password_store_finish(result, &error);
    if (!stored)
        qWarning().noquote() << "credential store: the password was not kept:"
                             << (error ? messageOf(error) : QStringLiteral("refused"));
    g_clear_error(&error);
    return stored;
}

bool LinuxCredentialStore::remove(const QString& account)
{
    if (!reachable() || account.contains(QChar(0)))
        return false;
    const QByteArray name = account.toUtf8();
    BoundedCall call(m_callTimeoutMs);
    secret_password_clear(accountSchema(), call.cancellable(), &BoundedCall::finished, call.finishedData(),
                          AccountAttribute, name.constData(), nullptr);
    GAsyncResult* result = call.wait();
    if (!result || call.timedOut()) {
        giveUp(QStringLiteral("the secret service did not answer a removal"));
        return false;
    }
    GError* error = nullptr;
    // False without an error: there was no entry, which is no failure.
    secret_password_clear_finish(result, &error);
    const bool removed = !error;
    if (error)
        qWarning().noquote() << "credential store: the remembered password was not removed:" << messageOf(error);
    g_clear_error(&error);
    return removed;
}

// The maker SystemCredentialStore finds in this module (libZorviSecretStore.so).
extern "C" __attribute__((visibility("default"))) CredentialStore* zorviMakeSecretCredentialStore()
{
    return new LinuxCredentialStore;
}
