#include "TestMain.h"
#include <QTest>
class tst_ChipStreams : public QObject { Q_OBJECT };
KBAY_TEST_MAIN(tst_ChipStreams)
#include "tst_ChipStreams.moc"
