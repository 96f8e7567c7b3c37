// The demo's keyboard (Y700diy-98) in the program as a user runs it: listed,
// opened and entered, with the device object the program made for it reading
// and writing the keyboard's own memory; its pages taken apart when it is left.
#include "ConfigManager.h"
#include "ConfigureManager.h"
#include "DeviceConfigEngine.h"
#include "KBServiceManager.h"
#include "KeyBoardDataHandler.h"
#include "PointerCenter.h"
#include "ProgramRig.h"
#include "SimKeyboard.h"
#include "TestMain.h"
#include "TurnByTurnDeletion.h"
#include "WindowThreadWrites.h"

#include <QHash>
#include <QQmlProperty>
#include <QTimer>

#include <algorithm>

class tst_RunningKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void enteredKeyboardAnswersFromItsMemory();
    void enteringAsksTheKeyboardOffTheWindow();
    void enteredKeyboardShowsItsPictureBeforeItsKeys();
    void keysAskedForBeforeTheirFrameAreAllThere_data();
    void keysAskedForBeforeTheirFrameAreAllThere();
    void leftPagesGoAShareATurn();

private:
    // The demo's keyboard plugged in, listed and opened; its path.
    QString plugKeyboard();
    // The key items under the keyboard's picture of the main view.
    int keysUnderThePicture() const;

    std::unique_ptr<ProgramRig> m_rig;
};

QString tst_RunningKeyboard::plugKeyboard()
{
    auto keyboard = ProgramRig::demoKeyboard();
    m_rig->backend.addDevice(keyboard);
    const QString path = QString::fromUtf8(keyboard->commandPath());
    return m_rig->waitListedAndOpen(path) ? path : QString();
}

int tst_RunningKeyboard::keysUnderThePicture() const
{
    // Visual children: the picture and its keys are made by the keyboard's
    // manager and only placed into the page.
    QQuickItem* pane = ProgramRig::shownIn(m_rig->window()->rootObject(), QStringLiteral("kbKeys"));
    int keys = 0;
    for (QQuickItem* child : pane ? pane->childItems() : QList<QQuickItem*>())
        keys += child->objectName() == QLatin1String("keyboardKey") ? 1 : 0;
    return keys;
}

// Faults caught: a keyboard whose device object answers every read with a
// failure, and a setting written outside the keyboard's current configuration.
void tst_RunningKeyboard::enteredKeyboardAnswersFromItsMemory()
{
    ProgramRig& rig = *m_rig;
    auto keyboard = ProgramRig::demoKeyboard();
    // The keyboard is on its second configuration.
    keyboard->setMemory(SimKeyboard::ConfigRecordAddress + 1, QByteArray(1, '\x01'));
    rig.backend.addDevice(keyboard);
    const QString path = QString::fromUtf8(keyboard->commandPath());
    QVERIFY(rig.waitListedAndOpen(path));
    QCOMPARE(rig.list()->deviceModel()->get(rig.rowOf(path)).value("deviceName").toString(),
             QStringLiteral("Y700diy-98"));
    QVERIFY(rig.enter(path));

    BaseDevice* device = rig.openDevice(path);
    QVERIFY(device);
    // A Telink keyboard: its version is three single bytes.
    QCOMPARE(QString::fromLatin1(device->metaObject()->className()), QStringLiteral("KBForTelink"));
    keyboard->setMemory(8, QByteArray::fromHex("01000c"));
    QCOMPARE(device->getFWVersion().value("DataMap").toMap().value("Version").toString(), QStringLiteral("V1.0.12"));
    QVERIFY(device->setSleepTime(25));
    QCOMPARE(keyboard->memory(SimKeyboard::configBase(1) + 48, 1), QByteArray(1, char(25)));
    QCOMPARE(keyboard->memory(SimKeyboard::configBase(0) + 48, 1), QByteArray(1, char(10)));
    const QVariantList keys = device->getKeyInfoList({120}, 1).value("DataList").toList();
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys.first().toMap().value("KeyType").toInt(), 9);
}

