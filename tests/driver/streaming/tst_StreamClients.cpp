#include "TestMain.h"
#include <QTest>
class tst_StreamClients : public QObject { Q_OBJECT };
KBAY_TEST_MAIN(tst_StreamClients)
#include "tst_StreamClients.moc"
