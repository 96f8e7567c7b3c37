// The remap page in the program as a user runs it (the construction path of main,
// its own threads and main view) on a simulated KX9PRO, against what the mouse
// holds: the page opened first shows every button of the mouse with its
// function, a key that the mouse changed after the user set it reaches its
// button when the page reads the mouse again, a write the mouse refuses
// leaves the button on the mouse's function, and the page made before it is
// shown has its key functions ready and makes nothing again when shown again.
#include "DeviceRequestQueue.h"
#include "KeyModel.h"
#include "MSRemapManager.h"
#include "ProgramRig.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "TestMain.h"

#include "CharModel.h"

#include <QSignalSpy>

namespace {
// The generic mouse's key table: one 4-byte entry per key number.
constexpr quint32 RemapKeyTable = 0x600;
constexpr int RemapModule = 21;
constexpr int DpiModule = 20;
} // namespace

class tst_MouseRemapPageProgram : public QObject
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

    void shownFirstHoldsEveryButton();
    void mouseChangeReachesTheChangedButton();
    void refusedWriteKeepsTheMouseFunction();
    void shownAgainMakesNothingAgain();

private:
    // The KX9PRO entered with the remap page as the first page the user opens.
    bool openPage()
    {
        m_mouse = m_rig->plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
        const QString path = ProgramRig::pathOf(m_mouse);
        if (!m_rig->waitListedAndOpen(path) || !m_rig->enter(path) || !remap())
            return false;
        return reload();
    }
    MSRemapManager* remap() const
    {
        return qobject_cast<MSRemapManager*>(m_rig->manager()->pageManager(QStringLiteral("ms_remap_manager")));
    }
    // Shows the remap page (after another one when it is shown already) and waits
    // until it has decoded the key list it asked the mouse for.
    bool reload()
    {
        if (m_rig->manager()->pageIndex() == RemapModule && !m_rig->showPage(DpiModule))
            return false;
        // Shared with the queued call, which may still run after this function returned.
        const auto answered = std::make_shared<bool>(false);
        // Queued behind the manager's own connection: it runs once the manager took the answer.
        const QMetaObject::Connection answer
            = QObject::connect(m_rig->list()->readDataHandler()->reader(), &ReadDataHandler::emitKeyInfoListChanged,
                               remap(), [answered] { *answered = true; }, Qt::QueuedConnection);
        const bool shown = m_rig->showPage(RemapModule)
            && QTest::qWaitFor([&] { return *answered && remap()->keyInfoLoaded(); }, ProgramRig::WaitMs);
        QObject::disconnect(answer);
        return shown;
    }
    QQuickItem* button(int row) const { return m_rig->shown(QStringLiteral("keyButton%1").arg(row)); }
    QString display(int row) const
    {
        QQuickItem* item = button(row);
        return item ? item->property("state").toString() + QLatin1Char('|') + item->property("keyFuncName").toString()
                    : QString();
    }
    QQuickItem* control(const QString& keyword) const
    {
        for (QQuickItem* item : remap()->charControls()) {
            if (item->property("keyword").toString() == keyword)
                return item;
        }
        return nullptr;
    }
    // Picks the middle button, then `keyword` of the keyboard tab.
    bool setMiddle(const QString& keyword)
    {
        if (!m_rig->click(button(2)) || !QTest::qWaitFor([this] { return remap()->currentIndex() == 2; }, ProgramRig::WaitMs)
            || !m_rig->click(m_rig->shown(QStringLiteral("tab2"))))
            return false;
        if (!QTest::qWaitFor([&] { return control(keyword) != nullptr; }, ProgramRig::WaitMs))
            return false;
        return m_rig->click(control(keyword));
    }
    QByteArray middleEntry() const { return m_mouse->memory(RemapKeyTable + 4 * 1, 4); }

    std::unique_ptr<ProgramRig> m_rig;
    std::shared_ptr<SimMouse> m_mouse;
};

// Fault caught: a page opened first that shows fewer buttons than the mouse has,
// or buttons without the function the mouse holds.
void tst_MouseRemapPageProgram::shownFirstHoldsEveryButton()
{
    QVERIFY(openPage());
    const int rows = remap()->keyModel()->rowCount();
    QVERIFY(rows >= 5);
    for (int row = 0; row < rows; ++row) {
        QQuickItem* item = button(row);
        QVERIFY2(item && item->isVisible(), qPrintable(QStringLiteral("button %1").arg(row)));
        QCOMPARE(item->property("state").toString(), QStringLiteral("default"));
        QVERIFY(!item->property("name").toString().isEmpty());
    }
    QVERIFY(!button(rows));
    QCOMPARE(display(0), QStringLiteral("default|Left"));
}

