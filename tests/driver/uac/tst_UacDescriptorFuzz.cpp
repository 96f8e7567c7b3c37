#include "TestMain.h"
#include <QTest>
class tst_UacDescriptorFuzz : public QObject { Q_OBJECT };
KBAY_TEST_MAIN(tst_UacDescriptorFuzz)
#include "tst_UacDescriptorFuzz.moc"
