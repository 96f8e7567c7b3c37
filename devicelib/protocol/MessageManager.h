#pragma once

#include "CommandTable.h"
#include "ZorviDeviceGlobal.h"

#include <QMutex>
#include <QObject>
#include <QString>

// Builds the command table of one device from its connection type, model name,
// device type and chip. Never instantiated: it holds the one process-wide working
// table and the build. Builds run on several threads (the GUI thread opening a
// device, pairing and upgrade threads creating protocol objects of their own), so
// each build holds one process-wide mutex from clearing the working table to
// copying it out.
class ZORVIDEVICE_EXPORT MessageManager : public QObject
{
    Q_OBJECT
public:
    // The report id R and the low byte P of `prefix` fill the placeholders of the
    // headers. Model names and connection types compare exactly.
    static CommandTable buildCommandTable(const QString& connectType, const QString& deviceName,
                                          int deviceType, int prefix, quint8 reportId,
                                          int chipType);

private:
    explicit MessageManager(QObject* parent = nullptr);

    static CommandTable s_table;
    static QMutex s_buildMutex;
};
