// A Telink mouse (LW760 by cable) in the program as a user runs it (the
// construction path of main, its own threads and main view) on the simulated
// Telink mouse: entering it makes the factory's Telink mouse class, the DPI page
// reads the levels from the Telink DPI block, a click on a level and a report
// rate reach the Telink settings memory, and the button page reads the Telink
// key entries.
#include "ProgramRig.h"
#include "SimTelinkMouse.h"
#include "TestMain.h"

#include <QQmlContext>

namespace {
// The cable product id of the LW760 in the model table.
constexpr quint16 Lw760Wired = 0x4500;
} // namespace

class tst_TelinkMousePages : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void pagesReadAndSetTheTelinkMemory();

private:
    std::unique_ptr<ProgramRig> m_rig;
};

// Faults caught: the LW760 served by the generic mouse's memory map (levels and
// rate read from 0x888 and 0x880), a level click or rate change that never
// reaches 0x648 or 0x630, and the AI-less key entries misread.
void tst_TelinkMousePages::pagesReadAndSetTheTelinkMemory()
{
    ProgramRig& rig = *m_rig;
    auto mouse = std::make_shared<SimTelinkMouse>(0x24AE, Lw760Wired, QStringLiteral("LW760"), 0xFF);
    mouse->setProductName(QStringLiteral("LW760"));
    mouse->addInterface(1, {0x0E, 0x02});
    rig.backend.addDevice(mouse);
    const QString path = QString::fromUtf8(mouse->commandPath());
    QVERIFY(rig.waitListedAndOpen(path));
    QVERIFY(rig.enter(path));
    QCOMPARE(QString(rig.openDevice(path)->metaObject()->className()), QStringLiteral("MouseForTelink"));

    QObject* dpi = rig.manager()->pageManager(QStringLiteral("ms_dpi_manager"));
    QVERIFY(dpi);
    QMetaObject::invokeMethod(dpi, "loadInfo");
    QTRY_COMPARE_WITH_TIMEOUT(dpi->property("maxValue").toInt(), 4000, ProgramRig::WaitMs);
    QObject* model = dpi->property("dpiModel").value<QObject*>();
    QVERIFY(model);
    // The header row and the five levels of the block.
    QTRY_COMPARE_WITH_TIMEOUT(model->property("count").isValid()
                                  ? model->property("count").toInt()
                                  : qobject_cast<QAbstractItemModel*>(model)->rowCount(),
                              6, ProgramRig::WaitMs);

    bool selected = false;
    QMetaObject::invokeMethod(dpi, "setCurrentDpiLevel", Q_RETURN_ARG(bool, selected), Q_ARG(int, 3));
    QVERIFY(selected);
    QTRY_COMPARE_WITH_TIMEOUT(mouse->memory(0x648, 4), QByteArray::fromHex("02112233"),
                              ProgramRig::WaitMs);

    BaseDevice* device = rig.openDevice(path);
    QVERIFY(device->setReturnRate(0, 4));
    QCOMPARE(mouse->memory(0x630, 4), QByteArray::fromHex("84845AA5"));
    const QVariantList keys =
        device->getKeyInfoList({0, 9}, 0).value(QStringLiteral("DataList")).toList();
    QCOMPARE(keys.size(), 2);
    QCOMPARE(keys.at(1).toMap().value(QStringLiteral("KeyType")).toInt(), 6);
}

KBAY_TEST_MAIN(tst_TelinkMousePages)
#include "tst_TelinkMousePages.moc"
