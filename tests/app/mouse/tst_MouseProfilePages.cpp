// The mice of the demo scenario that have device profiles of their own, in the
// program as a user runs it (the construction path of main, its own threads and
// main view): the remap page lists each mouse's buttons over its picture, and
// the KX7SE's parameter page shows its panels packed together on a desktop whose
// pointer and wheel settings the program cannot change.
#include "FakePointerSettings.h"
#include "MSRemapManager.h"
#include "KeyModel.h"
#include "ProgramRig.h"
#include "ShownItem.h"
#include "SimScenario.h"
#include "TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>

class tst_MouseProfilePages : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void remapListsTheButtons_data();
    void remapListsTheButtons();
    void parameterPanelsCloseUp();

private:
    // Plugs in the device of the demo scenario named `name`, as the demo has it,
    // and enters it from the device list.
    bool plugAndEnter(const QString& name);
    // What a click on the module bar's entry of this page does.
    QQuickItem* shown(const QString& name) const { return shownItem(m_rig->window()->rootObject(), name); }

    std::unique_ptr<ProgramRig> m_rig;
};

bool tst_MouseProfilePages::plugAndEnter(const QString& name)
{
    QFile file(QStringLiteral(KBAY_DEMO_SCENARIO));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
        if (value.toObject().value(QStringLiteral("name")).toString() != name)
            continue;
        QString error;
        std::shared_ptr<SimDevice> device = SimScenario::createDevice(value.toObject(), &error);
        if (!device) {
            qWarning() << error;
            return false;
        }
        m_rig->backend.addDevice(device);
        const QString path = QString::fromUtf8(device->commandPath());
        return m_rig->waitListedAndOpen(path) && m_rig->enter(path);
    }
    return false;
}


void tst_MouseProfilePages::remapListsTheButtons_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("buttons");
    const QStringList common{"Left", "Right", "Middle", "Back", "Forward", "DPI cycle+", "Roller forward",
                             "Roller back"};
    QTest::newRow("KX9 MAX V2") << "KX9 MAX V2" << (QStringList(common) << QStringLiteral("DIY"));
    QTest::newRow("KX7SE") << "KX7SE" << common;
    QTest::newRow("KX7ULTRA NL") << "KX7ULTRA NL" << common;
}

// Faults caught: a mouse without its device profile (the remap page lists no
// buttons and no function can be applied), its picture or a button's highlight
// missing from the resources (a blank where the mouse belongs).
void tst_MouseProfilePages::remapListsTheButtons()
{
    QFETCH(QString, model);
    QFETCH(QStringList, buttons);
    QVERIFY(plugAndEnter(model));
    auto* remap = qobject_cast<MSRemapManager*>(m_rig->manager()->pageManager(QStringLiteral("ms_remap_manager")));
    QVERIFY(remap);
    QVERIFY(m_rig->showPage(21));
    QTRY_VERIFY_WITH_TIMEOUT(remap->keyInfoLoaded(), ProgramRig::WaitMs);

    QCOMPARE(remap->keyModel()->rowCount(), buttons.size());
    for (int row = 0; row < buttons.size(); ++row) {
        QQuickItem* button = shown(QStringLiteral("keyButton%1").arg(row));
        QVERIFY2(button, qPrintable(buttons.at(row)));
        QTRY_VERIFY_WITH_TIMEOUT(button->isVisible() && button->width() > 0, ProgramRig::WaitMs);
        QQuickItem* name = shownItem(button, QStringLiteral("name"));
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), buttons.at(row));
    }

    QQuickItem* picture = shownItem(shown(QStringLiteral("msRemapPage")), QStringLiteral("mousePicture"));
    QVERIFY(picture);
    QQuickItem* background = shownItem(picture, QStringLiteral("background"));
    QVERIFY(background);
    QVERIFY2(background->property("source").toString().contains(QStringLiteral("/background_")),
             qPrintable(background->property("source").toString()));
    // 1 is Image.Ready; 3 (Image.Error) leaves the picture blank.
    QTRY_COMPARE_WITH_TIMEOUT(background->property("status").toInt(), 1, ProgramRig::WaitMs);
    // The highlight of the selected button over the picture: one picture of the
    // highlights' repeater shows, and it decodes.
    for (int row = 0; row < buttons.size(); ++row) {
        remap->setCurrentIndex(row);
        QList<QQuickItem*> highlights;
        for (QQuickItem* item : picture->childItems()) {
            if (item != background && item->isVisible() && !item->childItems().isEmpty())
                highlights << item->childItems().first();
        }
        QCOMPARE(highlights.size(), 1);
        QQuickItem* highlight = highlights.first();
        QVERIFY2(highlight->property("source").toString().endsWith(QLatin1String(".svg")),
                 qPrintable(highlight->property("source").toString()));
        QTRY_VERIFY2_WITH_TIMEOUT(highlight->property("status").toInt() == 1,
                                  qPrintable(highlight->property("source").toString()), ProgramRig::WaitMs);
    }
}

