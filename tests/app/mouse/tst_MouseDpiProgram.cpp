// The DPI page in the program as a user runs it (the construction path of main,
// its own threads and main view) on a simulated KX9PRO: the page's controls
// against what the mouse holds when the user leaves the page and comes back,
// when the mouse refuses a change, and when the mouse changes the level itself
// after the user picked another.
#include "DpiModel.h"
#include "DpiValueList.h"
#include "MSDpiManager.h"
#include "MSRemapManager.h"
#include "KeyModel.h"
#include "MouseMemory.h"
#include "ProgramRig.h"
#include "TestMain.h"
#include "WindowThreadWrites.h"

#include <functional>

#include <QSignalSpy>

namespace {
constexpr int DpiPage = 20;
constexpr int RemapPage = 21;

QByteArray levelWords(const QVector<int>& values)
{
    QByteArray bytes;
    for (int i = 0; i < 7; ++i) {
        const int v = values.value(i, 800);
        bytes.append(char(v & 0xFF)).append(char(v >> 8));
    }
    return bytes;
}
} // namespace

class tst_MouseDpiProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup()
    {
        m_mouse.reset();
        m_rig.reset();
    }

    void independentAxesKeptOverLeaving();
    void refusedValueLeavesTheMouseValue();
    void levelSwitchedOnTheMouseAfterAClick();
    void xyScaleLabelsClearOfTheHandles();
    void changesWrittenOffTheWindowThread();
    void onlyTheDpiButtonsDrawTheirPictures();

private:
    // The KX9PRO with the levels 400, 800 and 1600 (level 2 current), entered,
    // its DPI page shown and read.
    bool openPage()
    {
        m_mouse = m_rig->plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
        m_mouse->setMemory(DpiTableX, levelWords({400, 800, 1600}));
        m_mouse->setMemory(DpiTableY, levelWords({400, 800, 1600}));
        m_mouse->setMemory(DpiLevelCount, QByteArray(1, char(2)));
        m_mouse->setMemory(DpiCurrentLevel, QByteArray(1, char(1)));
        const QString path = ProgramRig::pathOf(m_mouse);
        if (!m_rig->waitListedAndOpen(path) || !m_rig->enter(path) || !dpi())
            return false;
        return reload(DpiPage);
    }
    MSDpiManager* dpi() const
    {
        return qobject_cast<MSDpiManager*>(m_rig->manager()->pageManager(QStringLiteral("ms_dpi_manager")));
    }
    // Shows page `id` and, for the DPI page, waits until the level table the page
    // asked for has been taken.
    bool reload(int id)
    {
        QSignalSpy table(dpi(), &MSDpiManager::gridViewIndexChanged);
        if (!m_rig->showPage(id))
            return false;
        if (id != DpiPage)
            return true;
        return QTest::qWaitFor([&] { return !table.isEmpty() && dpi()->dpiModel()->rowCount() == 4; },
                               ProgramRig::WaitMs);
    }
    QQuickItem* shown(const char* name) const
    {
        QQuickItem* page = m_rig->shown(QStringLiteral("msDpiPage"));
        return page ? ProgramRig::shownIn(page, QString::fromLatin1(name)) : nullptr;
    }
    QString fieldText(const char* field) const
    {
        QQuickItem* item = shown(field);
        QQuickItem* input = item ? ProgramRig::shownIn(item, QStringLiteral("input")) : nullptr;
        return input ? input->property("text").toString() : QString();
    }
    // Types a value into a number field as a user does: click, type, Enter.
    bool type(const char* field, const QString& text)
    {
        QQuickItem* item = shown(field);
        QQuickItem* input = item ? ProgramRig::shownIn(item, QStringLiteral("input")) : nullptr;
        if (!m_rig->click(input) || !QTest::qWaitFor([input] { return input->hasActiveFocus(); }, ProgramRig::WaitMs))
            return false;
        QTest::keyClick(m_rig->window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text)
            QTest::keyClick(m_rig->window(), c.toLatin1());
        QTest::keyClick(m_rig->window(), Qt::Key_Return);
        return true;
    }
    int levelX(int level) const
    {
        const QByteArray word = m_mouse->memory(DpiTableX + 2 * quint32(level - 1), 2);
        return quint8(word.at(0)) | (quint8(word.at(1)) << 8);
    }

    std::unique_ptr<ProgramRig> m_rig;
    std::shared_ptr<SimMouse> m_mouse;
};

