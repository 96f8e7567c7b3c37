#include "TestMain.h"
#include <QTest>
class tst_Uac20Headset : public QObject { Q_OBJECT };
KBAY_TEST_MAIN(tst_Uac20Headset)
#include "tst_Uac20Headset.moc"