// Faults caught: the click that selects and enters the keyboard reading its
// configuration list, its current configuration or that configuration's name
// on the window's thread (the window waits for the keyboard meanwhile); and,
// read on the worker, the title's configuration name, the profiles page's
// list or the profile of that name missing once the answers are back.
void tst_RunningKeyboard::enteringAsksTheKeyboardOffTheWindow()
{
    ProgramRig& rig = *m_rig;
    auto keyboard = ProgramRig::demoKeyboard();
    // The keyboard is on its second configuration, named "Office".
    keyboard->setMemory(SimKeyboard::ConfigRecordAddress + 1, QByteArray(1, '\x01'));
    keyboard->setConfigName(1, QStringLiteral("Office"));
    rig.backend.addDevice(keyboard);
    const QString path = QString::fromUtf8(keyboard->commandPath());
    QVERIFY(rig.waitListedAndOpen(path));
    // A mouse beside it, so that the click selects the keyboard too.
    auto mouse = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    // The list's own questions after the devices opened are over.
    QVERIFY(QTest::qWaitFor([&] { return rig.listedOpenAndSettled(path) && rig.listedOpenAndSettled(ProgramRig::pathOf(mouse)); },
                            ProgramRig::WaitMs));
    // The mouse highlighted first, as a user looks at it before the keyboard.
    QQuickItem* list = rig.item("deviceListPage");
    QVERIFY(QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, rig.rowOf(ProgramRig::pathOf(mouse)))));
    QVERIFY(ProgramRig::windowGoesOn(this));
    QVERIFY(list->property("currentIndex").toInt() != rig.rowOf(path));

    ConfigureManager* profiles = rig.list()->configureManager();
    QVERIFY(profiles);
    WindowThreadWrites onTheWindow(*keyboard);
    QVERIFY(rig.enter(path));
    QCOMPARE(onTheWindow.count(), 0);
    // The answers come back from the worker: the title names the configuration,
    // the profiles page lists it, and the profile of that name is loaded.
    QTRY_COMPARE_WITH_TIMEOUT(profiles->curConfigName(), QStringLiteral("Office"), ProgramRig::WaitMs);
    QVERIFY(QTest::qWaitFor([&] { return !rig.manager()->profileLoading(); }, ProgramRig::WaitMs));
    QCOMPARE(DeviceConfigEngine::instance()->currentConfigPath(),
             DeviceConfigEngine::profileFilePath(QStringLiteral("Y700diy-98"), QStringLiteral("Office")));
    QVERIFY(ProgramRig::windowGoesOn(this));
    QCOMPARE(onTheWindow.count(), 0);
    onTheWindow.stop();
}

// Faults caught: the hundred keys made within the click that enters the
// keyboard (its first frame waits for them), and keys made after that frame
// that miss what the page set on the keys made before them (the lighting
// state and captions) or never come at all.
void tst_RunningKeyboard::enteredKeyboardShowsItsPictureBeforeItsKeys()
{
    ProgramRig& rig = *m_rig;
    const QString path = plugKeyboard();
    QVERIFY(!path.isEmpty());
    const int tableKeys = KeyBoardDataHandler::loadConfigInfo(QStringLiteral("Y700diy-98")).keys.size();
    QVERIFY(tableKeys > 60);

    // The keys under the picture when the first frame that shows the lighting
    // page is handed to the renderer, and whether that frame reached the screen.
    int keysInFirstFrame = -1;
    bool firstFrameSwapped = false;
    QQuickWindow* window = rig.window();
    // Goes before the flags, with a frame still queued for it.
    QObject watch;
    QMetaObject::Connection animating = connect(window, &QQuickWindow::afterAnimating, &watch, [&] {
        QQuickItem* page = ProgramRig::shownIn(rig.window()->rootObject(), QStringLiteral("kbLightingPage"));
        if (keysInFirstFrame < 0 && page && page->isVisible())
            keysInFirstFrame = keysUnderThePicture();
    });
    QMetaObject::Connection swapped = connect(window, &QQuickWindow::frameSwapped, &watch, [&] {
        if (keysInFirstFrame >= 0)
            firstFrameSwapped = true;
    }, Qt::QueuedConnection);
    QVERIFY(rig.enter(path));
    QTRY_VERIFY_WITH_TIMEOUT(firstFrameSwapped, ProgramRig::WaitMs);
    disconnect(animating);
    disconnect(swapped);
    QCOMPARE(keysInFirstFrame, 0);

    // Then the keys come, frame after frame, without anyone asking for them.
    auto* keyboard = rig.page<KBServiceManager>("kb_service_manager");
    QVERIFY(keyboard);
    QTRY_VERIFY_WITH_TIMEOUT(keyboard->keysMade(), ProgramRig::WaitMs);
    QCOMPARE(keysUnderThePicture(), tableKeys);
    const QList<QPointer<QQuickItem>> keys = keyboard->keyItems();
    QCOMPARE(keys.size(), tableKeys);
    for (const QPointer<QQuickItem>& key : keys) {
        QVERIFY(key && key->isVisible() && key->width() > 0);
        QCOMPARE(key->property("state").toString(), QStringLiteral("lighting"));
        QCOMPARE(key->property("centerText").toString(), key->property("rightBottomText").toString());
    }
}