// Fault caught: the independent X/Y switch of a level whose axes still agree
// dropping back to off when the page reads the mouse again on its return.
void tst_MouseDpiProgram::independentAxesKeptOverLeaving()
{
    QVERIFY(openPage());
    QQuickItem* toggle = shown("xyToggle");
    QVERIFY(toggle);
    QVERIFY(!toggle->property("checked").toBool());
    QVERIFY(m_rig->click(toggle));
    QTRY_VERIFY_WITH_TIMEOUT(dpi()->curDpiXYOpen(), ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(shown("xySlider")->isVisible(), ProgramRig::WaitMs);
    QVERIFY(toggle->property("checked").toBool());

    QVERIFY(reload(RemapPage));
    QVERIFY(reload(DpiPage));
    QVERIFY(dpi()->curDpiXYOpen());
    QVERIFY(shown("xyToggle")->property("checked").toBool());
    QVERIFY(shown("xySlider")->isVisible());
    QVERIFY(!shown("singleSlider")->isVisible());
    QCOMPARE(fieldText("xField"), QStringLiteral("800"));
    QCOMPARE(fieldText("yField"), QStringLiteral("800"));

    // A level whose values changed on the mouse meanwhile shows what it now holds.
    QVERIFY(reload(RemapPage));
    m_mouse->setMemory(DpiTableY, levelWords({400, 1000, 1600}));
    QVERIFY(reload(DpiPage));
    QVERIFY(dpi()->curDpiXYOpen());
    QTRY_COMPARE_WITH_TIMEOUT(fieldText("yField"), QStringLiteral("1000"), ProgramRig::WaitMs);
    m_mouse->setMemory(DpiTableY, levelWords({400, 800, 1600}));
    QVERIFY(reload(RemapPage));
    QVERIFY(reload(DpiPage));
    QVERIFY(!dpi()->curDpiXYOpen());
    QVERIFY(!shown("xyToggle")->property("checked").toBool());
}

// Fault caught: a typed value that the mouse refused still standing in the field.
void tst_MouseDpiProgram::refusedValueLeavesTheMouseValue()
{
    QVERIFY(openPage());
    QTRY_COMPARE_WITH_TIMEOUT(fieldText("valueField"), QStringLiteral("800"), ProgramRig::WaitMs);
    QVERIFY(type("valueField", QStringLiteral("1000")));
    QTRY_COMPARE_WITH_TIMEOUT(levelX(2), 1000, ProgramRig::WaitMs);
    // The field shows it once the mouse's answer is in (it holds the value
    // before its answer reaches the window).
    QTRY_COMPARE_WITH_TIMEOUT(dpi()->curValue(), 1000, ProgramRig::WaitMs);
    QCOMPARE(fieldText("valueField"), QStringLiteral("1000"));

    m_mouse->failWritesAt(DpiTableX);
    QVERIFY(type("valueField", QStringLiteral("2000")));
    QTRY_COMPARE_WITH_TIMEOUT(fieldText("valueField"), QStringLiteral("1000"), ProgramRig::WaitMs);
    QCOMPARE(levelX(2), 1000);
    QCOMPARE(dpi()->curValue(), 1000);
    QCOMPARE(shown("singleSlider")->property("sliderIndex").toInt(),
             dpi()->optionalValueList().indexOf(1000));
}

// Fault caught: a level that the mouse's own DPI button selects not reaching the
// level grid and the value field once the user has clicked a level.
void tst_MouseDpiProgram::levelSwitchedOnTheMouseAfterAClick()
{
    QVERIFY(openPage());
    QQuickItem* grid = shown("levelGrid");
    QVERIFY(grid);
    QQuickItem* third = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((third = ProgramRig::shownIn(grid, QStringLiteral("dpiLevel3"))), ProgramRig::WaitMs);
    QVERIFY(m_rig->click(third));
    QTRY_COMPARE_WITH_TIMEOUT(dpi()->gridViewIndex(), 3, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(quint8(m_mouse->memory(DpiCurrentLevel, 1).at(0)), quint8(2), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(fieldText("valueField"), QStringLiteral("1600"), ProgramRig::WaitMs);

    // The mouse reports its DPI (X of level 1) with its battery.
    m_mouse->pushReport(dpiStatusReport(400, 80));
    QTRY_COMPARE_WITH_TIMEOUT(dpi()->gridViewIndex(), 1, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(fieldText("valueField"), QStringLiteral("400"), ProgramRig::WaitMs);
    QVERIFY(ProgramRig::shownIn(grid, QStringLiteral("dpiLevel1"))->property("checked").toBool());
    QVERIFY(!third->property("checked").toBool());
}

// Fault caught: in X/Y mode the scale label of the value under the X handle
// ("1600") drawn where the X handle covers it, the labels' row between the
// tracks being narrower than the handles reach beyond them.
void tst_MouseDpiProgram::xyScaleLabelsClearOfTheHandles()
{
    QVERIFY(openPage());
    QVERIFY(m_rig->click(shown("xyToggle")));
    QTRY_VERIFY_WITH_TIMEOUT(shown("xySlider") && shown("xySlider")->isVisible(), ProgramRig::WaitMs);
    QQuickItem* slider = shown("xySlider");
    QList<QQuickItem*> handles;
    for (const char* name : {"xHandle", "yHandle"}) {
        QQuickItem* handle = ProgramRig::shownIn(slider, QString::fromLatin1(name));
        QVERIFY(handle);
        handles.append(handle);
    }
    QStringList values;
    for (const int value : dpi()->optionalValueList())
        values.append(QString::number(value));
    int labels = 0;
    QStringList covered;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            visit(child);
            // The scale labels: texts of the slider that show a value of the list,
            // other than the values over and under the handles.
            const QString name = child->objectName();
            if (!child->inherits("QQuickText") || !child->isVisible() || name == QLatin1String("xValue")
                || name == QLatin1String("yValue") || !values.contains(child->property("text").toString()))
                continue;
            ++labels;
            const QRectF label = child->mapRectToScene(child->boundingRect());
            for (QQuickItem* handle : handles) {
                if (!(label & handle->mapRectToScene(QRectF(0, 0, handle->width(), handle->height()))).isEmpty())
                    covered.append(QStringLiteral("%1 under the %2").arg(child->property("text").toString(), handle->objectName()));
            }
        }
    };
    visit(slider);
    QVERIFY(labels >= 3);
    QCOMPARE(covered, QStringList());
}


// Fault caught: a level switch or a value change writing the mouse on the
// window's thread, which then waits for the mouse's answer (a wireless mouse
// answers in tens of milliseconds); changes asked before the answer of the one
// before lost or made from its old value.
void tst_MouseDpiProgram::changesWrittenOffTheWindowThread()
{
    QVERIFY(openPage());
    WindowThreadWrites writesOnTheWindow(*m_mouse);
    // The level grid's click, then the value typed and the plus button twice, at once.
    QVERIFY(dpi()->setCurrentDpiLevel(3));
    QVERIFY(dpi()->inputDpiValue(0, 1000));
    QVERIFY(dpi()->addDpiValue(0));
    QVERIFY(dpi()->addDpiValue(0));
    const QVector<int> values = dpi()->optionalValueList();
    const int expected = DpiValueList::stepUp(values, DpiValueList::stepUp(values, 1000));
    QVERIFY(expected > 1000);
    QTRY_COMPARE_WITH_TIMEOUT(levelX(3), expected, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(dpi()->curValue(), expected, ProgramRig::WaitMs);
    QCOMPARE(quint8(m_mouse->memory(DpiCurrentLevel, 1).at(0)), quint8(2));
    QCOMPARE(dpi()->gridViewIndex(), 3);
    QCOMPARE(dpi()->dpiModel()->get(3).dpiX, expected);
    QCOMPARE(levelX(2), 800);
    QCOMPARE(writesOnTheWindow.count(), 0);
}

// Faults caught: a DPI button of the mouse's key table shown without its
// picture or its function; a button without a DPI function, hidden, drawing
// its picture (as large as the mouse's) and laying out its caption on the
// window's thread in the turn of the answer; a function changed on the remap
// page that the DPI page's buttons do not follow.
void tst_MouseDpiProgram::onlyTheDpiButtonsDrawTheirPictures()
{
    // The factory table gives key 3 "DPI cycle+"; key 6 (Forward) is given "DPI-" (code 6).
    m_mouse = m_rig->plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    m_mouse->setMemory(KeyTable + 4 * 6, QByteArray::fromHex("08000600"));
    const QString path = ProgramRig::pathOf(m_mouse);
    QVERIFY(m_rig->waitListedAndOpen(path));
    QVERIFY(m_rig->enter(path));
    QVERIFY(dpi());
    QVERIFY(m_rig->showPage(DpiPage));
    QQuickItem* page = m_rig->shown(QStringLiteral("msDpiPage"));
    QVERIFY(page);
    // What each button of the layout shows: its caption's text when it shows,
    // and whether its picture is drawn.
    struct Button
    {
        QQuickItem* picture = nullptr;
        QQuickItem* caption = nullptr;
    };
    const auto buttons = [page] {
        QList<QQuickItem*> items;
        RunningProgramView::allItems(page, &items);
        QList<Button> found;
        for (QQuickItem* item : qAsConst(items)) {
            if (item->objectName() != QLatin1String("dpiButtonPicture"))
                continue;
            Button button{item, ProgramRig::shownIn(item->parentItem(), QStringLiteral("dpiButtonCaption"))};
            found << button;
        }
        return found;
    };
    const auto shownCaptions = [&] {
        QStringList captions;
        for (const Button& button : buttons()) {
            if (button.picture->parentItem()->isVisible() && button.caption)
                captions << button.caption->property("text").toString();
        }
        return captions;
    };
    const auto drawnAsShown = [&] {
        for (const Button& button : buttons()) {
            const bool marked = button.picture->parentItem()->isVisible();
            const int status = button.picture->property("status").toInt();
            if (marked != (status == 1 /* Image.Ready */))
                return false;
            if (!marked && (!button.picture->property("source").toUrl().isEmpty() || status != 0 /* Image.Null */
                            || !button.caption->property("text").toString().isEmpty()))
                return false;
        }
        return true;
    };
    QTRY_COMPARE_WITH_TIMEOUT(buttons().size(), 9, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownCaptions().size(), 2, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(drawnAsShown(), ProgramRig::WaitMs);
    const QStringList captions = shownCaptions();
    QVERIFY2(captions.filter(QStringLiteral("DPI cycle+")).size() == 1, qPrintable(captions.join(QLatin1Char('|'))));
    QVERIFY2(captions.filter(QStringLiteral("DPI-")).size() == 1, qPrintable(captions.join(QLatin1Char('|'))));
    for (const Button& button : buttons()) {
        if (button.picture->parentItem()->isVisible())
            QVERIFY(button.picture->property("source").toUrl().toString().endsWith(QLatin1String(".svg")));
    }

    // Forward given back its own function on the remap page: the DPI page shows one button.
    auto* remap = m_rig->page<MSRemapManager>("ms_remap_manager");
    QVERIFY(remap);
    QVERIFY(m_rig->showPage(RemapPage));
    // The fifth button of the layout is Forward (key 6).
    QCOMPARE(dpi()->keyModel()->keyList().at(4).layoutID, 6);
    QQuickItem* forward = m_rig->shown(QStringLiteral("keyButton4"));
    QVERIFY(forward);
    QVERIFY(QMetaObject::invokeMethod(remap, "restoreKey", Q_ARG(QQuickItem*, forward)));
    QTRY_VERIFY_WITH_TIMEOUT(m_mouse->memory(KeyTable + 4 * 6, 4) != QByteArray::fromHex("08000600"),
                             ProgramRig::WaitMs);
    QVERIFY(m_rig->showPage(DpiPage));
    QTRY_COMPARE_WITH_TIMEOUT(shownCaptions().size(), 1, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(drawnAsShown(), ProgramRig::WaitMs);
    QVERIFY2(shownCaptions().constFirst().contains(QLatin1String("DPI cycle+")), qPrintable(shownCaptions().join('|')));
}

KBAY_TEST_MAIN(tst_MouseDpiProgram)
#include "tst_MouseDpiProgram.moc"