// Faults caught: the KX7SE's parameter page left empty (no layout for its chip),
// and the panels the desktop cannot serve (pointer speed, wheel) leaving blank
// holes between the others.
void tst_MouseProfilePages::parameterPanelsCloseUp()
{
    auto* pointer = static_cast<FakePointerSettings*>(m_rig->window()->pointerSettings());
    QVERIFY(pointer);
    pointer->canSetSpeed = false;
    pointer->canSetLines = false;
    pointer->canSetPage = false;
    QVERIFY(plugAndEnter(QStringLiteral("KX7SE")));
    QVERIFY(m_rig->showPage(23));
    QQuickItem* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((page = shown(QStringLiteral("msParameterPage"))) && page->isVisible(),
                             ProgramRig::WaitMs);
    const QStringList expected{"MotionSyncPanel", "LinearCorrectionPanel", "RippleCorrectionPanel",
                               "SensorAnglePanel", "LiftOffDistancePanel", "GlassTrackingTechnologyPanel",
                               "ButtonsDebounceDelayPanel_Air"};
    QList<QQuickItem*> panels;
    for (const QString& name : expected) {
        QQuickItem* loader = nullptr;
        QTRY_VERIFY2_WITH_TIMEOUT((loader = shownItem(page, name)) && loader->property("status").toInt() == 1,
                                  qPrintable(name), ProgramRig::WaitMs);
        QVERIFY2(loader->isVisible() && loader->width() > 0 && loader->height() > 0, qPrintable(name));
        panels << loader;
    }
    QCOMPARE(shownItem(page, QStringLiteral("panels"))->property("count").toInt(), expected.size());

    // Every panel starts at the page's margin or one gap after a panel beside it
    // (a column is as wide as its widest panel), and at the margin or one gap
    // below a panel above it.
    const qreal s = page->property("s").toReal();
    const qreal margin = 24 * s;
    const qreal gap = 8 * s;
    const qreal slack = 1.5 * s;
    for (const QQuickItem* a : qAsConst(panels)) {
        bool besideLeft = qAbs(a->x() - margin) <= slack;
        bool below = qAbs(a->y() - margin) <= slack;
        for (const QQuickItem* b : qAsConst(panels)) {
            if (b == a)
                continue;
            const bool rowsMeet = b->y() < a->y() + a->height() && a->y() < b->y() + b->height();
            const bool columnsMeet = b->x() < a->x() + a->width() && a->x() < b->x() + b->width();
            besideLeft = besideLeft || (rowsMeet && qAbs(b->x() + b->width() + gap - a->x()) <= slack);
            below = below || (columnsMeet && qAbs(b->y() + b->height() + gap - a->y()) <= slack);
        }
        QVERIFY2(besideLeft, qPrintable(a->objectName() + QStringLiteral(" stands apart at x %1").arg(a->x())));
        QVERIFY2(below, qPrintable(a->objectName() + QStringLiteral(" stands apart at y %1").arg(a->y())));
    }
}

KBAY_TEST_MAIN(tst_MouseProfilePages)
#include "tst_MouseProfilePages.moc"
