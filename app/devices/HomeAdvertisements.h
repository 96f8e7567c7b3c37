#pragma once

#include "DeviceDataInfo.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class ClockTimer;
class HttpServerHandler;

// The home page's advertisement cards from the vendor's advertisement service:
// one asynchronous request per refresh, answered by cardsReady with the cards in
// reply order. A newer refresh or cancel() makes an older reply count for nothing,
// so late replies never add cards to a list that was rebuilt meanwhile.
class HomeAdvertisements : public QObject
{
    Q_OBJECT
public:
    static constexpr int RequestTimeoutMs = 30000;
    static constexpr const char* RequestPath = "v1/ads/openApi/list";

    explicit HomeAdvertisements(QObject* parent = nullptr);
    ~HomeAdvertisements() override;

    // The service's base address (ends in "/"); the driver service of the
    // program's table of service addresses unless this object was given another.
    void setServiceBaseUrl(const QString& baseUrl);
    QString serviceBaseUrl() const;

    static QString terminalType(const QString& edition, const QString& region);
    static QByteArray requestBody(const QString& terminalType);
    // The cards of a successful reply; false (and a log line) when the reply is
    // unusable or holds no item.
    static bool parseReply(const QByteArray& reply, const QString& terminalType, QVector<DeviceDataInfo>* cards);
    // Only https addresses are shown or opened; anything else becomes empty.
    static QString acceptedUrl(const QString& url);

    void request(const QString& terminalType);
    void cancel();
    bool isPending() const;

signals:
    void cardsReady(QVector<DeviceDataInfo> cards);

private:
    void finish(int generation, bool ok, const QByteArray& data);

    QString m_baseUrl;
    QString m_terminalType;
    QPointer<HttpServerHandler> m_http;
    ClockTimer* m_timeout = nullptr;
    int m_generation = 0;
    bool m_pending = false;
};