// Fault caught: a button that the user set keeping the user's function after
// the mouse changed the key, when the page reads the mouse again.
void tst_MouseRemapPageProgram::mouseChangeReachesTheChangedButton()
{
    QVERIFY(openPage());
    const QByteArray factory = middleEntry();
    QVERIFY(setMiddle(QStringLiteral("A")));
    QTRY_COMPARE_WITH_TIMEOUT(middleEntry(), QByteArray::fromHex("00000400"), ProgramRig::WaitMs);
    QCOMPARE(display(2), QStringLiteral("keyboard|A"));

    // Another program (or the mouse's own profile switch) puts B on the key.
    m_mouse->setMemory(RemapKeyTable + 4 * 1, QByteArray::fromHex("00000500"));
    QVERIFY(reload());
    QTRY_COMPARE_WITH_TIMEOUT(display(2), QStringLiteral("keyboard|B"), ProgramRig::WaitMs);

    // And back to its factory function.
    m_mouse->setMemory(RemapKeyTable + 4 * 1, factory);
    QVERIFY(reload());
    QTRY_COMPARE_WITH_TIMEOUT(button(2)->property("state").toString(), QStringLiteral("default"),
                              ProgramRig::WaitMs);
}

// Fault caught: a function the mouse refused shown on the button as if it had
// been taken.
void tst_MouseRemapPageProgram::refusedWriteKeepsTheMouseFunction()
{
    QVERIFY(openPage());
    QVERIFY(setMiddle(QStringLiteral("A")));
    QTRY_COMPARE_WITH_TIMEOUT(middleEntry(), QByteArray::fromHex("00000400"), ProgramRig::WaitMs);

    QSignalSpy prompts(m_rig->window()->promptManager(), &PromptManager::displayPromptPopup);
    m_mouse->failWritesAt(RemapKeyTable + 4 * 1);
    QVERIFY(m_rig->click(control(QStringLiteral("C"))));
    QTRY_VERIFY_WITH_TIMEOUT(!prompts.isEmpty(), ProgramRig::WaitMs);
    QCOMPARE(middleEntry(), QByteArray::fromHex("00000400"));
    QCOMPARE(display(2), QStringLiteral("keyboard|A"));

    // What the page reads next is still the mouse's function.
    QVERIFY(reload());
    QCOMPARE(display(2), QStringLiteral("keyboard|A"));
}

// Faults caught: a remap page that makes its key-function controls only when
// it is first shown, or makes them again (with the AI functions' grid) each
// time it is shown, though nothing they show changed.
void tst_MouseRemapPageProgram::shownAgainMakesNothingAgain()
{
    m_mouse = m_rig->plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    const QString path = ProgramRig::pathOf(m_mouse);
    QVERIFY(m_rig->waitListedAndOpen(path) && m_rig->enter(path) && remap());
    QCOMPARE(m_rig->manager()->pageIndex(), DpiModule);

    // Made after the DPI page, hidden: its first tab's controls are made then.
    QQuickItem* content = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        QQuickItem* panel = m_rig->shown(QStringLiteral("keyFunctionsPanel"));
        content = panel ? ProgramRig::shownIn(panel, QStringLiteral("content")) : nullptr;
        return content && !remap()->charControls().isEmpty();
    }, ProgramRig::WaitMs));
    QVERIFY(!content->isVisible());
    QVERIFY(QTest::qWaitFor([this] { return remap()->charControls().size() >= 5; }, ProgramRig::WaitMs));
    QList<QPointer<QQuickItem>> made;
    for (QQuickItem* item : remap()->charControls())
        made.append(item);

    QSignalSpy resets(remap()->charModel(), &QAbstractItemModel::modelReset);
    QVERIFY(reload());
    const QList<QQuickItem*> shown = remap()->charControls();
    QVERIFY(shown.size() >= made.size());
    for (int i = 0; i < made.size(); ++i) {
        QVERIFY2(made.at(i) && made.at(i).data() == shown.at(i), qPrintable(QStringLiteral("control %1").arg(i)));
        QCOMPARE(made.at(i)->parentItem(), content);
    }
    QVERIFY(shown.first()->isVisible());

    // Shown again: the same controls, the same grid.
    QVERIFY(reload());
    QCOMPARE(remap()->charControls(), shown);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(display(0), QStringLiteral("default|Left"));
    // What they give still reaches the mouse.
    QVERIFY(setMiddle(QStringLiteral("A")));
    QTRY_COMPARE_WITH_TIMEOUT(middleEntry(), QByteArray::fromHex("00000400"), ProgramRig::WaitMs);
}

KBAY_TEST_MAIN(tst_MouseRemapPageProgram)
#include "tst_MouseRemapPageProgram.moc"
