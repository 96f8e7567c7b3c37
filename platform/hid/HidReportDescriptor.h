#pragma once

#include "ZorviHidGlobal.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One top-level collection of a HID interface: its usage, the report ids of
// the input, output and feature reports declared inside it and the byte length
// of the longest report of each kind, the report id byte included (as the
// system's HID class counts it, also for an interface that numbers no
// reports); 0 for a kind the collection has none of. An interface that numbers
// no reports lists id 0.
struct HidTopLevelCollection
{
    quint16 usagePage = 0;
    quint16 usage = 0;
    QList<quint8> inputReportIds;
    QList<quint8> outputReportIds;
    QList<quint8> featureReportIds;
    int inputReportLength = 0;
    int outputReportLength = 0;
    int featureReportLength = 0;
};

// The part of a HID report descriptor that tells which top-level collection
// owns which report: the kernel hands all reports of an interface to one hidraw
// node, and this is how they are told apart again. The bytes come from the
// device, so every length in them is checked and a descriptor that runs past
// its end, nests without bound or leaves a collection open is refused.
class ZORVIHID_EXPORT HidReportDescriptor
{
public:
    // The largest descriptor the kernel accepts from a device.
    static constexpr int MaxSize = 4096;
    static constexpr int MaxNesting = 32;
    static constexpr int MaxGlobalStack = 16;
    // The longest report the kernel hands over.
    static constexpr int MaxReportBytes = 16384;

    static HidReportDescriptor parse(const QByteArray& bytes);

    bool isValid() const { return m_valid; }
    // Why parse() refused the bytes; empty for a valid descriptor.
    QString errorText() const { return m_error; }
    const QList<HidTopLevelCollection>& collections() const { return m_collections; }
    // Whether byte 0 of every report is its report id.
    bool usesReportIds() const { return m_usesReportIds; }
    // Index of the collection whose input reports carry the id; -1 for none.
    int inputOwner(quint8 reportId) const;

private:
    bool m_valid = false;
    bool m_usesReportIds = false;
    QString m_error;
    QList<HidTopLevelCollection> m_collections;
};
