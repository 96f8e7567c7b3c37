#include "TestMain.h"
#include <QTest>
class tst_AdapterDevice : public QObject { Q_OBJECT };
KBAY_TEST_MAIN(tst_AdapterDevice)
#include "tst_AdapterDevice.moc"
