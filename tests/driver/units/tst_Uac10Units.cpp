#include "TestMain.h"
#include <QObject>
class tst_Uac10Units : public QObject
{
    Q_OBJECT
};
KBAY_TEST_MAIN(tst_Uac10Units)
#include "tst_Uac10Units.moc"
