/*
 * Walks a report descriptor item by item and gathers, per top-level collection, the report ids it
 * declares and the bits of each report. Global items set a running state and the first usage waits
 * for the next main item. A collection opened at depth 0 starts a new entry; input, output and
 * feature items inside it add to the last entry. Byte lengths are worked out after the walk. A
 * refused item ends it with an error and no collections.
 */
#include "HidReportDescriptor.h"

#include <QMap>

#include <algorithm>

#include <vector>

namespace {

// Item types and tags of the short items, as the HID class defines them.
enum ItemType { MainItem = 0, GlobalItem = 1, LocalItem = 2, ReservedItem = 3 };
enum MainTag { InputTag = 0x8, OutputTag = 0x9, CollectionTag = 0xA, FeatureTag = 0xB,
               EndCollectionTag = 0xC };
enum GlobalTag { UsagePageTag = 0x0, ReportSizeTag = 0x7, ReportIdTag = 0x8, ReportCountTag = 0x9, PushTag = 0xA,
                 PopTag = 0xB };
enum LocalTag { UsageTag = 0x0 };
constexpr unsigned char LongItemPrefix = 0xFE;
constexpr int LongItemHeader = 3;

// Values that stay in force until set again, so one report size can serve many main items. Push
// and Pop save and restore the set as a whole.
struct GlobalState
{
    quint32 usagePage = 0;
    quint32 reportId = 0;
    quint32 reportSize = 0;
    quint32 reportCount = 0;
};

// The bits of each report of one collection, by kind (the main tag) and id.
using ReportBits = QMap<int, qint64>;

int reportKey(int tag, quint8 id)
{
    // The kind sits above the id byte: input report 5 has key 0x805, output report 5 has 0x905.
    return tag << 8 | id;
}

int longestReport(const ReportBits& bits, int tag)
{
    // -1 tells a kind without reports (result 0) from one whose reports hold no bits (result 1,
    // the id byte alone). Bits round up to whole bytes: 12 bits give (12 + 7) / 8 = 2, and 3 with
    // the id byte.
    qint64 longest = -1;
    for (auto it = bits.constBegin(); it != bits.constEnd(); ++it) {
        if ((it.key() >> 8) == tag)
            longest = std::max(longest, (it.value() + 7) / 8);
    }
    // The id byte comes first, also where the interface numbers no reports.
    return longest < 0 ? 0 : int(longest) + 1;
}

// A report made of several fields meets its id once per main item; the list keeps the order of
// first appearance.
void addOnce(QList<quint8>& ids, quint8 id)
{
    if (!ids.contains(id))
        ids.append(id);
}

} // namespace

int HidReportDescriptor::inputOwner(quint8 reportId) const
{
    for (int i = 0; i < m_collections.size(); ++i) {
        if (m_collections.at(i).inputReportIds.contains(reportId))
            return i;
    }
    return -1;
}

