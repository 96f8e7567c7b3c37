#pragma once

#include "MakerServicesStandIn.h"

#include <QJsonArray>
#include <QJsonObject>

// The update service's software repository as the stand-in plays it: the
// version file "version.json" and the release log "software_update_log.json"
// ({"Package": [...]}, newest first) that the test sets; every other file is
// unknown (404).
class UpdateRepositoryStandIn : public StandInService
{
public:
    bool answer(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response) override;

    // "Version" and "IsPush" as texts, as the repository writes them; an empty
    // version takes the file away.
    void setVersion(const QString& version, const QString& isPush = QStringLiteral("1"));
    void setPackages(const QJsonArray& packages) { m_packages = packages; }
    // A release with its notes in English and Chinese, one item per line.
    static QJsonObject package(const QString& version, const QString& date, const QString& english,
                               const QString& chinese = QString());

private:
    QJsonObject m_version;
    QJsonArray m_packages;
};
