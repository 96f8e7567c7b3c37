#pragma once

// The AI-assistant service as the maker runs it, on the maker's services
// stand-in: the installer query "v1/update/latestAiOffice/<platform>/<arch>"
// answers {"code": 200, "msg": ..., "data": <installer address>}, and the
// installers themselves are served below "files/". The installer address is
// the stand-in's own file unless the test names another.

#include "MakerServicesStandIn.h"

#include <QByteArray>
#include <QString>

class AiServiceStandIn : public StandInService
{
public:
    // Adds itself to the stand-in's AI-assistant area (the stand-in owns it).
    static AiServiceStandIn* addTo(MakerServicesStandIn* standIn);

    bool answer(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response) override;

    // The file below "files/" that the query names (as it stands in the
    // address, escapes included) and its bytes.
    void setInstaller(const QByteArray& escapedName, const QByteArray& bytes);
    // The "data" the query answers instead of the stand-in's own file.
    void setInstallerAddress(const QString& address) { m_address = address; }
    QString installerAddress() const;
    QByteArray installerBytes() const { return m_bytes; }

    // Requests of the query and of the installer files.
    int queries() const { return m_queries; }
    int fileRequests() const { return m_fileRequests; }

private:
    explicit AiServiceStandIn(MakerServicesStandIn* standIn);

    MakerServicesStandIn* m_standIn;
    QByteArray m_name = "ZorviAI%20Setup%201.2.exe";
    QByteArray m_bytes;
    QString m_address;
    int m_queries = 0;
    int m_fileRequests = 0;
};
