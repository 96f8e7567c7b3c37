#include "MQmlListModel.h"
#include "MQuickView.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The base of every QML window: a close only hides, maximising squares the
// corners, and the list model bridge is safe without a bound list.
class tst_QuickView : public QObject
{
    Q_OBJECT

private slots:
    void closeOnlyHides();
    void maximiseSquaresCorners();
    void cacheTimerFollowsViews();
    void listModelUnbound();
    void listModelBound();
};

void tst_QuickView::closeOnlyHides()
{
    MQuickView view(20, 3);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, TestWait::Ms));
    view.close();
    QVERIFY(!view.isVisible());
    QCOMPARE(view.radius(), 20);
}

void tst_QuickView::maximiseSquaresCorners()
{
    MQuickView view(20, 3);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, TestWait::Ms));
    QSignalSpy radius(&view, &MQuickView::radiusChanged);
    QSignalSpy shadow(&view, &MQuickView::shadowWeightChanged);
    view.setWindowState(Qt::WindowMaximized);
    QTRY_COMPARE_WITH_TIMEOUT(view.radius(), 0, TestWait::Ms);
    QCOMPARE(view.shadowWeight(), 0);
    QCOMPARE(radius.count(), 1);
    QCOMPARE(shadow.count(), 1);
    view.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE_WITH_TIMEOUT(view.radius(), 20, TestWait::Ms);
    QCOMPARE(view.shadowWeight(), 3);
}

void tst_QuickView::cacheTimerFollowsViews()
{
    auto* first = new MQuickView(0, 0);
    QVERIFY(MQuickView::cacheTimer()->isActive());
    QCOMPARE(MQuickView::cacheTimer()->interval(), 1000);
    delete first;
    QVERIFY(!MQuickView::cacheTimer()->isActive());
}

void tst_QuickView::listModelUnbound()
{
    MQmlListModel model;
    QCOMPARE(model.getItem(0), nullptr);
    QCOMPARE(model.count(), 0);
    model.appendItem({{"name", "x"}}); // nothing to call: no crash
}

void tst_QuickView::listModelBound()
{
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl("qrc:/Controls/MListModel.qml"));
    QObject* list = component.create();
    QVERIFY2(list, qPrintable(component.errorString()));
    MQmlListModel model;
    model.setListObject(list);
    model.appendItem({{"name", "b"}});
    model.insertItem(0, {{"name", "a"}});
    model.setItem(1, {{"name", "c"}});
    QCOMPARE(model.count(), 2);
    QObject* item = model.getItem(1);
    QVERIFY(item);
    QCOMPARE(item->property("name").toString(), QString("c"));
    model.removeItem(0);
    QCOMPARE(model.count(), 1);
    model.clear();
    QCOMPARE(model.count(), 0);
    delete list;
    QCOMPARE(model.count(), 0); // the bound list is gone: calls are skipped
    QCOMPARE(model.getItem(0), nullptr);
}

KBAY_TEST_MAIN(tst_QuickView)
#include "tst_QuickView.moc"
