#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QList>
#include <QMap>

// The vocabulary of one device: command id (1001, 2004, 6013 ...) to the header
// bytes that open the command's report, usually the report id, the prefix byte
// and the command byte. An id that is absent means the device does not support
// the command. Storing an id that is already present replaces its header.
class ZORVIDEVICE_EXPORT CommandTable
{
public:
    void insert(quint16 id, const QByteArray& header);
    void clear();

    bool contains(quint16 id) const;
    // The header of an id; empty when the device lacks the command.
    QByteArray header(quint16 id) const;
    int size() const;
    bool isEmpty() const;
    QList<quint16> ids() const;

    bool operator==(const CommandTable& other) const { return m_rows == other.m_rows; }
    bool operator!=(const CommandTable& other) const { return m_rows != other.m_rows; }

private:
    QMap<quint16, QByteArray> m_rows;
};