void tst_RunningKeyboard::keysAskedForBeforeTheirFrameAreAllThere_data()
{
    QTest::addColumn<bool>("drag");
    QTest::newRow("Select All Keys") << false;
    QTest::newRow("a drag over the keyboard") << true;
}

// Faults caught: a selection made in the moment between entering and the keys'
// frames (the lighting page's "Select All Keys", a drag over the picture)
// taking only the keys made by then.
void tst_RunningKeyboard::keysAskedForBeforeTheirFrameAreAllThere()
{
    QFETCH(bool, drag);
    ProgramRig& rig = *m_rig;
    const QString path = plugKeyboard();
    QVERIFY(!path.isEmpty());
    const int tableKeys = KeyBoardDataHandler::loadConfigInfo(QStringLiteral("Y700diy-98")).keys.size();
    QQuickItem* list = rig.item("deviceListPage");
    QVERIFY(list);
    QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, rig.rowOf(path)));
    QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
    // Still within the click: no frame has shown the page yet.
    auto* keyboard = rig.page<KBServiceManager>("kb_service_manager");
    QVERIFY(keyboard);
    QVERIFY(!keyboard->keysMade());
    if (drag) {
        // What the picture's drag area tells on a press and on moving over the
        // last key of the table (the bottom right one).
        QObject* pane = keyboard->topItem();
        QVERIFY(pane);
        const KeyRect last = KeyBoardDataHandler::loadConfigInfo(QStringLiteral("Y700diy-98")).keys.last();
        const double unit = KBServiceManager::KeyUnit * keyboard->scale();
        QVERIFY(QMetaObject::invokeMethod(pane, "topItemDown", Q_ARG(bool, true)));
        QVERIFY(QMetaObject::invokeMethod(pane, "mouseXYChanged", Q_ARG(int, int(unit * (last.x + last.w / 2))),
                                          Q_ARG(int, int(unit * (last.y + last.h / 2)))));
        QVERIFY(QMetaObject::invokeMethod(pane, "topItemDown", Q_ARG(bool, false)));
        QCOMPARE(keyboard->selectedKeys().size(), 1);
        QCOMPARE(keyboard->selectedKeys().first()->property("ID").toInt(), tableKeys - 1);
    } else {
        keyboard->selectAllKeys();
        QVERIFY(keyboard->keysMade());
        QCOMPARE(keyboard->selectedKeys().size(), tableKeys);
    }
    QCOMPARE(keysUnderThePicture(), tableKeys);
    for (const QPointer<QQuickItem>& key : keyboard->keyItems())
        QCOMPARE(key->property("state").toString(), QStringLiteral("lighting"));
}


