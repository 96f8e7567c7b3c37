#include "HomeAdvertisements.h"

#include "AppConstants.h"
#include "ClockTimer.h"
#include "HttpServerHandler.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace {
const QString LogPrefix = QStringLiteral("[ERROR] DeviceListManager::getHomeAdInfo(): ");

void logTerminal(const QString& terminalType)
{
    qDebug().noquote() << "terminal_type: " + terminalType;
}

struct Material
{
    QString imageUrl;
    QString jumpUrl;
    int sort = 0;
};
} // namespace

HomeAdvertisements::HomeAdvertisements(QObject* parent)
    : QObject(parent)
{
}

HomeAdvertisements::~HomeAdvertisements()
{
    cancel();
}

void HomeAdvertisements::setServiceBaseUrl(const QString& baseUrl)
{
    m_baseUrl = baseUrl;
}

QString HomeAdvertisements::serviceBaseUrl() const
{
    return m_baseUrl.isEmpty() ? AppConstants::serviceUrl(AppConstants::Service::Driver) : m_baseUrl;
}

QString HomeAdvertisements::terminalType(const QString& edition, const QString& region)
{
    if (edition == QLatin1String("General")) {
        if (region == QLatin1String("0"))
            return QStringLiteral("china_omblu");
        if (region == QLatin1String("1"))
            return QStringLiteral("global_omblu");
        return QString();
    }
    if (edition == QLatin1String("Game"))
        return QStringLiteral("china_game");
    if (edition == QLatin1String("Office"))
        return QStringLiteral("china_office");
    if (edition == QLatin1String("Cybercafe"))
        return QStringLiteral("china_cybercafe");
    return QString();
}

QByteArray HomeAdvertisements::requestBody(const QString& terminalType)
{
    QJsonObject body;
    body.insert(QStringLiteral("type"), QStringLiteral("home_product_list"));
    body.insert(QStringLiteral("terminalType"), terminalType);
    return QJsonDocument(body).toJson(QJsonDocument::Indented);
}

QString HomeAdvertisements::acceptedUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty())
        return url;
    return QString();
}

bool HomeAdvertisements::parseReply(const QByteArray& reply, const QString& terminalType,
                                    QVector<DeviceDataInfo>* cards)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qDebug().noquote() << LogPrefix + (error.error != QJsonParseError::NoError ? error.errorString()
                                                                                   : QStringLiteral("not an object"));
        logTerminal(terminalType);
        return false;
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("code")).toInt(-1) != 0) {
        qDebug().noquote() << LogPrefix + QStringLiteral("Invalid code, ") + root.value(QStringLiteral("msg")).toString();
        logTerminal(terminalType);
        return false;
    }
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (!data.isArray() || data.toArray().isEmpty()) {
        qDebug().noquote() << "[NOTICE] DeviceListManager::getHomeAdInfo(): \"Data\" array is empty, no need to display ad.";
        logTerminal(terminalType);
        return false;
    }
    for (const QJsonValue& value : data.toArray()) {
        const QJsonObject item = value.toObject();
        QVector<Material> materials;
        for (const QJsonValue& m : item.value(QStringLiteral("materials")).toArray()) {
            const QJsonObject o = m.toObject();
            materials.append({acceptedUrl(o.value(QStringLiteral("imageUrl")).toString()),
                              acceptedUrl(o.value(QStringLiteral("jumpUrl")).toString()),
                              o.value(QStringLiteral("sort")).toInt()});
        }
        std::stable_sort(materials.begin(), materials.end(),
                         [](const Material& a, const Material& b) { return a.sort < b.sort; });
        DeviceDataInfo card;
        card.deviceType = DeviceDataInfo::AdvertisementCardType;
        card.deviceName = item.value(QStringLiteral("title")).toString();
        card.subTitle = item.value(QStringLiteral("subtitle")).toString();
        card.imageSource = acceptedUrl(item.value(QStringLiteral("iconLightUrl")).toString());
        card.imageSourceDark = acceptedUrl(item.value(QStringLiteral("iconDarkUrl")).toString());
        for (const Material& material : qAsConst(materials)) {
            card.imageUrls << material.imageUrl;
            card.jumpUrls << material.jumpUrl;
        }
        cards->append(card);
    }
    return true;
}

void HomeAdvertisements::request(const QString& terminalType)
{
    cancel();
    // The driver service is reached over https only; another base sends nothing.
    const QUrl base(serviceBaseUrl());
    if (base.scheme() != QLatin1String("https") || base.host().isEmpty()) {
        qWarning().noquote() << LogPrefix + QStringLiteral("the service base is not https, nothing is asked");
        return;
    }
    const int generation = ++m_generation;
    m_terminalType = terminalType;
    m_pending = true;
    m_http = new HttpServerHandler(this);
    connect(m_http.data(), &HttpServerHandler::httpRequestFinished, this,
            [this, generation](bool ok, const QByteArray& data) { finish(generation, ok, data); });
    if (!m_timeout) {
        m_timeout = new ClockTimer(this);
        m_timeout->setSingleShot(true);
    }
    m_timeout->disconnect(this);
    connect(m_timeout, &ClockTimer::timeout, this,
            [this, generation] { finish(generation, false, QByteArrayLiteral("time-out")); });
    m_timeout->start(RequestTimeoutMs);
    m_http->post(serviceBaseUrl() + QLatin1String(RequestPath), requestBody(terminalType));
}

void HomeAdvertisements::cancel()
{
    ++m_generation;
    m_pending = false;
    if (m_timeout)
        m_timeout->stop();
    if (m_http) {
        m_http->disconnect(this);
        m_http->deleteLater();
        m_http = nullptr;
    }
}

bool HomeAdvertisements::isPending() const
{
    return m_pending;
}

void HomeAdvertisements::finish(int generation, bool ok, const QByteArray& data)
{
    if (generation != m_generation)
        return;
    const QString terminalType = m_terminalType;
    cancel();
    if (!ok) {
        qDebug().noquote() << LogPrefix + QString::fromUtf8(data);
        logTerminal(terminalType);
        return;
    }
    QVector<DeviceDataInfo> cards;
    if (parseReply(data, terminalType, &cards))
        emit cardsReady(cards);
}
