// The sensor-angle dial of the parameter page in the program as a user runs it,
// on a simulated KX9PRO on its cable whose sensor angle is set in its memory,
// drawn on the X server of xvfb-run.
#include "MousePageProgramRig.h"
#include "TestMain.h"

#include <QtMath>

#include <cmath>

class tst_SensorAngleDial : public QObject
{
    Q_OBJECT

private slots:
    void sensorNeedlePointsAtItsDot_data();
    void sensorNeedlePointsAtItsDot();
};

void tst_SensorAngleDial::sensorNeedlePointsAtItsDot_data()
{
    QTest::addColumn<int>("angle");
    for (int angle : {-30, -15, -1, 0, 1, 15, 30})
        QTest::newRow(qPrintable(QStringLiteral("%1 degrees").arg(angle))) << angle;
}

// Fault caught: the dial's dot drawn 18 degrees beside the needle (the needle
// turned by 4.1 degrees a step from straight up, the dot on the arcs that start
// 18 degrees either side of it). The grab shows the accent colour of the dot
// where the needle points, on the dot's circle.
void tst_SensorAngleDial::sensorNeedlePointsAtItsDot()
{
    QFETCH(int, angle);
    constexpr quint32 SensorAngleByte = 0x8C4;
    MousePageProgramRig rig;
    QQuickItem* page = rig.openFirst(ProgramRig::Kx9ProWired, MousePageProgramRig::ParameterPage,
                                     QStringLiteral("msParameterPage"), [&](SimMouse& mouse) {
                                         mouse.setMemory(SensorAngleByte, QByteArray(1, char(qint8(angle))));
                                     });
    QVERIFY(page);
    QQuickItem* loader = rig.onPage(QStringLiteral("SensorAnglePanel"));
    QQuickItem* panel = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    QQuickItem* dial = panel ? shownItem(panel, QStringLiteral("dial")) : nullptr;
    QQuickItem* needle = dial ? shownItem(dial, QStringLiteral("pointer")) : nullptr;
    QVERIFY(needle);
    QTRY_COMPARE_WITH_TIMEOUT(shownItem(dial, QStringLiteral("angleText"))->property("text").toString(),
                              QStringLiteral("%1°").arg(angle), ProgramRig::WaitMs);
    const qreal s = rig.window()->scale();
    // The needle's direction, clockwise from straight up.
    const qreal turn = qDegreesToRadians(needle->rotation());
    const qreal ring = dial->width() / 2 - 10 * s;
    const QPointF point = dial->mapToScene(QPointF(dial->width() / 2 + ring * std::sin(turn),
                                                   dial->height() / 2 - ring * std::cos(turn)));
    const QColor accent = panel->property("accentColor").value<QColor>();
    const auto dotUnderNeedle = [&] {
        const QImage grab = rig.window()->grabWindow();
        const QColor seen = grab.pixelColor(point.toPoint());
        return qAbs(seen.red() - accent.red()) < 16 && qAbs(seen.green() - accent.green()) < 16
            && qAbs(seen.blue() - accent.blue()) < 16;
    };
    QVERIFY2(QTest::qWaitFor(dotUnderNeedle, ProgramRig::WaitMs),
             qPrintable(QStringLiteral("no dot where the needle points (%1 degrees from straight up)").arg(needle->rotation())));
}

KBAY_TEST_MAIN(tst_SensorAngleDial)
#include "tst_SensorAngleDial.moc"
