#include "TestMain.h"
#include <QTest>
class tst_StreamRecovery : public QObject { Q_OBJECT };
KBAY_TEST_MAIN(tst_StreamRecovery)
#include "tst_StreamRecovery.moc"
