#pragma once

#include <QDomDocument>
#include <QJsonDocument>
#include <QObject>
#include <QString>

class QJsonParseError;

// Home of the file readers that the whole program uses for JSON and XML files:
// built-in device profiles, the key-code table, settings and profile files and
// downloaded manifests.
class Engine : public QObject
{
    Q_OBJECT

public:
    explicit Engine(QObject* parent = nullptr);

    // A null document when the file cannot be opened (error untouched) or does
    // not parse (error filled).
    static QJsonDocument readJsonFile(const QString& path, QJsonParseError* error = nullptr);
    // An empty document when the file cannot be opened or parsed.
    static QDomDocument readXmlFile(const QString& path, QString* errorMessage = nullptr);
};
