/*
 * Builds its answers from the JSON the test last set, so a change shows in the next request.
 */
#include "UpdateRepositoryStandIn.h"

bool UpdateRepositoryStandIn::answer(const QByteArray& path, const NetTestRequest& request,
                                     NetTestResponse* response)
{
    Q_UNUSED(request)
    if (path == "version.json" && !m_version.isEmpty()) {
        *response = MakerServicesStandIn::json(m_version);
        return true;
    }
    // Unlike the version file, the log is answered even when nothing was set, with an empty
    // "Package" array.
    if (path == "software_update_log.json") {
        *response = MakerServicesStandIn::json({{"Package", m_packages}});
        return true;
    }
    return false;
}

void UpdateRepositoryStandIn::setVersion(const QString& version, const QString& isPush)
{
    // The emptied object makes answer() return false for "version.json".
    if (version.isEmpty()) {
        m_version = QJsonObject();
        return;
    }
    m_version = {{"Version", version}, {"IsPush", isPush}, {"Url", "https://example.invalid/setup.exe"}};
}

QJsonObject UpdateRepositoryStandIn::package(const QString& version, const QString& date, const QString& english,
                                             const QString& chinese)
{
    // Without a Chinese text the English one fills both fields, so neither is missing.
    return {{"Version", version},
            {"Date", date},
            {"DescriptionEn", english},
            {"DescriptionZh", chinese.isEmpty() ? english : chinese},
            {"MajorUpdatesIncluded", false}};
}
