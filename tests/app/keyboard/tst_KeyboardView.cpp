// The keyboard picture of the simulated Z80 as the program builds it (key items at
// 45 pixels per key unit from the device profile, the selection by click, drag
// and in bulk) and the key catalogue laid out for the character panels.
#include "KeyboardRig.h"
#include "TestMain.h"

#include <QJsonDocument>

class tst_KeyboardView : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { m_rig.reset(); }

    void keysAtKeyUnits();
    void dragTogglesEachKeyOnce();
    void bulkSelections();
    void catalogueLayout_data();
    void catalogueLayout();
    void everyCatalogueKeywordHasAKeyCode();
    void characterControlsOfThePanels();

private:
    KeyboardRig& started()
    {
        m_rig = std::make_unique<KeyboardRig>();
        m_rig->window->setScale(1.0f);
        const bool entered = m_rig->enterKeyboard();
        if (!entered)
            qWarning("the keyboard was not entered");
        return *m_rig;
    }
    std::unique_ptr<KeyboardRig> m_rig;
};

// Faults caught: keys placed in another unit or scale, key ids out of layout order.
void tst_KeyboardView::keysAtKeyUnits()
{
    KeyboardRig& r = started();
    KBServiceManager* view = r.keyboardView();
    QVERIFY(view);
    const QList<QPointer<QQuickItem>> keys = view->keyItems();
    QCOMPARE(keys.size(), 82);
    // The window's scale as the view took it when the keyboard was entered.
    const double s = view->scale();
    struct Expected { const char* keyword; double x, y, w; int layoutKey; };
    const Expected expected[] = {{"Esc", 0, 0, 45, 1}, {"F1", 67.5, 0, 45, 2}, {"PrintScreen", 675, 0, 45, 14},
                                 {"BackSpace", 585, 45, 90, 28}, {"Tab", 0, 90, 67.5, 30},
                                 {"Enter", 573.75, 135, 101.25, 57}, {"Space_L", 168.75, 225, 281.25, 76},
                                 {"Fn", 495, 225, 45, 78}};
    for (const Expected& e : expected) {
        QQuickItem* key = r.key(QString::fromUtf8(e.keyword));
        QVERIFY2(key, e.keyword);
        QCOMPARE(key->x(), e.x * s);
        QCOMPARE(key->y(), e.y * s);
        QCOMPARE(key->width(), e.w * s);
        QCOMPARE(key->height(), 45.0 * s);
        QCOMPARE(key->property("layoutKey").toInt(), e.layoutKey);
        QCOMPARE(key->property("centerText").toString(), key->property("alias").toString());
    }
    QCOMPARE(keys.at(5)->property("ID").toInt(), 5);
    // The picture: the key area and the profile's margins.
    const float f = view->scale();
    QCOMPARE(view->width(), int(30 * f) + int(30 * f) + int(16 * 45 * f));
    QCOMPARE(view->height(), int(64 * f) + int(26 * f) + int(6 * 45 * f));
    QSignalSpy width(view, &KBServiceManager::widthChanged);
    view->onScaleFactorChanged(f);
    QCOMPARE(width.size(), 0);
    view->onScaleFactorChanged(2.0f);
    QCOMPARE(width.size(), 1);
    QCOMPARE(view->width(), 60 + 60 + 1440);
    QCOMPARE(r.key("F1")->x(), 135.0);
}

// Faults caught: a key toggled again when the pointer passes it twice in one drag,
// a drag that reports no key, and a click without moving that does nothing.
void tst_KeyboardView::dragTogglesEachKeyOnce()
{
    KeyboardRig& r = started();
    KBServiceManager* view = r.keyboardView();
    view->setDisplayMode(1);
    QSignalSpy clicked(view, &KBServiceManager::deviceKeyClicked);
    QQuickItem* q = r.key("Q");
    QQuickItem* w = r.key("W");
    auto centre = [](QQuickItem* key) {
        return QPoint(int(key->x() + key->width() / 2), int(key->y() + key->height() / 2));
    };
    view->slotTopItemDown(true);
    for (QQuickItem* key : {q, w, q, w, q}) {
        const QPoint p = centre(key);
        view->slotMouseXYChanged(p.x(), p.y());
    }
    view->slotTopItemDown(false);
    QVERIFY(q->property("selected").toBool());
    QVERIFY(w->property("selected").toBool());
    QCOMPARE(view->selectedKeys().size(), 2);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().value<QQuickItem*>(), w);

    // A click without moving on a selected key deselects it.
    QSignalSpy cleared(view, &KBServiceManager::clearSelectedKey);
    view->slotTopItemDown(true);
    view->slotMouseXYChanged(centre(w).x(), centre(w).y());
    view->slotTopItemDown(false);
    QVERIFY(!w->property("selected").toBool());
    QCOMPARE(view->selectedKeys().size(), 1);
    QCOMPARE(cleared.size(), 0);
    // Moves without a press select nothing.
    view->slotMouseXYChanged(centre(w).x(), centre(w).y());
    QVERIFY(!w->property("selected").toBool());
}

