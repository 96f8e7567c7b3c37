#pragma once

#include <QByteArray>
#include <QList>

// Which commands a simulated device refuses: a rule names the first bytes of
// the reports it covers (report id, header...), how many of them pass first and
// how many are then refused. Used under the device's pump lock.
class SimRefusalScript
{
public:
    static constexpr int Forever = -1;

    // Refuses reports that start with `start`: after `skip` matches pass, the
    // next `times` matches are refused (Forever: all of them).
    void refuse(const QByteArray& start, int skip = 0, int times = Forever);
    void clear();
    // Counts the report against every rule; true when one refuses it.
    bool refuses(const QByteArray& report);

private:
    struct Rule
    {
        QByteArray start;
        int skip = 0;
        int times = Forever;
        int matched = 0;
    };
    QList<Rule> m_rules;
};
