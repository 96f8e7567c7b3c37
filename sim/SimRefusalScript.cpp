/*
 * Counts each report against the stored rules and tells whether one of them refuses it.
 */
#include "SimRefusalScript.h"

void SimRefusalScript::refuse(const QByteArray& start, int skip, int times)
{
    m_rules.append(Rule{start, skip, times, 0});
}

void SimRefusalScript::clear()
{
    m_rules.clear();
}

bool SimRefusalScript::refuses(const QByteArray& report)
{
    bool refused = false;
    for (Rule& rule : m_rules) {
        if (!report.startsWith(rule.start))
            continue;
        // Counting goes on after a refusal, so overlapping rules all advance. With skip 1 and
        // times 2, matches 1 and 2 (from 0) are refused.
        const int match = rule.matched++;
        if (match >= rule.skip && (rule.times == Forever || match < rule.skip + rule.times))
            refused = true;
    }
    return refused;
}