// Faults caught: an inversion that is not its own inverse, and bulk selections that
// take keys by a looser rule than their keywords.
void tst_KeyboardView::bulkSelections()
{
    KeyboardRig& r = started();
    KBServiceManager* view = r.keyboardView();
    PromptManager* prompts = r.prompts();
    QSignalSpy tips(prompts, &PromptManager::displayPromptPopup);
    view->selectOnlyKey(r.key("A"));
    view->selectOnlyKey(r.key("S"));
    QCOMPARE(view->selectedKeys().size(), 1);
    view->invertKeys();
    QCOMPARE(view->selectedKeys().size(), 81);
    QVERIFY(!r.key("S")->property("selected").toBool());
    view->invertKeys();
    QCOMPARE(view->selectedKeys().size(), 1);
    QCOMPARE(view->selectedKeys().first().data(), r.key("S"));
    QVERIFY(r.key("S")->property("selected").toBool());

    view->selectWASD();
    QCOMPARE(view->selectedKeys().size(), 4);
    view->selectAToZ();
    QCOMPARE(view->selectedKeys().size(), 26);
    QVERIFY(!r.key("!_1")->property("selected").toBool());
    view->selectAllKeys();
    QCOMPARE(view->selectedKeys().size(), 82);
    QSignalSpy cleared(view, &KBServiceManager::clearSelectedKey);
    view->clearSelection();
    QCOMPARE(cleared.size(), 1);
    QVERIFY(!r.key("Q")->property("selected").toBool());
    QVERIFY(tips.size() >= 4);
}

void tst_KeyboardView::catalogueLayout_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("Esc") << "basic" << "Esc" << QRectF(0, 0, 1, 1);
    QTest::newRow("F1") << "basic" << "F1" << QRectF(2, 0, 1, 1);
    QTest::newRow("BackSpace") << "basic" << "BackSpace" << QRectF(13, 1, 2, 1);
    QTest::newRow("Enter") << "basic" << "Enter" << QRectF(12.75, 3, 2.25, 1);
    QTest::newRow("keypad +") << "basic" << "+" << QRectF(23, 2, 1, 2);
    QTest::newRow("NumEnter") << "basic" << "NumEnter" << QRectF(23, 4, 1, 2);
    QTest::newRow("Space_L") << "basic" << "Space_L" << QRectF(3.75, 5, 6.25, 1);
    QTest::newRow("0_Ins") << "basic" << "0_Ins" << QRectF(20, 5, 2, 1);
    QTest::newRow("Fn") << "basic" << "Fn" << QRectF(25, 5, 1, 1);
    QTest::newRow("backslash") << "basic" << QStringLiteral("|_\\") << QRectF(13.5, 2, 1.5, 1);
    QTest::newRow("previous track") << "extended" << QStringLiteral("|◄◄") << QRectF(0, 0, 1, 1);
    QTest::newRow("LED_Dec") << "extended" << "LED_Dec" << QRectF(22, 0, 1, 1);
    QTest::newRow("left side") << "extended" << QStringLiteral("左侧") << QRectF(4, 1, 1, 1);
}

