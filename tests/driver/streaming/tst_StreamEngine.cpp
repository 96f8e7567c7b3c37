#include "TestMain.h"
#include <QTest>
class tst_StreamEngine : public QObject { Q_OBJECT };
KBAY_TEST_MAIN(tst_StreamEngine)
#include "tst_StreamEngine.moc"
