/*
 * Compares program paths in one normalised form and turns a window title into the executable names
 * to look for. Nothing is stored between calls and no file is touched: paths are compared purely
 * as text.
 */
#include "GameAppMatching.h"

namespace {
QString comparable(const QString& text)
{
    // " C:\Games\A.exe " and "c:/games/a.exe" give the same text, but "c:/games//a.exe" keeps its
    // double slash and so differs.
    QString out = text.trimmed().toLower();
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}
} // namespace

bool GameAppMatching::fuzzyComparePaths(const QString& first, const QString& second)
{
    return comparable(first) == comparable(second);
}

QStringList GameAppMatching::titleCandidates(const QString& title)
{
    const QString t = title.trimmed();
    if (t == QLatin1String("VALORANT") || t.contains(QStringLiteral("无畏契约")))
        return {QStringLiteral("VALORANT-Win64-Shipping"), QStringLiteral("aclos-launcher"),
                QStringLiteral("launcher"), QStringLiteral("无畏契约登录器")};
    if (t.contains(QStringLiteral("诛仙世界")) || t == QLatin1String("ZhuxianClient"))
        return {QStringLiteral("ZhuxianClient-Win64-Shipping"), QStringLiteral("ZXSJGame"),
                QStringLiteral("ZXSJLauncher")};
    if (t.contains(QStringLiteral("逆水寒")))
        return {QStringLiteral("GacRunnerNG"), QStringLiteral("LootHoarder")};
    if (t.contains(QLatin1String("League of Legends")) || t.contains(QStringLiteral("英雄联盟")))
        return {QStringLiteral("League of Legends"), QStringLiteral("LeagueClientUx"), QStringLiteral("英雄联盟")};
    if (t.contains(QStringLiteral("星穹铁道")) || t.contains(QLatin1String("Honkai: Star Rail")))
        return {QStringLiteral("StarRail"), QStringLiteral("崩坏：星穹铁道"), QStringLiteral("星穹铁道")};
    // An empty title gives a list with one empty string, not an empty list.
    return {t};
}
