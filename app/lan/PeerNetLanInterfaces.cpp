// LAN node discovery: the local interfaces it sends on (which count as virtual
// adapters, which addresses are usable), the socket it binds and the groups it
// joins, and which of a node's addresses lies on a local subnet.
#include "PeerNetLan.h"

#include <QNetworkInterface>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// IPv4 addresses mapped into IPv6 are accepted too; for other IPv6 addresses it returns false.
bool ipv4Of(const QHostAddress& address, quint32* value)
{
    bool ok = false;
    *value = address.toIPv4Address(&ok);
    return ok;
}

// The membership on the socket itself, for an interface Qt could not join on.
bool addMembership(QUdpSocket& socket, const QHostAddress& group, const QHostAddress& interfaceAddress)
{
    const qintptr descriptor = socket.socketDescriptor();
    // The descriptor is -1 until the socket is bound, so this works only after a successful bind.
    if (descriptor < 0)
        return false;
    ip_mreq request{};
    request.imr_multiaddr.s_addr = htonl(group.toIPv4Address());
    request.imr_interface.s_addr = htonl(interfaceAddress.toIPv4Address());
    return ::setsockopt(int(descriptor), IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof(request)) == 0;
}

} // namespace

bool PeerNetLan::isVirtualInterface(const QNetworkInterface& networkInterface)
{
    return isVirtualInterface(networkInterface.humanReadableName(), networkInterface.hardwareAddress());
}

bool PeerNetLan::isVirtualInterface(const QString& humanReadableName, const QString& hardwareAddress)
{
    // These are matched as parts of the lower-cased name, so new entries must be lower case.
    // "VMware Network Adapter VMnet8" matches through "vmware".
    static const char* const names[] = {"vmware", "virtualbox", "virtual", "vbox", "host-only",
                                        "hyper-v", "wsl", "pseudo", "tunnel", "loopback"};
    const QString name = humanReadableName.toLower();
    for (const char* part : names) {
        if (name.contains(QLatin1String(part)))
            return true;
    }
    static const char* const vendors[] = {"00:05:69", "00:0C:29", "00:50:56", "00:1C:14",
                                          "08:00:27", "0A:00:27", "00:03:FF", "00:15:5D"};
    // The address is brought to the form of the vendor list, upper case with colons:
    // "00-50-56-c0-00-08" becomes "00:50:56:C0:00:08" and matches the prefix "00:50:56". An empty
    // address matches none.
    const QString mac = hardwareAddress.toUpper().replace(QLatin1Char('-'), QLatin1Char(':'));
    for (const char* vendor : vendors) {
        if (mac.startsWith(QLatin1String(vendor)))
            return true;
    }
    return false;
}

namespace {

const char* const virtualMacAddresses[] = {"00:50:56:C0:00:01", "00:50:56:C0:00:08", "0A:00:27:00:00:1D",
                                           "0A:00:27:00:00:18"};

} // namespace

bool PeerNetLan::isVirtualMacAddress(const QString& macAddress)
{
    // This is an exact comparison of whole addresses. Unlike isVirtualInterface(), it changes
    // neither case nor separators, so the caller has to pass upper case with colons.
    for (const char* mac : virtualMacAddresses) {
        if (macAddress == QLatin1String(mac))
            return true;
    }
    return false;
}

QList<LanAddressEntry> PeerNetLan::collectAddressEntries()
{
    QList<LanAddressEntry> entries;
    for (const QNetworkInterface& networkInterface : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = networkInterface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || !flags.testFlag(QNetworkInterface::CanMulticast) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // Virtual interfaces are marked, not left out: their addresses are still announced in
        // ipList, while sending, joining and the subnet check skip them.
        const bool isVirtual = isVirtualInterface(networkInterface);
        // An interface with two usable IPv4 addresses gives two entries with the same interface
        // index.
        for (const QNetworkAddressEntry& addressEntry : networkInterface.addressEntries()) {
            quint32 value = 0;
            if (!ipv4Of(addressEntry.ip(), &value) || value == 0)
                continue;
            const QHostAddress address(value);
            // Link-local addresses, which a machine gives itself when it gets no other, are not
            // used.
            if (address.toString().startsWith(QLatin1String("169.254")))
                continue;
            LanAddressEntry entry;
            entry.address = address;
            entry.netmask = addressEntry.netmask();
            // Not every interface has a broadcast address; sendToEntries() checks for a null one.
            entry.broadcast = addressEntry.broadcast();
            entry.subnet = QHostAddress(value & addressEntry.netmask().toIPv4Address());
            entry.isVirtual = isVirtual;
            entry.displayName = networkInterface.humanReadableName();
            entry.interfaceName = networkInterface.name();
            entry.interfaceIndex = networkInterface.index();
            entries.append(entry);
        }
    }
    // The built-in collection thus never returns an empty list. sendOnlineHere() recognises this
    // single entry by its address and then sends nothing.
    if (entries.isEmpty()) {
        LanAddressEntry fallback;
        fallback.address = QHostAddress(QHostAddress::LocalHost);
        fallback.netmask = QHostAddress(QStringLiteral("255.255.255.255"));
        fallback.broadcast = fallback.netmask;
        fallback.subnet = fallback.netmask;
        fallback.displayName = QStringLiteral("LocalHost");
        entries.append(fallback);
    }
    return entries;
}

