#include "QrStandInService.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QUrlQuery>

#include <functional>

namespace {

// One area's part of the QR service; the stand-in owns it, the service answers.
class QrStandInPart : public StandInService
{
public:
    using Answer = std::function<bool(const QByteArray&, const NetTestRequest&, NetTestResponse*)>;
    explicit QrStandInPart(Answer answer)
        : m_answer(std::move(answer))
    {
    }
    bool answer(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response) override
    {
        return m_answer(path, request, response);
    }

private:
    Answer m_answer;
};

QString qrQueryValue(const NetTestRequest& request, const QString& key)
{
    return QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(key, QUrl::FullyDecoded);
}

QJsonObject qrRefusal(int code, const QString& msg)
{
    return {{"code", code}, {"msg", msg}};
}

NetTestResponse qrText(const QByteArray& body, const QByteArray& type)
{
    NetTestResponse response;
    response.headers.append(qMakePair(QByteArray("Content-Type"), type));
    response.body = body;
    return response;
}

} // namespace

QrStandInService::QrStandInService(MakerServicesStandIn* standIn)
    : m_standIn(standIn)
{
    using Area = MakerServicesStandIn::Area;
    using namespace std::placeholders;
    standIn->addService(Area::Account, new QrStandInPart(std::bind(&QrStandInService::answerAccount, this, _1, _2, _3)));
    standIn->addService(Area::QrPlatform,
                        new QrStandInPart(std::bind(&QrStandInService::answerPlatform, this, _1, _2, _3)));
    standIn->addService(Area::QrLongPoll, new QrStandInPart(std::bind(&QrStandInService::answerPoll, this, _1, _2, _3)));
}

void QrStandInService::queueStatus(int errcode)
{
    m_statusQueue.append(QByteArray("window.wx_errcode=") + QByteArray::number(errcode) + ";");
}

void QrStandInService::queueStatusPage(const QByteArray& body)
{
    m_statusQueue.append(body);
}

void QrStandInService::confirm(int qrUserId, const QString& nickname)
{
    Scan scan;
    scan.qrUserId = qrUserId;
    scan.nickname = nickname;
    scan.code = m_standIn->accounts().newSecret(24);
    m_lastCode = scan.code;
    m_confirmed.insert(m_uuid, scan);
}

QByteArray QrStandInService::qrImage(const QString& uuid)
{
    // A QR-like picture: three finder squares and modules taken from the
    // uuid's hash, so that each uuid has a picture of its own.
    constexpr int modules = 25;
    constexpr int cell = 8;
    constexpr int margin = 4 * cell;
    QImage image(modules * cell + 2 * margin, modules * cell + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QByteArray bits = QCryptographicHash::hash(uuid.toUtf8(), QCryptographicHash::Sha512)
                            + QCryptographicHash::hash(uuid.toUtf8() + "-", QCryptographicHash::Sha512);
    auto inFinder = [](int x, int y) {
        auto near = [](int v, int origin) { return v >= origin && v < origin + 8; };
        return (near(x, 0) && near(y, 0)) || (near(x, modules - 8) && near(y, 0)) || (near(x, 0) && near(y, modules - 8));
    };
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            if (inFinder(x, y))
                continue;
            const int bit = y * modules + x;
            if (bits.at((bit / 8) % bits.size()) & (1 << (bit % 8)))
                painter.fillRect(margin + x * cell, margin + y * cell, cell, cell, Qt::black);
        }
    }
    for (const QPoint& origin : {QPoint(0, 0), QPoint(modules - 7, 0), QPoint(0, modules - 7)}) {
        const QPoint at(margin + origin.x() * cell, margin + origin.y() * cell);
        painter.fillRect(at.x(), at.y(), 7 * cell, 7 * cell, Qt::black);
        painter.fillRect(at.x() + cell, at.y() + cell, 5 * cell, 5 * cell, Qt::white);
        painter.fillRect(at.x() + 2 * cell, at.y() + 2 * cell, 3 * cell, 3 * cell, Qt::black);
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool QrStandInService::answerPlatform(const QByteArray& path, const NetTestRequest&, NetTestResponse* response)
{
    if (path == "connect/qrconnect") {
        ++m_pagesServed;
        m_uuid = m_standIn->accounts().newSecret(16);
        m_stateOfUuid.insert(m_uuid, m_state);
        const QByteArray uuidElement = m_withoutUuid ? QByteArray() : "<uuid>" + m_uuid.toLatin1() + "</uuid>";
        *response = qrText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page><title>Scan to log in</title>"
                           "<img class=\"qrcode\"/>" + uuidElement + "</page>\n",
                           "text/html; charset=UTF-8");
        return true;
    }
    if (path.startsWith("connect/qrcode/")) {
        const QString uuid = QString::fromLatin1(path.mid(int(qstrlen("connect/qrcode/"))));
        if (!m_stateOfUuid.contains(uuid))
            return false;
        *response = qrText(qrImage(uuid), "image/png");
        return true;
    }
    return false;
}

bool QrStandInService::answerPoll(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response)
{
    if (path != "connect/l/qrconnect")
        return false;
    const QString uuid = qrQueryValue(request, QStringLiteral("uuid"));
    QByteArray body;
    if (!m_stateOfUuid.contains(uuid)) {
        body = "window.wx_errcode=402;";
    } else if (!m_statusQueue.isEmpty()) {
        body = m_statusQueue.takeFirst();
    } else if (m_confirmed.contains(uuid)) {
        const Scan scan = m_confirmed.take(uuid);
        m_pendingScan.insert(m_stateOfUuid.value(uuid), scan);
        body = "window.wx_errcode=405;window.wx_code='" + scan.code.toLatin1() + "';";
    } else {
        body = "window.wx_errcode=408;";
    }
    *response = qrText(body, "text/javascript");
    return true;
}

