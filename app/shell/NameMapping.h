#pragma once

#include <QMap>
#include <QObject>

// Turns a model name as the device layer reports it into the name shown to the
// user: marketed names through a small table (only for the global market, flag
// "1") and the Chinese words for the edition and variant codes.
class NameMapping : public QObject
{
    Q_OBJECT
public:
    explicit NameMapping(const QString& flag, QObject* parent = nullptr);

    QString getDisplayName(const QString& name) const;

private:
    QMap<QString, QString> m_table;
    QString m_flag;
};
