#include "SmpCborWalker.h"

#include <QCborStreamReader>
#include <QDebug>

bool SmpCborWalker::walk(QCborStreamReader& reader)
{
    const bool ok = walkLevel(reader, 0, QString(), false);
    if (!ok || reader.lastError() != QCborError::NoError) {
        qDebug().noquote() << "Failed to parse CBOR message: " << reader.lastError().toString();
        return false;
    }
    return true;
}

bool SmpCborWalker::readText(QCborStreamReader& reader, QString* text)
{
    text->clear();
    auto chunk = reader.readString();
    while (chunk.status == QCborStreamReader::Ok) {
        text->append(chunk.data);
        chunk = reader.readString();
    }
    return chunk.status == QCborStreamReader::EndOfString;
}

bool SmpCborWalker::readBytes(QCborStreamReader& reader, QByteArray* bytes)
{
    bytes->clear();
    auto chunk = reader.readByteArray();
    while (chunk.status == QCborStreamReader::Ok) {
        bytes->append(chunk.data);
        chunk = reader.readByteArray();
    }
    return chunk.status == QCborStreamReader::EndOfString;
}

bool SmpCborWalker::walkLevel(QCborStreamReader& reader, int depth, const QString& key, bool inMap)
{
    QString pendingKey;
    bool keyPending = false;
    while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
        if (inMap && !keyPending) {
            keyPending = true;
            if (reader.isString()) {
                if (!readText(reader, &pendingKey)) {
                    qDebug() << "Error decoding string";
                    return false;
                }
            } else {
                pendingKey.clear();
                if (!reader.next())
                    return false;
            }
            continue;
        }
        const QString itemKey = inMap ? pendingKey : QString();
        keyPending = false;
        if (reader.isMap() || reader.isArray()) {
            const bool isMap = reader.isMap();
            const QString under = inMap ? itemKey : key;
            if (depth + 1 > MaxDepth) {
                qDebug() << "CBOR message nested deeper than" << MaxDepth << "levels";
                return false;
            }
            if (!reader.enterContainer())
                return false;
            if (container)
                container(depth + 1, under, isMap, true);
            if (!walkLevel(reader, depth + 1, under, isMap))
                return false;
            if (reader.lastError() != QCborError::NoError || !reader.leaveContainer())
                return false;
            if (container)
                container(depth + 1, under, isMap, false);
            continue;
        }
        QCborValue item;
        if (reader.isUnsignedInteger()) {
            item = QCborValue(qint64(quint64(reader.toUnsignedInteger())));
            reader.next();
        } else if (reader.isNegativeInteger()) {
            item = QCborValue(-1 - qint64(quint64(reader.toNegativeInteger())));
            reader.next();
        } else if (reader.isString()) {
            QString text;
            if (!readText(reader, &text)) {
                qDebug() << "Error decoding string";
                return false;
            }
            item = QCborValue(text);
        } else if (reader.isByteArray()) {
            QByteArray bytes;
            if (!readBytes(reader, &bytes))
                return false;
            item = QCborValue(bytes);
        } else if (reader.isBool()) {
            item = QCborValue(reader.toBool());
            reader.next();
        } else if (reader.isSimpleType()) {
            item = QCborValue(reader.toSimpleType());
            reader.next();
        } else if (!reader.next()) {
            return false;
        }
        if (value && !item.isUndefined())
            value(depth, key, itemKey, item);
    }
    return reader.lastError() == QCborError::NoError;
}