// Faults caught: a catalogue key misplaced by the layout rule or by the file.
void tst_KeyboardView::catalogueLayout()
{
    QFETCH(QString, group);
    QFETCH(QString, keyword);
    QFETCH(QRectF, rect);
    const KeyboardLayoutInfo layout = KeyBoardDataHandler::loadLayoutInfo(group, QStringLiteral("kb_common.json"));
    QCOMPARE(layout.keys.size(), group == QLatin1String("basic") ? 105 : 28);
    QCOMPARE(QSizeF(layout.width, layout.height), group == QLatin1String("basic") ? QSizeF(26, 6) : QSizeF(23, 2));
    int found = 0;
    for (const KeyRect& key : layout.keys) {
        if (key.name != keyword)
            continue;
        ++found;
        QCOMPARE(QRectF(key.x, key.y, key.w, key.h), rect);
    }
    QCOMPARE(found, 1);
}

// Faults caught: a catalogue keyword without its record, which would give a control
// with empty captions and code 0.
void tst_KeyboardView::everyCatalogueKeywordHasAKeyCode()
{
    const QHash<QString, KeyCodeInfo> table = KeyBoardDataHandler::loadKeyCodeTable({{"country", "standard"}});
    QFile file(QStringLiteral(":/DeviceProfile/kb_common.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject groups = QJsonDocument::fromJson(file.readAll()).object().value("type").toObject();
    int keywords = 0;
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        QJsonArray rows = group.value().isObject() ? group.value().toObject().value("layout").toArray()
                                                   : group.value().toArray();
        for (const QJsonValue& row : rows) {
            for (const QJsonValue& element : row.toArray()) {
                if (!element.isString())
                    continue;
                ++keywords;
                QVERIFY2(table.contains(element.toString()),
                         qPrintable(group.key() + QLatin1String(": ") + element.toString()));
            }
        }
    }
    QVERIFY(keywords > 133);
    const QVariantList roller = KeyBoardDataHandler::loadRollerKeys("roller", "kb_common.json");
    const QVariantList clicked = KeyBoardDataHandler::loadRollerKeys("clicked", "kb_common.json");
    QCOMPARE(roller.size(), 14);
    QCOMPARE(clicked.size(), 17);
    QCOMPARE(roller.at(3).toMap(), QVariantMap({{"text", "Scroll Down"}, {"code", "0xff"}, {"type", "4"}}));
    QCOMPARE(clicked.at(5).toMap(), QVariantMap({{"text", "Double Click"}, {"code", "0xF0"}, {"type", "5"}}));
}

// Faults caught: controls built with another cell size or without their record,
// a rebuild for the panel already shown.
void tst_KeyboardView::characterControlsOfThePanels()
{
    KeyboardRig& r = started();
    KBRemapManager* page = r.remap();
    QQuickItem container;
    page->setCharacterControlsParentItem(&container);
    page->setCharactersPanelIndex(1);
    // Both managers took the window's scale when the keyboard was entered.
    page->onScaleFactorChanged(1.0f);
    QList<QPointer<QQuickItem>> controls = page->characterControls();
    QCOMPARE(controls.size(), 28);
    QCOMPARE(QRectF(controls.first()->x(), controls.first()->y(), controls.first()->width(), controls.first()->height()),
             QRectF(0, 0, 40, 40));
    QCOMPARE(controls.first()->property("style").toString(), QStringLiteral("multimedia"));
    QCOMPARE(controls.first()->parentItem(), &container);
    QSignalSpy rebuilt(page, &KBRemapManager::charactersPanelIndexChanged);
    page->setCharactersPanelIndex(1);
    QCOMPARE(rebuilt.size(), 0);
    page->setCharactersPanelIndex(0);
    controls = page->characterControls();
    QCOMPARE(controls.size(), 105);
    QQuickItem* enter = nullptr;
    for (const QPointer<QQuickItem>& control : controls) {
        if (control->property("keywords").toString() == QLatin1String("Enter"))
            enter = control;
    }
    QVERIFY(enter);
    QCOMPARE(QRectF(enter->x(), enter->y(), enter->width(), enter->height()), QRectF(12.75 * 32, 96, 72, 32));
    QCOMPARE(enter->property("code").toInt(), 0x28);
    QCOMPARE(enter->property("state").toString(), QStringLiteral("default"));
    // The DKS module offers the basic characters in its own state.
    page->setModuleName(QStringLiteral("DKS"));
    QCOMPARE(enter->property("state").toString(), QStringLiteral("DKS"));
    page->setCharactersPanelIndex(2);
    QCOMPARE(page->characterControls().size(), 0);
}

KBAY_TEST_MAIN(tst_KeyboardView)
#include "tst_KeyboardView.moc"
