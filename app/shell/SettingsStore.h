#pragma once

#include <QHash>
#include <QJsonValue>
#include <QObject>

class QTranslator;

// What the shell needs of the program's settings store: single top-level keys
// read (optionally falling back to the installation's template), written at once,
// and announced by configChanged(key) after every write. The store also owns the
// program's one translator.
class SettingsStore : public QObject
{
    Q_OBJECT
public:
    explicit SettingsStore(QObject* parent = nullptr);
    ~SettingsStore() override;

    virtual QJsonValue getValue(const QString& key, bool fromDefault) = 0;
    virtual void setValue(const QString& key, const QJsonValue& value) = 0;
    // A value the program chose for a key the settings lack (no choice of the
    // user's): stored, and announced, but written with the next write of the
    // store, so that the defaults of the models listed one after the other do not
    // each rewrite the settings. This store writes it at once.
    virtual void storeDefault(const QString& key, const QJsonValue& value) { setValue(key, value); }
    virtual QTranslator* translator() = 0;

    // The program's store over its settings file, prepared with the program's
    // paths (the main window's path map).
    static SettingsStore* create(const QHash<QString, QString>& paths, QObject* parent);

signals:
    void configChanged(const QString& key);
};
