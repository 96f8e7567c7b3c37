#include "AccountReply.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <limits>

AccountReply AccountReply::read(const QByteArray& body)
{
    AccountReply reply;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        reply.parseError = error.errorString();
        return reply;
    }
    if (!document.isObject()) {
        reply.parseError = QStringLiteral("the reply is not an object");
        return reply;
    }
    reply.parsed = true;
    reply.object = document.object();
    const QJsonValue code = reply.object.value(QLatin1String("code"));
    reply.hasCode = !code.isUndefined();
    if (code.isDouble()) {
        const double value = code.toDouble();
        if (std::floor(value) == value && value >= std::numeric_limits<int>::min()
            && value <= std::numeric_limits<int>::max()) {
            reply.codeIsNumber = true;
            reply.code = static_cast<int>(value);
        }
    }
    return reply;
}

int AccountReply::codeOr(int missing, int notNumber) const
{
    if (!hasCode)
        return missing;
    return codeIsNumber ? code : notNumber;
}

QString AccountReply::msg() const
{
    return object.value(QLatin1String("msg")).toString();
}

bool AccountReply::smallestRole(const QJsonArray& roles, int* permission)
{
    if (roles.isEmpty())
        return false;
    int smallest = std::numeric_limits<int>::max();
    for (const QJsonValue& role : roles)
        smallest = qMin(smallest, role.toInt(0));
    *permission = smallest;
    return true;
}
