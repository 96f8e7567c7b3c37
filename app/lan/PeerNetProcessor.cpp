/*
 * Turns the slots of a derived class into named actions and serves packages by calling them.
 * availableSlots builds a table from the meta-object, mapping each usable slot name to a callback.
 * onPackageReceived looks up the package's target action there, records the connection for the
 * current thread, and runs the callback, which fills the arguments, invokes the slot and sends its
 * output as the reply. Two steps must come before the first package: availableSlots, because the
 * lookup does not build the table, and setCallbackThreads, because a package on an unknown thread
 * is turned away.
 */
#include "PeerNetProcessor.h"

#include "PeerNetConnect.h"
#include "PeerNetPackage.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QMetaType>
#include <QThread>

#include <mutex>

namespace {

// The slots every Qt object has; they never become actions.
const QSet<QString>& excludedSlotNames()
{
    static const QSet<QString> names{QStringLiteral("deleteLater"), QStringLiteral("_q_reregisterTimers")};
    return names;
}

std::once_flag variantMapNameRegistered;

// Joins type and name into the form the slot table compares, such as "QByteArray:received".
QString key(const QByteArray& type, const QByteArray& name)
{
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(type), QString::fromLatin1(name));
}

// Returns false so that a check can write its failure and leave in one statement.
bool fail(QVariantMap& send, const QString& message)
{
    send.insert(QStringLiteral("succeed"), false);
    send.insert(QStringLiteral("message"), message);
    return false;
}

} // namespace

PeerNetProcessor::PeerNetProcessor(const bool& queuedInvocation, QObject* parent)
    : QObject(parent)
    , queuedInvocation_(queuedInvocation)
{
    // Queued slots take maps by the name the meta-object records.
    std::call_once(variantMapNameRegistered, [] { qRegisterMetaType<QVariantMap>("QVariantMap"); });
}

PeerNetProcessor::~PeerNetProcessor() = default;

QSet<QString> PeerNetProcessor::availableSlots()
{
    // An empty set stands for "not built yet", so a class without usable slots is scanned again at
    // each call.
    if (slotNames.isEmpty())
        buildSlotTable();
    return slotNames;
}

void PeerNetProcessor::buildSlotTable()
{
    // metaObject is virtual and gives the derived class only once its constructor has started, so
    // the PeerNetProcessor constructor could not build this table.
    const QMetaObject* const meta = metaObject();
    // Counting from 0 takes in the inherited methods, QObject's own slots among them, which is why
    // some names are excluded below.
    for (int index = 0; index < meta->methodCount(); ++index) {
        const QMetaMethod method = meta->method(index);
        if (method.methodType() != QMetaMethod::Slot)
            continue;
        const QString name = QString::fromLatin1(method.name());
        // deleteLater has no parameters and would pass the signature check, so a package naming it
        // would delete the processor.
        if (excludedSlotNames().contains(name))
            continue;
        // Overloads share a name, and a slot with default arguments is listed once for each
        // shorter form. The first usable one is kept; one that was rejected is not in the table
        // and does not block a later one.
        if (slotCallbacks.contains(name)) {
            qDebug() << "PeerNetProcessor::availableSlots: same name slot:" << name;
            continue;
        }
        SlotSignature signature;
        signature.method = method;
        const QList<QByteArray> types = method.parameterTypes();
        const QList<QByteArray> names = method.parameterNames();
        bool usable = true;
        bool contiguous = true;
        for (int position = 0; position < qMin(4, types.size()) && usable; ++position) {
            if (names.value(position).isEmpty()) {
                // Accepted, bound to nothing: the argument list ends here.
                contiguous = false;
                continue;
            }
            // The meta-object stores normalized types: a parameter written as const QVariantMap&
            // appears as QVariantMap, while a non-const reference keeps its &. That is how inputs
            // and outputs are told apart here.
            const QString parameter = key(types.at(position), names.at(position));
            bool bound = true;
            if (position == 0 && parameter == QLatin1String("QByteArray:received"))
                signature.received = Binding::Bytes;
            else if (position == 0 && parameter == QLatin1String("QVariantMap:received"))
                signature.received = Binding::Map;
            else if (position == 0 && parameter == QLatin1String("QFileInfo:received"))
                signature.received = Binding::File;
            else if (position == 1 && parameter == QLatin1String("QByteArray&:send"))
                signature.send = Binding::Bytes;
            else if (position == 1 && parameter == QLatin1String("QVariantMap&:send"))
                signature.send = Binding::Map;
            else if (position == 1 && parameter == QLatin1String("QFileInfo&:send"))
                signature.send = Binding::File;
            else if (position == 2 && parameter == QLatin1String("QVariantMap:receivedAppend"))
                signature.receivedAppend = true;
            else if (position == 3 && parameter == QLatin1String("QVariantMap&:sendAppend"))
                signature.sendAppend = true;
            else
                bound = false;
            // One unmatched parameter rejects the whole slot. A known key in the wrong place
            // counts as unmatched, such as "QVariantMap&:send" in first position.
            if (!bound) {
                qDebug().noquote() << "PeerNetProcessor::availableSlots: Unknow argument:" << parameter;
                usable = false;
                break;
            }
            // A slot taking (const QVariantMap& received, QVariantMap& send) ends with both
            // bindings set to Map and a count of 2.
            if (contiguous)
                signature.argumentCount = position + 1;
        }
        if (!usable)
            continue;
        // The signature is captured by value because the local one ends with this pass of the
        // loop.
        slotCallbacks.insert(name, [this, signature](const ConnectPointer& connect, const PackagePointer& package) {
            invokeSlot(signature, connect, package);
        });
        slotNames.insert(name);
    }
}

