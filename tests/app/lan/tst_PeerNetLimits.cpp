#include "PeerNetConnectSettings.h"
#include "TestMain.h"

#include <QSharedPointer>
#include <QTest>

// The limits that every connection applies to what its peer sends.
class tst_PeerNetLimits : public QObject
{
    Q_OBJECT

private slots:
    // A new settings record carries the limits every connection starts with; a
    // changed default would silently let peers make this side hold more (or
    // refuse ordinary traffic).
    void newSettingsCarryTheDefaultLimits()
    {
        const auto settings = QSharedPointer<PeerNetConnectSettings>::create();
        QCOMPARE(settings->limits.metaDataMaximumBytes, qint64(64 * 1024));
        QCOMPARE(settings->limits.messageMaximumBytes, qint64(256) * 1024 * 1024);
        QCOMPARE(settings->limits.partialMessagesPerConnection, 16);
        QCOMPARE(settings->limits.incomingFilesPerConnection, 4);
        QCOMPARE(settings->limits.processReceiveBytes, qint64(1024) * 1024 * 1024);
        QCOMPARE(settings->limits.fileMaximumBytes, qint64(64) * 1024 * 1024 * 1024);
        QCOMPARE(settings->limits.strayBytesMaximum, qint64(64 * 1024));
        // The chunk size must fit in a message, or every chunked send would be refused.
        QVERIFY(settings->packageSplitSize <= settings->limits.messageMaximumBytes);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetLimits)
#include "tst_PeerNetLimits.moc"