// Fault caught: a page of the keyboard that was left deleted whole in one turn
// of the window's thread (the remap page, five hundred objects, cost 10 ms), or
// a part of it left behind, also when the keyboard is unplugged meanwhile.
void tst_RunningKeyboard::leftPagesGoAShareATurn()
{
    ProgramRig& rig = *m_rig;
    const QString path = plugKeyboard();
    QVERIFY(!path.isEmpty());
    QVERIFY(rig.enter(path));
    QPointer<QQuickItem> devicePage = rig.shown(QStringLiteral("devicePage"));
    QVERIFY(devicePage);
    QTRY_VERIFY_WITH_TIMEOUT(devicePage->property("allPagesMade").toBool(), ProgramRig::WaitMs);

    // Every object of the module pages, and the turn each goes on; a part of a
    // page larger than the share of a turn goes whole.
    int turn = 0;
    QHash<int, int> goneOnTurn;
    QList<QPointer<QObject>> objects;
    int largestPart = TurnByTurnDeletion::PartsPerTurn;
    int largePages = 0;
    QObject watcher;
    QList<QQuickItem*> items;
    ProgramRig::allItems(devicePage, &items);
    for (QQuickItem* item : qAsConst(items)) {
        auto* made = item->inherits("QQuickLoader") && item->property("pageId").isValid()
                         ? item->property("item").value<QQuickItem*>()
                         : nullptr;
        if (!made)
            continue;
        QObjectList tree = made->findChildren<QObject*>();
        tree.prepend(made);
        largePages += tree.size() > TurnByTurnDeletion::PartsPerTurn ? 1 : 0;
        for (QObject* part : made->children())
            largestPart = std::max(largestPart, 1 + int(part->findChildren<QObject*>().size()));
        for (QObject* object : qAsConst(tree)) {
            objects.append(object);
            connect(object, &QObject::destroyed, &watcher, [&] { ++goneOnTurn[turn]; });
        }
    }
    QVERIFY(largePages > 0);
    QTimer turns;
    turns.setInterval(0);
    connect(&turns, &QTimer::timeout, &watcher, [&turn] { ++turn; });
    turns.start();
    // The keyboard leaves on the turn after the first part of its pages went.
    std::shared_ptr<SimDevice> keyboard;
    for (const auto& device : rig.backend.devices()) {
        if (QString::fromUtf8(device->commandPath()) == path)
            keyboard = device;
    }
    QVERIFY(keyboard);
    bool unpluggedDuringTeardown = false;
    connect(objects.first(), &QObject::destroyed, &watcher, [&] {
        QTimer::singleShot(0, &watcher, [&] {
            unpluggedDuringTeardown = !devicePage.isNull();
            keyboard->unplug();
        });
    });

    rig.manager()->setPageIndex(-1);
    QQmlProperty(rig.item("switch_view"), QStringLiteral("currentIndexID")).write(0);
    QVERIFY(rig.onDeviceList());
    QTRY_VERIFY_WITH_TIMEOUT(devicePage.isNull(), ProgramRig::WaitMs);
    turns.stop();
    QVERIFY(unpluggedDuringTeardown);
    QVERIFY(std::all_of(objects.begin(), objects.end(), [](const QPointer<QObject>& o) { return o.isNull(); }));
    for (auto it = goneOnTurn.cbegin(); it != goneOnTurn.cend(); ++it)
        QVERIFY2(it.value() <= largestPart, qPrintable(QStringLiteral("%1 objects on turn %2, the largest part %3")
                                                           .arg(it.value()).arg(it.key()).arg(largestPart)));
    QTRY_VERIFY_WITH_TIMEOUT(rig.rowOf(path) < 0, ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rig.manager()->retiredManagerCount(), 0, ProgramRig::WaitMs);

    // Plugged back and entered again, it gets pages of its own.
    keyboard->plugIn();
    QVERIFY(rig.waitListedAndOpen(path));
    QVERIFY(rig.enter(path));
    QVERIFY(rig.shown(QStringLiteral("devicePage")));
    QVERIFY(rig.shown(QStringLiteral("kbLightingPage")));
}

KBAY_TEST_MAIN(tst_RunningKeyboard)
#include "tst_RunningKeyboard.moc"