QString PeerNetLan::localLanIp()
{
    QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const char* mac : virtualMacAddresses) {
        for (int i = 0; i < interfaces.size(); ++i) {
            if (interfaces.at(i).hardwareAddress() == QLatin1String(mac)) {
                interfaces.removeAt(i);
                // At most one interface is removed for each listed address. The loop ends here
                // because removeAt() shifts the interfaces after it.
                break;
            }
        }
    }
    const quint32 linkLocalFirst = QHostAddress(QStringLiteral("169.254.1.0")).toIPv4Address();
    const quint32 linkLocalLast = QHostAddress(QStringLiteral("169.254.254.255")).toIPv4Address();
    for (const QNetworkInterface& networkInterface : qAsConst(interfaces)) {
        const QNetworkInterface::InterfaceFlags flags = networkInterface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& addressEntry : networkInterface.addressEntries()) {
            quint32 value = 0;
            if (addressEntry.ip().isLoopback() || !ipv4Of(addressEntry.ip(), &value))
                continue;
            // The first usable address in the system's interface order wins. Both bounds of the
            // excluded range are inclusive, and they compare correctly because toIPv4Address()
            // gives host-order numbers.
            if (value < linkLocalFirst || value > linkLocalLast)
                return QHostAddress(value).toString();
        }
    }
    return QHostAddress(QHostAddress::AnyIPv4).toString();
}

void PeerNetLan::refreshAddressEntries()
{
    // A collection function in the settings replaces the system's interfaces altogether, and its
    // entries are used as they come.
    addressEntries = lanSettings->addressEntryCollection ? lanSettings->addressEntryCollection()
                                                         : collectAddressEntries();
}

bool PeerNetLan::refreshUdpSocket()
{
    // Replacing the socket releases the old one and its group memberships, so each refresh joins
    // again for the current entries. A read in progress holds its own reference, and the old
    // socket lives until that read ends.
    udpSocket = QSharedPointer<QUdpSocket>::create();
    connect(udpSocket.data(), &QUdpSocket::readyRead, this, &PeerNetLan::onUdpSocketReadyRead, Qt::DirectConnection);
    // Sharing the address lets several copies of the program on one computer bind the same port.
    // If binding fails during a check step, the step goes on and a later refresh tries again.
    if (!udpSocket->bind(QHostAddress(QHostAddress::AnyIPv4), lanSettings->multicastPort,
                         QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        qWarning().noquote() << "PeerNetLan: cannot bind UDP port" << lanSettings->multicastPort << ":"
                             << udpSocket->errorString();
        return false;
    }
    // A TTL of 1 keeps the multicast datagrams from being passed on by routers. Loopback lets
    // copies on the same computer hear each other.
    udpSocket->setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
    udpSocket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    const QHostAddress& group = lanSettings->multicastGroup;
    int joined = 0;
    for (const LanAddressEntry& entry : qAsConst(addressEntries)) {
        quint32 value = 0;
        // These are the conditions for a group write in sendToEntries() as well; the two should
        // stay in step, so that the node listens where it sends.
        if (entry.isVirtual || !ipv4Of(entry.address, &value) || entry.address == QHostAddress(QHostAddress::LocalHost)
            || entry.interfaceIndex <= 0)
            continue;
        const QNetworkInterface networkInterface = QNetworkInterface::interfaceFromIndex(entry.interfaceIndex);
        if (!networkInterface.isValid())
            continue;
        // The system call is tried only when Qt's join fails. One joined interface is enough for
        // success.
        if (udpSocket->joinMulticastGroup(group, networkInterface) || addMembership(*udpSocket, group, entry.address))
            ++joined;
    }
    if (joined > 0)
        return true;
    // When no single interface could be joined, the system chooses one, first through Qt and then
    // through the socket with the address 0.0.0.0.
    if (udpSocket->joinMulticastGroup(group))
        return true;
    return addMembership(*udpSocket, group, QHostAddress(QHostAddress::AnyIPv4));
}

QHostAddress PeerNetLan::reachableAddressFor(const QList<QHostAddress>& addresses) const
{
    for (const QHostAddress& address : addresses) {
        quint32 value = 0;
        if (!ipv4Of(address, &value))
            continue;
        // The local host address is accepted without a subnet check, as no collected subnet
        // contains it.
        if (address == QHostAddress(QHostAddress::LocalHost))
            return address;
        for (const LanAddressEntry& entry : addressEntries) {
            if (!entry.isVirtual && (value & entry.netmask.toIPv4Address()) == entry.subnet.toIPv4Address())
                return address;
        }
    }
    return QHostAddress();
}

bool PeerNetLan::setMulticastInterface(const QHostAddress& address)
{
    const qintptr descriptor = udpSocket ? udpSocket->socketDescriptor() : -1;
    if (descriptor < 0)
        return false;
    in_addr outgoing{};
    outgoing.s_addr = htonl(address.toIPv4Address());
    // The choice stays on the socket until the next call, so a group write must directly follow
    // the call meant for it.
    return ::setsockopt(int(descriptor), IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof(outgoing)) == 0;
}
