/*
 * Answers the installer query with an address and then serves the file behind it, so a client can
 * follow both steps. The name, bytes and address are read at each request, so a test may change
 * them between requests.
 */
#include "AiServiceStandIn.h"

namespace {
// Big enough that the download reports progress more than once.
constexpr int installerSize = 512 * 1024;
}

AiServiceStandIn::AiServiceStandIn(MakerServicesStandIn* standIn)
    : m_standIn(standIn)
{
    // The two letters count towards the size: 2 + 524286 gives exactly 524288 bytes.
    m_bytes = QByteArray("MZ") + QByteArray(installerSize - 2, 'z');
}

AiServiceStandIn* AiServiceStandIn::addTo(MakerServicesStandIn* standIn)
{
    auto* service = new AiServiceStandIn(standIn);
    standIn->addService(MakerServicesStandIn::Area::AiAssistant, service);
    return service;
}

void AiServiceStandIn::setInstaller(const QByteArray& escapedName, const QByteArray& bytes)
{
    m_name = escapedName;
    m_bytes = bytes;
}

QString AiServiceStandIn::installerAddress() const
{
    // A set address changes only the query's answer; the file below "files/" is still served.
    if (!m_address.isEmpty())
        return m_address;
    // No slash is added here, so the base URL must end in one.
    return m_standIn->baseUrl(MakerServicesStandIn::Area::AiAssistant) + QStringLiteral("files/")
        + QString::fromLatin1(m_name);
}

bool AiServiceStandIn::answer(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response)
{
    Q_UNUSED(request)
    if (path.startsWith("v1/update/latestAiOffice/")) {
        ++m_queries;
        *response = MakerServicesStandIn::json(
            {{"code", 200}, {"msg", "success"}, {"data", installerAddress()}});
        return true;
    }
    if (path.startsWith("files/")) {
        // Counted before the name is compared, so a request for a wrong name counts too.
        ++m_fileRequests;
        // The file as the address names it, escapes and all.
        if (path.mid(6) != m_name)
            return false;
        response->headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
        response->body = m_bytes;
        response->chunks = 4;
        return true;
    }
    return false;
}