QVariantMap PeerNetProcessor::payloadMap(const QByteArray& payload)
{
    // A payload of exactly 64 MiB is still parsed.
    if (payload.size() > mapPayloadMaximumBytes) {
        qWarning() << "PeerNetProcessor::onPackageReceived: a payload of" << payload.size()
                   << "bytes is too large for a map; the slot gets an empty map";
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    // Malformed JSON and a top-level array also give an empty map, so a slot cannot tell them from
    // an empty object and should check for the keys it needs.
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

void PeerNetProcessor::invokeSlot(const SlotSignature& signature, const ConnectPointer& connect,
    const PackagePointer& package)
{
    // New holders for every call.
    QByteArray receivedBytes;
    QVariantMap receivedMap;
    QFileInfo receivedFile;
    QByteArray sendBytes;
    QVariantMap sendMap;
    QFileInfo sendFile;
    QVariantMap receivedAppend;
    QVariantMap sendAppend;
    // A QGenericArgument holds only a type name and a pointer, so the holders above must stay in
    // scope until invoke has returned.
    QGenericArgument arguments[4];
    switch (signature.received) {
    case Binding::Bytes:
        receivedBytes = package->payloadData;
        arguments[0] = QGenericArgument("const QByteArray &", &receivedBytes);
        break;
    case Binding::Map:
        receivedMap = payloadMap(package->payloadData);
        arguments[0] = QGenericArgument("const QVariantMap &", &receivedMap);
        break;
    case Binding::File:
        receivedFile = QFileInfo(package->localFilePath);
        arguments[0] = QGenericArgument("const QFileInfo &", &receivedFile);
        break;
    case Binding::None:
        break;
    }
    switch (signature.send) {
    case Binding::Bytes:
        arguments[1] = QGenericArgument("QByteArray &", &sendBytes);
        break;
    case Binding::Map:
        arguments[1] = QGenericArgument("QVariantMap &", &sendMap);
        break;
    case Binding::File:
        arguments[1] = QGenericArgument("QFileInfo &", &sendFile);
        break;
    case Binding::None:
        break;
    }
    if (signature.receivedAppend) {
        receivedAppend = package->appendData();
        arguments[2] = QGenericArgument("const QVariantMap &", &receivedAppend);
    }
    if (signature.sendAppend)
        arguments[3] = QGenericArgument("QVariantMap &", &sendAppend);
    // invoke counts arguments up to the first one without a type name, so blank entries mark the
    // end of the list.
    for (int position = signature.argumentCount; position < 4; ++position)
        arguments[position] = QGenericArgument();

    const Qt::ConnectionType type = queuedInvocation_ ? Qt::QueuedConnection : Qt::DirectConnection;
    if (!signature.method.invoke(this, type, arguments[0], arguments[1], arguments[2], arguments[3]))
        qWarning().noquote() << "PeerNetProcessor::availableSlots: invokeMethod slot error:"
                             << QString::fromLatin1(signature.method.name());
    // A slot without a send parameter leads to no reply, not even an empty one.
    if (signature.send != Binding::None)
        sendReply(signature, connect, package, sendBytes, sendMap, sendFile, sendAppend);
}

void PeerNetProcessor::sendReply(const SlotSignature& signature, const ConnectPointer& connect,
    const PackagePointer& package, const QByteArray& bytes, const QVariantMap& map, const QFileInfo& file,
    const QVariantMap& sendAppend)
{
    // The QPointer becomes null when the connection object is deleted, which can happen while the
    // slot is running.
    if (!connect) {
        qWarning() << "PeerNetProcessor::availableSlots: connect is null";
        return;
    }
    const qint32 randomFlag = package->randomFlag;
    if (randomFlag == 0) {
        qWarning() << "PeerNetProcessor::availableSlots: when the randomFlag is 0, the reply is not allowed";
        return;
    }
    // The reply calls return a number, and 0 is taken to mean that the reply was not accepted.
    bool accepted = false;
    switch (signature.send) {
    case Binding::Bytes:
        accepted = connect->replyPayloadData(randomFlag, bytes, sendAppend) != 0;
        break;
    case Binding::Map:
        accepted = connect->replyVariantMapData(randomFlag, map, sendAppend) != 0;
        break;
    case Binding::File:
        // A slot that leaves its file output untouched ends here, since a default QFileInfo is not
        // a file. The requester then gets no reply from this call.
        if (!file.isFile()) {
            qWarning().noquote() << "PeerNetProcessor::availableSlots: current fileinfo is not file:"
                                 << file.filePath();
            return;
        }
        accepted = connect->replyFile(randomFlag, file, sendAppend) != 0;
        break;
    case Binding::None:
        return;
    }
    if (!accepted)
        qWarning() << "PeerNetProcessor::availableSlots: replyPayloadData error";
}

bool PeerNetProcessor::onPackageReceived(const ConnectPointer& connect, const PackagePointer& package)
{
    // find leaves the map's structure alone. operator[] would insert an entry for an unknown
    // thread while other threads are reading the map.
    const auto entry = threadConnects.find(QThread::currentThread());
    if (entry == threadConnects.end()) {
        qWarning() << "PeerNetProcessor::onPackageReceived: expectation thread:" << QThread::currentThread();
        return false;
    }
    // Set before the slot runs so that currentThreadConnect works inside it. Both exits below
    // clear it again, so the thread does not keep an old connection between packages.
    entry->second = connect;
    const QString action = package->targetActionFlag();
    const auto callback = slotCallbacks.constFind(action);
    if (callback == slotCallbacks.constEnd()) {
        qWarning().noquote() << "PeerNetProcessor::onPackageReceived: expectation targetActionFlag:" << action;
        entry->second.clear();
        return false;
    }
    (*callback)(connect, package);
    entry->second.clear();
    return true;
}

PeerNetProcessor::ConnectPointer PeerNetProcessor::currentThreadConnect() const
{
    const auto entry = threadConnects.find(QThread::currentThread());
    if (entry == threadConnects.end()) {
        qWarning() << "PeerNetProcessor::currentThreadConnect: expectation thread:" << QThread::currentThread();
        return {};
    }
    return entry->second;
}

void PeerNetProcessor::setCallbackThreads(const QSet<QThread*>& threads)
{
    // emplace leaves an existing entry as it is, so naming a thread twice does no harm.
    for (QThread* thread : threads)
        threadConnects.emplace(thread, ConnectPointer());
}

bool PeerNetProcessor::requireKeys(const QStringList& keys, const QVariantMap& received, QVariantMap& send)
{
    // The first key that fails ends the check, so send names that one key even if several are
    // missing. The next two checks work the same way.
    for (const QString& name : keys) {
        if (!received.contains(name))
            return fail(send, QStringLiteral("error: %1 not contains").arg(name));
    }
    return true;
}

bool PeerNetProcessor::requireNonZero(const QStringList& keys, const QVariantMap& received, QVariantMap& send)
{
    for (const QString& name : keys) {
        // Text that is not a number converts to 0 and fails: "abc" is refused, "12" passes.
        if (!received.contains(name) || received.value(name).toLongLong() == 0)
            return fail(send, QStringLiteral("error: %1 is 0").arg(name));
    }
    return true;
}

bool PeerNetProcessor::requireNonEmpty(const QStringList& keys, const QVariantMap& received, QVariantMap& send)
{
    for (const QString& name : keys) {
        // The test is on the value's text, so the number 0 passes as "0", while a nested map has
        // no text form and counts as empty.
        if (!received.contains(name) || received.value(name).toString().isEmpty())
            return fail(send, QStringLiteral("error: %1 is empty").arg(name));
    }
    return true;
}

bool PeerNetProcessor::requireOneOf(const QString& name, const QVariantList& expected, const QVariantMap& received,
    QVariantMap& send)
{
    if (!requireKeys({name}, received, send))
        return false;
    const QVariant value = received.value(name);
    // A key can be present with a JSON null, which the check for keys lets through.
    if (value.isNull())
        return fail(send, QStringLiteral("error: %1 is null").arg(name));
    QStringList texts;
    for (const QVariant& candidate : expected) {
        if (value == candidate)
            return true;
        texts.append(candidate.toString());
    }
    // texts holds the whole expected list by now, since a match would have returned earlier;
    // candidates a and b end the message with "a/b". With an empty list no value can pass.
    return fail(send, QStringLiteral("error: %1 not match, expected: ").arg(name) + texts.join(QLatin1Char('/')));
}
