#pragma once

// Shared by the configuration manager and profile tests: where the profiles are
// stored, and JSON fixtures in and out.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QString>

inline QString configLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

// A fixture's JSON object; a fixture that does not parse stops the test program,
// since every case that used it would fail for a reason it does not name.
inline QJsonObject json(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("Fixture does not parse: %s at %d", qPrintable(error.errorString()), error.offset);
    return document.object();
}

inline QByteArray pretty(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}
