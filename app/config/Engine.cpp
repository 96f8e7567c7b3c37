/*
 * Reads a whole file in one call and gives it back parsed, as JSON or XML, with no state kept
 * between calls.
 */
#include "Engine.h"

#include <QFile>
#include <QJsonParseError>

Engine::Engine(QObject* parent)
    : QObject(parent)
{
}

QJsonDocument Engine::readJsonFile(const QString& path, QJsonParseError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonDocument();
    const QByteArray bytes = file.readAll();
    file.close();
    return QJsonDocument::fromJson(bytes, error);
}

QDomDocument Engine::readXmlFile(const QString& path, QString* errorMessage)
{
    QDomDocument document;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return document;
    int line = 0;
    int column = 0;
    // errorMessage is filled only here, so a file that cannot be opened leaves it untouched; line
    // and column are dropped.
    if (!document.setContent(&file, false, errorMessage, &line, &column))
        return QDomDocument();
    return document;
}