HidReportDescriptor HidReportDescriptor::parse(const QByteArray& bytes)
{
    HidReportDescriptor result;
    // Drops what was gathered so far, so a refused descriptor does not show half of its
    // collections.
    auto fail = [&result](const QString& why) {
        result.m_valid = false;
        result.m_error = why;
        result.m_collections.clear();
        result.m_usesReportIds = false;
        return result;
    };
    if (bytes.isEmpty())
        return fail(QStringLiteral("empty report descriptor"));
    if (bytes.size() > MaxSize)
        return fail(QStringLiteral("report descriptor of %1 bytes, more than %2")
                        .arg(bytes.size())
                        .arg(MaxSize));

    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int size = bytes.size();
    GlobalState global;
    std::vector<GlobalState> stack;
    bool haveUsage = false;
    quint32 firstUsage = 0;
    int firstUsageSize = 0;
    int depth = 0;
    // Runs parallel to result.m_collections: both grow together when a top-level collection opens,
    // and the lengths are read back by the same index.
    std::vector<ReportBits> bits;

    int at = 0;
    while (at < size) {
        const unsigned char prefix = data[at];
        if (prefix == LongItemPrefix) {
            if (at + LongItemHeader > size)
                return fail(QStringLiteral("long item cut off at byte %1").arg(at));
            const int length = data[at + 1];
            if (at + LongItemHeader + length > size)
                return fail(QStringLiteral("long item at byte %1 runs past the end").arg(at));
            at += LongItemHeader + length;
            continue;
        }
        const int sizeCode = prefix & 0x3;
        const int length = sizeCode == 3 ? 4 : sizeCode;
        const int type = (prefix >> 2) & 0x3;
        const int tag = prefix >> 4;
        if (at + 1 + length > size)
            return fail(QStringLiteral("item 0x%1 at byte %2 runs past the end")
                            .arg(prefix, 2, 16, QLatin1Char('0'))
                            .arg(at));
        quint32 value = 0;
        // The lowest byte comes first: 0x34 0x12 gives 0x1234, and an item without data gives 0.
        for (int i = length - 1; i >= 0; --i)
            value = (value << 8) | data[at + 1 + i];
        // Already past the item when the switch runs, so messages there subtract 1 + length to
        // name its first byte.
        at += 1 + length;

        switch (type) {
        case MainItem:
            if (tag == CollectionTag) {
                if (depth == 0) {
                    HidTopLevelCollection collection;
                    // A four-byte usage brings its own page in the upper half: 0x000C0001 gives
                    // page 0x0C and usage 1, whatever the global page says.
                    const bool extended = haveUsage && firstUsageSize == 4;
                    collection.usagePage = quint16(extended ? firstUsage >> 16 : global.usagePage);
                    collection.usage = quint16(haveUsage ? firstUsage & 0xFFFF : 0);
                    result.m_collections.append(collection);
                    bits.emplace_back();
                }
                // Inner collections only change the depth; their reports count for the top-level
                // collection around them.
                if (++depth > MaxNesting)
                    return fail(QStringLiteral("collections nested deeper than %1").arg(MaxNesting));
            } else if (tag == EndCollectionTag) {
                if (depth == 0)
                    return fail(QStringLiteral("end of a collection that was never opened, byte %1")
                                    .arg(at - 1 - length));
                --depth;
            } else if (tag == InputTag || tag == OutputTag || tag == FeatureTag) {
                // A report outside every collection belongs to none.
                if (depth > 0) {
                    HidTopLevelCollection& owner = result.m_collections.last();
                    const quint8 id = quint8(global.reportId);
                    addOnce(tag == InputTag ? owner.inputReportIds
                                            : tag == OutputTag ? owner.outputReportIds
                                                               : owner.featureReportIds,
                            id);
                    qint64& reportBits = bits.back()[reportKey(tag, id)];
                    // Fields of the same kind and id add up: three one-bit buttons and five bits
                    // of padding make 8 bits, one byte.
                    reportBits += qint64(global.reportSize) * qint64(global.reportCount);
                    if (reportBits > qint64(MaxReportBytes) * 8)
                        return fail(QStringLiteral("report %1 is longer than %2 bytes").arg(id).arg(MaxReportBytes));
                }
            }
            // Local items describe the next main item only.
            haveUsage = false;
            break;
        case GlobalItem:
            if (tag == UsagePageTag) {
                global.usagePage = value & 0xFFFF;
            } else if (tag == ReportSizeTag) {
                global.reportSize = value;
            } else if (tag == ReportCountTag) {
                global.reportCount = value;
            } else if (tag == ReportIdTag) {
                // The id has to fit the single byte in front of a report, and 0 is left to stand
                // for an interface without numbered reports.
                if (value == 0 || value > 0xFF)
                    return fail(QStringLiteral("report id %1 is not one a report can carry").arg(value));
                global.reportId = value;
                result.m_usesReportIds = true;
            } else if (tag == PushTag) {
                if (int(stack.size()) >= MaxGlobalStack)
                    return fail(QStringLiteral("global items pushed deeper than %1").arg(MaxGlobalStack));
                stack.push_back(global);
            } else if (tag == PopTag) {
                if (stack.empty())
                    return fail(QStringLiteral("global items popped without a push"));
                global = stack.back();
                stack.pop_back();
            }
            break;
        case LocalItem:
            // Later usages before the same main item are passed over; the first one names the
            // collection.
            if (tag == UsageTag && !haveUsage) {
                haveUsage = true;
                firstUsage = value;
                firstUsageSize = length;
            }
            break;
        case ReservedItem:
            return fail(QStringLiteral("reserved item type at byte %1").arg(at - 1 - length));
        }
    }
    if (depth != 0)
        return fail(QStringLiteral("%1 collection(s) left open at the end").arg(depth));
    for (int i = 0; i < result.m_collections.size(); ++i) {
        HidTopLevelCollection& collection = result.m_collections[i];
        collection.inputReportLength = longestReport(bits[size_t(i)], InputTag);
        collection.outputReportLength = longestReport(bits[size_t(i)], OutputTag);
        collection.featureReportLength = longestReport(bits[size_t(i)], FeatureTag);
    }
    result.m_valid = true;
    return result;
}
