#pragma once

#include "HidReportDescriptor.h"
#include "HidrawNode.h"
#include "ZorviHidGlobal.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <map>
#include <memory>

// One open hidraw node shared by every collection path opened on it. The kernel
// gives each open file of a node every input report of the interface; this
// class reads the node once and hands each report to the readers of the
// collection that declares its report id, so that a path reads only its own
// collection's reports, as a collection handle does on Windows. A report id
// that no collection declares is logged once and dropped. An interface that
// numbers no reports has one stream, which every reader gets.
//
// There is no reader thread: a reader that finds its queue empty reads the node
// itself, on behalf of all, while the others wait for their reports or their
// own time-out.
class ZORVIHID_EXPORT HidrawSharedNode
{
public:
    // Reports kept for one reader that does not read; the oldest go first.
    static constexpr int QueueLimit = 64;
    // The longest input report that is read whole.
    static constexpr int LongestReport = 4096;
    // The collection of a reader that takes every report of the node.
    static constexpr int WholeNode = -1;

    // `descriptor` null: the interface's reports cannot be told apart.
    HidrawSharedNode(std::unique_ptr<HidrawNode> node, const QByteArray& name,
                     std::shared_ptr<const HidReportDescriptor> descriptor);
    ~HidrawSharedNode();

    QByteArray name() const { return m_name; }
    HidrawNodeIdentity identity() const { return m_identity; }
    // A read found the device gone; every read fails from then on.
    bool hasFailed() const;

    // A reader of one collection (an index into the descriptor's collections) or
    // of the WholeNode; its queue starts empty.
    int attach(int collection);
    void detach(int reader);
    int readers() const;

    int read(int reader, unsigned char* data, std::size_t length, int milliseconds);
    int write(const unsigned char* data, std::size_t length);
    // The request names its report in byte 0; like the kernel, this does not
    // judge which collection may ask for which id: the device answers or not.
    int getInputReport(unsigned char* data, std::size_t length);
    int sendFeatureReport(const unsigned char* data, std::size_t length);
    int getFeatureReport(unsigned char* data, std::size_t length);
    QString errorText() const;

private:
    struct Reader
    {
        int collection = WholeNode;
        std::deque<QByteArray> queue;
        bool overflowLogged = false;
    };

    void route(const QByteArray& report);
    void deliver(Reader& reader, const QByteArray& report);

    std::unique_ptr<HidrawNode> m_node;
    const QByteArray m_name;
    const std::shared_ptr<const HidReportDescriptor> m_descriptor;
    const HidrawNodeIdentity m_identity;

    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    std::map<int, Reader> m_readers;
    int m_nextReader = 1;
    bool m_reading = false;
    bool m_failed = false;
    QSet<int> m_unclaimedLogged;
    QString m_error;

    // Writes, input and feature report requests go one at a time.
    mutable QMutex m_controlMutex;
};