bool QrStandInService::answerAccount(const QByteArray& path, const NetTestRequest& request, NetTestResponse* response)
{
    if (!path.startsWith("v1/vxAuth/"))
        return false;
    if (m_onceReplies.contains(path)) {
        *response = MakerServicesStandIn::json(m_onceReplies.take(path));
        return true;
    }
    if (path == "v1/vxAuth/getAuthUrl/xml") {
        m_state = m_standIn->accounts().newSecret(20);
        const QString page = !m_pageAddress.isEmpty()
                                 ? m_pageAddress
                                 : m_standIn->baseUrl(MakerServicesStandIn::Area::QrPlatform)
                                       + QStringLiteral("connect/qrconnect?appid=kbay&state=") + m_state;
        *response = MakerServicesStandIn::json(
            {{"code", 0}, {"msg", "ok"}, {"data", QJsonObject{{"url", page}, {"state", m_state}}}});
        return true;
    }
    if (path == "v1/vxAuth/getAuthResult") {
        const QString state = qrQueryValue(request, QStringLiteral("state"));
        const QString code = qrQueryValue(request, QStringLiteral("code"));
        if (m_emptyResult) {
            m_emptyResult = false;
            *response = MakerServicesStandIn::json({{"code", 0}, {"msg", "ok"}, {"data", QJsonArray()}});
            return true;
        }
        if (!m_stateOfUuid.values().contains(state)) {
            *response = MakerServicesStandIn::json(qrRefusal(10101, "authorization expired"));
            return true;
        }
        if (!m_pendingScan.contains(state) || m_pendingScan.value(state).code != code) {
            *response = MakerServicesStandIn::json(qrRefusal(10103, "no such code"));
            return true;
        }
        const Scan scan = m_pendingScan.take(state);
        m_scanOfState.insert(state, scan);
        QString name;
        for (const StandInAccount& account : m_standIn->accounts().all()) {
            if (account.qrUserId == scan.qrUserId)
                name = account.name;
        }
        const QJsonObject entry{{"id", scan.qrUserId}, {"username", name}, {"nickname", scan.nickname}};
        *response = MakerServicesStandIn::json({{"code", 0}, {"msg", "ok"}, {"data", QJsonArray{entry}}});
        return true;
    }
    if (path == "v1/vxAuth/login" && request.method == "POST") {
        *response = MakerServicesStandIn::json(loginReply(request));
        return true;
    }
    if (path == "v1/vxAuth/bind" && request.method == "POST") {
        *response = MakerServicesStandIn::json(bindReply(request));
        return true;
    }
    return false;
}

QJsonObject QrStandInService::accountData(const StandInAccount& account, bool withToken)
{
    QJsonArray roles;
    for (int role : account.roles)
        roles.append(role);
    QJsonObject data{{"username", account.name},       {"nickname", account.nickname},
                     {"email", account.email},         {"roleIds", roles},
                     {"isBindVx", account.qrUserId != 0}};
    if (withToken)
        data.insert("token", m_standIn->accounts().issueToken(account.name));
    return data;
}

QJsonObject QrStandInService::loginReply(const NetTestRequest& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString state = body.value("state").toString();
    const int id = body.value("id").toInt();
    if (!m_scanOfState.contains(state) || m_scanOfState.value(state).qrUserId != id || id < 1)
        return qrRefusal(10103, "no scan for this state");
    const Scan scan = m_scanOfState.value(state);
    StandInAccounts& book = m_standIn->accounts();
    for (const StandInAccount& account : book.all()) {
        if (account.qrUserId == id)
            return {{"code", 0}, {"msg", "ok"}, {"data", accountData(account, true)}};
    }
    // A QR identity bound to no account logs in as an account of its own.
    StandInAccount account;
    account.name = QStringLiteral("wx_%1").arg(id);
    account.nickname = scan.nickname;
    account.qrUserId = id;
    book.add(account);
    return {{"code", 0}, {"msg", "ok"}, {"data", accountData(account, true)}};
}

QJsonObject QrStandInService::bindReply(const NetTestRequest& request)
{
    StandInAccounts& book = m_standIn->accounts();
    const QString holder = book.accountOfBearer(request);
    if (holder.isEmpty())
        return qrRefusal(10002, "invalid user");
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString state = body.value("state").toString();
    if (!m_scanOfState.contains(state))
        return qrRefusal(10101, "authorization expired");
    const int identity = m_scanOfState.value(state).qrUserId;
    StandInAccount* target = nullptr;
    if (body.contains("userName")) {
        const QString name = body.value("userName").toString();
        if (name.isEmpty())
            return qrRefusal(10102, "username empty");
        if (body.value("password").toString().isEmpty())
            return qrRefusal(10014, "password empty");
        target = book.find(name);
        if (!target)
            return qrRefusal(10001, "no such user");
        if (target->password != body.value("password").toString())
            return qrRefusal(10003, "wrong password");
        // The QR identity leaves the account it logged in as.
        if (StandInAccount* wechatOnly = book.find(holder); wechatOnly && wechatOnly != target
                                                            && wechatOnly->qrUserId == identity)
            wechatOnly->qrUserId = 0;
    } else {
        target = book.find(holder);
    }
    if (!target)
        return qrRefusal(10002, "invalid user");
    target->qrUserId = identity;
    return {{"code", 0}, {"msg", "ok"}, {"data", accountData(*target, false)}};
}
