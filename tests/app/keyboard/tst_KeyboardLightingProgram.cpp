// The keyboard lighting page in the program as a user runs it, on a simulated
// Y700diy-98: the page shown first on entering shows the keyboard's mode; its
// sliders follow the keyboard after the user moved them and come back to the
// keyboard's value when the keyboard refuses a change; a custom mode the user
// adds takes the colour the user gives chosen keys; the keys of the picture
// made after the page showed the keyboard's mode take the mode's colours; the
// keys of a keyboard left go, and entered again it shows and lights new ones.
#include "DynamicLightingEffect.h"
#include "KBLightingManager.h"
#include "KBServiceManager.h"
#include "KeyboardProgramRig.h"
#include "LightModeModel.h"
#include "PromptManager.h"
#include "TestMain.h"
#include "WorkerQuiet.h"

#include <QColor>
#include <QHash>
#include <QQuickItemGrabResult>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
QByteArray lightingBytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// Configuration 0 shows Breathing (mode 101) at brightness 61, speed 77 in
// #123456; configuration 1 shows it at 33 and 88.
void breathingInTwoConfigurations(SimKeyboard& keyboard)
{
    const struct {
        int configuration, brightness, speed;
    } modes[] = {{0, 61, 77}, {1, 33, 88}};
    for (const auto& mode : modes) {
        keyboard.setMemory(KeyboardProgramRig::currentLight(mode.configuration), lightingBytes({101}));
        keyboard.setMemory(KeyboardProgramRig::trendRecord(mode.configuration, 1),
                           lightingBytes({mode.brightness, mode.speed, 1, 0, 0x12, 0x34, 0x56, 0}));
    }
}
} // namespace

class tst_KeyboardLightingProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<KeyboardProgramRig>(
            QStringList{"qrc:/KeyBoard/KBLightingPage.qml", "qrc:/KeyBoard/Lighting/"});
        m_rig->prepare = breathingInTwoConfigurations;
        QVERIFY(m_rig->plugAndEnter());
        m_rig->logPrompts();
        QTRY_VERIFY_WITH_TIMEOUT(lighting() && lighting()->lightModeModel()->rowCount() > 1,
                                 KeyboardProgramRig::WaitMs);
    }
    void cleanup()
    {
        const QStringList warnings = KeyboardProgramRig::qmlWarnings();
        m_rig.reset();
        QCOMPARE(warnings, QStringList());
    }

    void shownFirstWithTheKeyboardsMode();
    void eachZoneShowsItsLayout();
    void sliderFollowsTheKeyboard_data();
    void sliderFollowsTheKeyboard();
    void refusedChangeLeavesTheKeyboardsValue_data();
    void refusedChangeLeavesTheKeyboardsValue();
    void newCustomModeTakesAColour();
    void customModeShownAgainAfterLeaving();
    void customModeStaysTheUsersOverARestart();
    void keysMadeAfterTheModeShowItsColours_data();
    void keysMadeAfterTheModeShowItsColours();
    void leftKeyboardsKeysGoAndComeAgain_data();
    void leftKeyboardsKeysGoAndComeAgain();

private:
    // A custom mode added as the user adds one: the add cell, its name typed
    // into the popup, OK.
    bool addedWithTheAddCell(const char* name)
    {
        if (!KeyboardProgramRig::clickAt(inUnderShaft("lightMode0")))
            return false;
        QQuickItem* popup = m_rig->shown(QStringLiteral("addCustomLightModePopup"));
        if (!popup || !popup->isVisible())
            return false;
        for (char letter : QByteArray(name))
            QTest::keyClick(static_cast<QWindow*>(m_rig->window()), letter);
        KBLightingManager* manager = lighting();
        const int rows = manager->lightModeModel()->rowCount();
        // The page shows the added mode once the keyboard has taken the switch to it.
        return KeyboardProgramRig::clickAt(m_rig->shown(QStringLiteral("addOkButton"), popup))
            && QTest::qWaitFor([manager, rows] { return manager->index() == rows; }, KeyboardProgramRig::WaitMs)
            && switchAnswered();
    }
    // The row is chosen in the click; its settings are shown once the keyboard
    // answered the switch on the request worker.
    bool switchAnswered() const
    {
        return WorkerQuiet::waitUntilQuiet(m_rig->list()->readDataHandler()->reader());
    }
    // The program ended and started again on the same folders and the same
    // keyboard, entered again on its lighting page once the page has read it.
    bool restarted()
    {
        m_rig->program.reset();
        m_rig->start();
        return m_rig->waitListedAndOpen(m_rig->path) && m_rig->enter(m_rig->path)
            && QTest::qWaitFor([this] { return lighting() && lighting()->lightModeModel()->rowCount() > 1; },
                               KeyboardProgramRig::WaitMs);
    }
    KBLightingManager* lighting() const { return m_rig->page<KBLightingManager>("kb_lighting_manager"); }
    QQuickItem* underShaft() const { return m_rig->shown(QStringLiteral("underShaftLight")); }
    QQuickItem* inUnderShaft(const char* name) const
    {
        return m_rig->shown(QString::fromLatin1(name), underShaft());
    }
    QQuickItem* slider(const QString& name) const { return m_rig->shown(name, underShaft()); }
    int brightnessOnKeyboard(int configuration) const
    {
        return quint8(m_rig->keyboard->memory(KeyboardProgramRig::trendRecord(configuration, 1), 1).at(0));
    }
    int speedOnKeyboard(int configuration) const
    {
        return quint8(m_rig->keyboard->memory(KeyboardProgramRig::trendRecord(configuration, 1) + 1, 1).at(0));
    }
    // The fourth preset.
    static constexpr QRgb Green = 0x00FF0A;
    // A and S chosen on the picture and given the fourth preset, as the user
    // does: true once A shows it.
    bool aAndSLitGreen() const
    {
        for (const char* keyword : {"A", "S"}) {
            if (!KeyboardProgramRig::clickAt(keyItem(QString::fromLatin1(keyword))))
                return false;
        }
        return KeyboardProgramRig::clickAt(inUnderShaft("preset3")) && QTest::qWaitFor([this] {
            return keyItem("A")->property("keyLightingColor").value<QColor>() == QColor(Green);
        }, KeyboardProgramRig::WaitMs);
    }
    QQuickItem* keyItem(const QString& keyword) const
    {
        auto* view = m_rig->page<KBServiceManager>("kb_service_manager");
        for (const QPointer<QQuickItem>& item : view->keyItems()) {
            if (item && item->property("keywords").toString() == keyword)
                return item;
        }
        return nullptr;
    }
    std::unique_ptr<KeyboardProgramRig> m_rig;
};

// Faults caught: a page that shows the lighting manager's start values (or
// none) when it is the first page opened; zone names shown as the keyboard's
// codes.
void tst_KeyboardLightingProgram::shownFirstWithTheKeyboardsMode()
{
    QQuickItem* page = m_rig->shown(QStringLiteral("kbLightingPage"));
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), KeyboardProgramRig::WaitMs);
    QQuickItem* grid = inUnderShaft("lightModeGrid");
    QVERIFY(grid);
    // Breathing is row 2: the add cell, Steady, Breathing.
    QTRY_COMPARE_WITH_TIMEOUT(grid->property("currentIndex").toInt(), 2, KeyboardProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(slider(QStringLiteral("brightnessSlider"))->property("value").toInt(), 61,
                              KeyboardProgramRig::WaitMs);
    QCOMPARE(slider(QStringLiteral("speedSlider"))->property("value").toInt(), 77);
    QCOMPARE(inUnderShaft("currentColorText")->property("text").toString(), QStringLiteral("#123456"));
    QCOMPARE(inUnderShaft("brightnessValue")->property("text").toString(), QStringLiteral("61%"));

    const QStringList zones{"UnderShaft", "SideLights", "RgbIndicator"};
    const QStringList texts{"Under-switch Light", "Side Light", "Indicator Light"};
    for (int i = 0; i < zones.size(); ++i) {
        QQuickItem* zone = m_rig->shown(QStringLiteral("zone_") + zones.at(i));
        QVERIFY2(zone && zone->isVisible(), qPrintable(zones.at(i)));
        QCOMPARE(zone->property("text").toString(), texts.at(i));
    }
    QCOMPARE(m_rig->prompts, QStringList());
}

// Faults caught: a zone's layout that never shows when its zone is picked (the
// side and indicator layouts are made the first time their zone is shown), and
// one left on screen beside the next zone's.
void tst_KeyboardLightingProgram::eachZoneShowsItsLayout()
{
    QQuickItem* page = m_rig->shown(QStringLiteral("kbLightingPage"));
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible() && underShaft() && underShaft()->isVisible(), KeyboardProgramRig::WaitMs);
    // Entering made the layout of the zone it shows only.
    QVERIFY(!ProgramRig::shownIn(page, QStringLiteral("sideLight")));
    QVERIFY(!ProgramRig::shownIn(page, QStringLiteral("rgbLight")));

    const QStringList zones{"SideLights", "RgbIndicator", "UnderShaft", "SideLights"};
    const QStringList layouts{"sideLight", "rgbLight", "underShaftLight", "sideLight"};
    const QStringList parts{"sideLightModeGrid", "indicatorModePanel", "lightModeGrid", "sideLightModeGrid"};
    for (int i = 0; i < zones.size(); ++i) {
        // What a click on the zone's button asks of the manager.
        QVERIFY(ProgramRig::shownIn(page, QStringLiteral("zone_") + zones.at(i)));
        lighting()->setModuleName(zones.at(i));
        for (const QString& layout : {QStringLiteral("sideLight"), QStringLiteral("rgbLight"), QStringLiteral("underShaftLight")}) {
            QQuickItem* item = ProgramRig::shownIn(page, layout);
            const bool shown = item && item->isVisible() && item->width() > 0;
            QVERIFY2(shown == (layout == layouts.at(i)), qPrintable(zones.at(i) + ": " + layout));
        }
        QQuickItem* part = ProgramRig::shownIn(ProgramRig::shownIn(page, layouts.at(i)), parts.at(i));
        QVERIFY2(part && part->isVisible(), qPrintable(parts.at(i)));
    }
    QCOMPARE(m_rig->prompts, QStringList());
}

void tst_KeyboardLightingProgram::sliderFollowsTheKeyboard_data()
{
    QTest::addColumn<QString>("sliderName");
    QTest::addColumn<int>("otherConfigurationValue");
    QTest::newRow("brightness") << "brightnessSlider" << 33;
    QTest::newRow("speed") << "speedSlider" << 88;
}

// Faults caught: a slider whose value the page assigned, so that it keeps the
// user's value when the keyboard shows another configuration.
void tst_KeyboardLightingProgram::sliderFollowsTheKeyboard()
{
    QFETCH(QString, sliderName);
    QFETCH(int, otherConfigurationValue);
    QQuickItem* control = slider(sliderName);
    QVERIFY(control);
    QTRY_COMPARE_WITH_TIMEOUT(control->property("value").toInt(), sliderName == "speedSlider" ? 77 : 61,
                              KeyboardProgramRig::WaitMs);
    QVERIFY(KeyboardProgramRig::clickAt(control, 0.9));
    const bool brightness = sliderName == QLatin1String("brightnessSlider");
    // The page's read of the keyboard may still be on its way: it ends on the
    // value the user chose.
    QTRY_VERIFY_WITH_TIMEOUT(control->property("value").toInt() != 61 && control->property("value").toInt() != 77,
                             KeyboardProgramRig::WaitMs);
    const int moved = control->property("value").toInt();
    QTRY_COMPARE_WITH_TIMEOUT(brightness ? brightnessOnKeyboard(0) : speedOnKeyboard(0), moved,
                              KeyboardProgramRig::WaitMs);

    // Another configuration is picked for the keyboard (as the profiles page picks
    // one), and the user comes back to the lighting page.
    QVERIFY(m_rig->openDevice(m_rig->path)->setCurConfig(1));
    QCOMPARE(quint8(m_rig->keyboard->memory(SimKeyboard::ConfigRecordAddress + 1, 1).at(0)), 1);
    QVERIFY(m_rig->showPage(KeyboardProgramRig::SettingPage));
    QVERIFY(m_rig->showPage(KeyboardProgramRig::LightingPage));
    QTRY_COMPARE_WITH_TIMEOUT(control->property("value").toInt(), otherConfigurationValue,
                              KeyboardProgramRig::WaitMs);
    QCOMPARE(brightness ? lighting()->brightness() : lighting()->speed(), otherConfigurationValue);
}

void tst_KeyboardLightingProgram::refusedChangeLeavesTheKeyboardsValue_data()
{
    QTest::addColumn<QString>("sliderName");
    QTest::addColumn<int>("keyboardValue");
    QTest::newRow("brightness") << "brightnessSlider" << 61;
    QTest::newRow("speed") << "speedSlider" << 77;
}

// Faults caught: a refused write that leaves the slider, and the value the
// next save sends, on what the keyboard did not take.
void tst_KeyboardLightingProgram::refusedChangeLeavesTheKeyboardsValue()
{
    QFETCH(QString, sliderName);
    QFETCH(int, keyboardValue);
    QQuickItem* control = slider(sliderName);
    QVERIFY(control);
    QTRY_COMPARE_WITH_TIMEOUT(control->property("value").toInt(), keyboardValue, KeyboardProgramRig::WaitMs);
    m_rig->keyboard->failWritesAt(KeyboardProgramRig::trendRecord(0, 1));
    QVERIFY(KeyboardProgramRig::clickAt(control, 0.9));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->prompts.contains("error|Failed to update dynamic lighting effect"),
                             KeyboardProgramRig::WaitMs);
    QCOMPARE(control->property("value").toInt(), keyboardValue);
    const bool brightness = sliderName == QLatin1String("brightnessSlider");
    QCOMPARE(brightness ? lighting()->brightness() : lighting()->speed(), keyboardValue);
    QCOMPARE(brightness ? brightnessOnKeyboard(0) : speedOnKeyboard(0), keyboardValue);
}

// Faults caught: a mode the user adds counted among the keyboard's fixed modes
// (the keyboard reports five and lists two), so that its keys take no clicks
// and its colour panel stays dimmed; a lit key drawn without its colour by the
// software renderer (a glow made of shader effects, which it cannot draw).
void tst_KeyboardLightingProgram::newCustomModeTakesAColour()
{
    KBLightingManager* manager = lighting();
    const int rows = manager->lightModeModel()->rowCount();
    QVERIFY(KeyboardProgramRig::clickAt(inUnderShaft("lightMode0")));
    QQuickItem* popup = m_rig->shown(QStringLiteral("addCustomLightModePopup"));
    QVERIFY(popup && popup->isVisible());
    for (char letter : QByteArray("Keys"))
        QTest::keyClick(static_cast<QWindow*>(m_rig->window()), letter);
    QCOMPARE(m_rig->shown(QStringLiteral("lightModeNameField"), popup)->property("text").toString(),
             QStringLiteral("Keys"));
    QVERIFY(KeyboardProgramRig::clickAt(m_rig->shown(QStringLiteral("addOkButton"), popup)));
    QVERIFY(!popup->isVisible());
    QCOMPARE(manager->lightModeModel()->rowCount(), rows + 1);
    // Shown once the keyboard has taken the switch to it.
    QTRY_COMPARE_WITH_TIMEOUT(manager->index(), rows, KeyboardProgramRig::WaitMs);
    QVERIFY(switchAnswered());
    QCOMPARE(manager->type(), 2);
    QCOMPARE(manager->gradientType(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(!inUnderShaft("colourDimLayer")->isVisible(), KeyboardProgramRig::WaitMs);
    QVERIFY(!m_rig->shown(QStringLiteral("keyBlocker"))->isVisible());
    QVERIFY(m_rig->shown(QStringLiteral("keySelectionButtons"))->isVisible());
    QVERIFY(aAndSLitGreen());
    const QColor green = Green;
    QCOMPARE(keyItem("S")->property("keyLightingColor").value<QColor>(), green);
    QVERIFY(keyItem("D")->property("keyLightingColor").value<QColor>() != green);
    // As the window draws them: a point of A's face beside its caption, and of D's.
    const auto drawn = [](QQuickItem* key) {
        const QSharedPointer<QQuickItemGrabResult> grab = key->grabToImage();
        if (!grab)
            return QColor();
        QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
        if (!ready.wait(KeyboardProgramRig::WaitMs))
            return QColor();
        return grab->image().pixelColor(QPoint(5, int(grab->image().height() / 2)));
    };
    // The glows are made between frames after the keys were lit; until then a
    // selected key shows its selection colour.
    QTRY_VERIFY_WITH_TIMEOUT(keyItem("A")->property("glowMade").toBool() && keyItem("D")->property("glowMade").toBool(),
                             KeyboardProgramRig::WaitMs);
    QCOMPARE(drawn(keyItem("A")), green);
    QVERIFY(drawn(keyItem("D")) != green);
    const QVariantList keys{keyItem("A")->property("layoutKey"), keyItem("S")->property("layoutKey")};
    BaseDevice* device = m_rig->openDevice(m_rig->path);
    const QVariantList colours
        = device->getCustomLightModel(manager->currentModeId(), keys).value("DataList").toList();
    QCOMPARE(colours.size(), 2);
    for (const QVariant& colour : colours)
        QCOMPARE(colour.toMap().value("G").toInt(), 0xFF);
    QVERIFY(!m_rig->prompts.contains("normal|Please select any key on the keyboard"));
}

// Faults caught: a custom mode the user added counted among the keyboard's
// fixed modes once the page reads the keyboard again (its colour panel dimmed
// after leaving and returning); its keys shown in other colours than the
// keyboard holds for them.
void tst_KeyboardLightingProgram::customModeShownAgainAfterLeaving()
{
    KBLightingManager* manager = lighting();
    QVERIFY(addedWithTheAddCell("Mine"));
    const int mine = manager->index();
    const int mineId = manager->currentModeId();
    QTRY_VERIFY_WITH_TIMEOUT(!inUnderShaft("colourDimLayer")->isVisible(), KeyboardProgramRig::WaitMs);
    QVERIFY(KeyboardProgramRig::clickAt(m_rig->shown(QStringLiteral("selectAllKeys"))));
    // The second preset, #FF8A00.
    QVERIFY(KeyboardProgramRig::clickAt(inUnderShaft("preset1")));
    const QColor orange(0xFF, 0x8A, 0x00);
    auto* view = m_rig->page<KBServiceManager>("kb_service_manager");
    const auto allOrange = [&] {
        int keys = 0;
        for (const QPointer<QQuickItem>& item : view->keyItems()) {
            if (!item)
                continue;
            if (item->property("keyLightingColor").value<QColor>() != orange)
                return false;
            ++keys;
        }
        return keys > 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allOrange(), KeyboardProgramRig::WaitMs);

    // A keyboard whose fixed-mode count was never written reports five.
    m_rig->keyboard->setMemory(SimKeyboard::ConfigRecordAddress + 3, QByteArray(1, '\0'));
    // The end of the page's read of the keyboard on its return.
    QSignalSpy reread(manager, &KBLightingManager::emitGetBacklightSwitch);
    QVERIFY(m_rig->showPage(KeyboardProgramRig::RemapPage));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->shown(QStringLiteral("kbRemapPage"))
                                 && m_rig->shown(QStringLiteral("kbRemapPage"))->isVisible(),
                             KeyboardProgramRig::WaitMs);
    QVERIFY(m_rig->showPage(KeyboardProgramRig::LightingPage));
    QTRY_VERIFY_WITH_TIMEOUT(underShaft() && underShaft()->isVisible() && manager->currentModeId() == mineId
                                 && manager->index() == mine,
                             KeyboardProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!reread.isEmpty(), KeyboardProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(allOrange(), KeyboardProgramRig::WaitMs);
    QVERIFY(!inUnderShaft("colourDimLayer")->isVisible());
    QVERIFY(!m_rig->shown(QStringLiteral("keyBlocker"))->isVisible());
    QCOMPARE(manager->latestColor().toUpper(), QStringLiteral("#FF8A00"));
}

// Fault caught: a custom mode the user added counted among the keyboard's fixed
// modes after the program is started again (the keyboard reports five fixed
// modes and lists fewer), its colour panel dimmed and its keys taking no clicks.
void tst_KeyboardLightingProgram::customModeStaysTheUsersOverARestart()
{
    // The configuration has a name, so that the program keeps a profile of it.
    m_rig->keyboard->setConfigName(0, QStringLiteral("Standard"));
    QVERIFY(restarted());
    KBLightingManager* manager = lighting();
    const int fixedRows = manager->lightModeModel()->rowCount();
    QVERIFY(addedWithTheAddCell("Mine"));
    const int mineId = manager->currentModeId();
    QCOMPARE(manager->lightModeModel()->rowCount(), fixedRows + 1);
    QTRY_VERIFY_WITH_TIMEOUT(!inUnderShaft("colourDimLayer")->isVisible(), KeyboardProgramRig::WaitMs);
    // A keyboard whose fixed-mode count was never written reports five.
    m_rig->keyboard->setMemory(SimKeyboard::ConfigRecordAddress + 3, QByteArray(1, '\0'));

    QVERIFY(restarted());
    manager = lighting();
    QTRY_VERIFY_WITH_TIMEOUT(manager->currentModeId() == mineId && underShaft() && underShaft()->isVisible(),
                             KeyboardProgramRig::WaitMs);
    // The end of the page's read: the count of rows that cannot be deleted.
    QTRY_VERIFY_WITH_TIMEOUT(manager->countOfNonDeletableElements() > 0, KeyboardProgramRig::WaitMs);
    QCOMPARE(manager->countOfNonDeletableElements(), fixedRows);
    QVERIFY(!inUnderShaft("colourDimLayer")->isVisible());
    QVERIFY(!m_rig->shown(QStringLiteral("keyBlocker"))->isVisible());
    // Its keys take a colour.
    QVERIFY(KeyboardProgramRig::clickAt(keyItem("A")));
    QVERIFY(KeyboardProgramRig::clickAt(inUnderShaft("preset3")));
    const QColor green(0x00, 0xFF, 0x0A);
    QTRY_COMPARE_WITH_TIMEOUT(keyItem("A")->property("keyLightingColor").value<QColor>(), green,
                              KeyboardProgramRig::WaitMs);
}

void tst_KeyboardLightingProgram::keysMadeAfterTheModeShowItsColours_data()
{
    QTest::addColumn<int>("colourType");
    QTest::addColumn<QString>("latestColour");
    QTest::newRow("one colour") << 1 << QStringLiteral("#123456");
    QTest::newRow("colour bands") << 0 << QStringLiteral("Rainbow");
}

// Faults caught: the keyboard's mode shown while the picture's keys are still
// to come making every key at once in that turn, or leaving the keys made
// later without the mode's colours or with those of other keys.
void tst_KeyboardLightingProgram::keysMadeAfterTheModeShowItsColours()
{
    QFETCH(int, colourType);
    QFETCH(QString, latestColour);
    m_rig->keyboard->setMemory(KeyboardProgramRig::trendRecord(0, 1),
                               lightingBytes({61, 77, colourType, 0, 0x12, 0x34, 0x56, 0}));
    // Left, then entered again and the window hidden in the same click (the
    // tray's "Minimized"): the lighting page reads the keyboard while no frame
    // has drawn the picture, so its keys are still to come.
    QPointer<QQuickItem> left = m_rig->shown(QStringLiteral("devicePage"));
    m_rig->backToTheList();
    QTRY_VERIFY_WITH_TIMEOUT(left.isNull(), KeyboardProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->manager()->retiredManagerCount(), 0, KeyboardProgramRig::WaitMs);
    QQuickItem* list = m_rig->item("deviceListPage");
    QVERIFY(list);
    QVERIFY(QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, m_rig->rowOf(m_rig->path))));
    QVERIFY(QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false)));
    m_rig->window()->hide();
    auto* view = m_rig->page<KBServiceManager>("kb_service_manager");
    QVERIFY(view);
    const int tableKeys = view->layoutKeys().size();
    QVERIFY(tableKeys > 60);
    QCOMPARE(view->madeKeyCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(lighting() && lighting()->index() == 2 && lighting()->latestColor() == latestColour,
                             KeyboardProgramRig::WaitMs);
    QCOMPARE(view->madeKeyCount(), 0);

    // Shown again, the window draws the picture and its keys come, each in
    // the colour a preview of the whole keyboard gives it.
    m_rig->window()->show();
    QTRY_VERIFY_WITH_TIMEOUT(view->keysMade(), KeyboardProgramRig::WaitMs);
    std::vector<std::unique_ptr<QQuickItem>> standIns;
    DynamicLightingEffect::KeyItems whole;
    for (int k = 0; k < tableKeys; ++k) {
        standIns.push_back(std::make_unique<QQuickItem>());
        whole.append(standIns.back().get());
    }
    if (colourType != 0)
        DynamicLightingEffect::paintAll(whole, QColor(0x12, 0x34, 0x56));
    else
        DynamicLightingEffect::paintRainbow(QStringLiteral("Y700diy-98"), whole);
    const QList<QPointer<QQuickItem>> keys = view->keyItems();
    QCOMPARE(keys.size(), tableKeys);
    int painted = 0;
    for (int k = 0; k < tableKeys; ++k) {
        const QColor expected = whole.at(k)->property("keyLightingColor").value<QColor>();
        painted += expected.isValid() ? 1 : 0;
        QCOMPARE(keys.at(k)->property("keyLightingColor").value<QColor>(),
                 expected.isValid() ? expected : QColor(Qt::transparent));
    }
    QVERIFY(painted > 60);
    QCOMPARE(m_rig->prompts, QStringList());
}

// Faults caught: the keys of a keyboard left kept (with their bindings) until
// the next entry, so that every change of the program re-evaluates them on the
// device list (also once the list selected another device); the keys going
// all in one turn of the window's thread; keys
// asked for after that missing; the keyboard entered again without keys, or
// with keys that take no colour.
void tst_KeyboardLightingProgram::leftKeyboardsKeysGoAndComeAgain_data()
{
    QTest::addColumn<bool>("mouseSelected");
    QTest::newRow("the keyboard still selected") << false;
    QTest::newRow("a mouse selected on the list") << true;
}

void tst_KeyboardLightingProgram::leftKeyboardsKeysGoAndComeAgain()
{
    QFETCH(bool, mouseSelected);
    QString mousePath;
    if (mouseSelected) {
        mousePath = ProgramRig::pathOf(m_rig->plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE")));
        QVERIFY(m_rig->waitListedAndOpen(mousePath));
    }
    auto* left = m_rig->page<KBServiceManager>("kb_service_manager");
    QVERIFY(left);
    QTRY_VERIFY_WITH_TIMEOUT(left->keysMade(), KeyboardProgramRig::WaitMs);
    const int tableKeys = left->layoutKeys().size();
    QVERIFY(tableKeys > 60);
    int turn = 0;
    QHash<int, int> goneOnTurn;
    QObject watcher;
    QList<QPointer<QQuickItem>> keys = left->keyItems();
    for (const QPointer<QQuickItem>& key : qAsConst(keys))
        connect(key.data(), &QObject::destroyed, &watcher, [&] { ++goneOnTurn[turn]; });
    QTimer turns;
    turns.setInterval(0);
    connect(&turns, &QTimer::timeout, &watcher, [&turn] { ++turn; });
    turns.start();

    QPointer<QQuickItem> devicePage = m_rig->shown(QStringLiteral("devicePage"));
    m_rig->backToTheList();
    QVERIFY(m_rig->onDeviceList());
    // The user picks the mouse's card on the list while the page goes.
    if (mouseSelected)
        QVERIFY(QMetaObject::invokeMethod(m_rig->item("deviceListPage"), "select",
                                          Q_ARG(QVariant, m_rig->rowOf(mousePath))));
    QTRY_VERIFY_WITH_TIMEOUT(devicePage.isNull(), KeyboardProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(keys.cbegin(), keys.cend(), [](const QPointer<QQuickItem>& key) {
        return key.isNull();
    }), KeyboardProgramRig::WaitMs);
    turns.stop();
    int gone = 0;
    for (auto it = goneOnTurn.cbegin(); it != goneOnTurn.cend(); ++it) {
        QVERIFY2(it.value() == 1, qPrintable(QStringLiteral("%1 keys on turn %2").arg(it.value()).arg(it.key())));
        gone += it.value();
    }
    QCOMPARE(gone, tableKeys);
    // The keyboard's managers stay until the next entry; its picture has no key.
    QCOMPARE(m_rig->page<KBServiceManager>("kb_service_manager"), left);
    QCOMPARE(left->madeKeyCount(), 0);
    // Asked for afterwards (an answer of the keyboard read late), they are there.
    QCOMPARE(left->keyItems().size(), tableKeys);

    // Entered again: the page shows a picture with every key, and a colour
    // given to chosen keys reaches the keyboard.
    QVERIFY(m_rig->enter(m_rig->path));
    QTRY_VERIFY_WITH_TIMEOUT(lighting() && lighting()->lightModeModel()->rowCount() > 1, KeyboardProgramRig::WaitMs);
    auto* view = m_rig->page<KBServiceManager>("kb_service_manager");
    QVERIFY(view && view != left);
    QTRY_VERIFY_WITH_TIMEOUT(view->keysMade(), KeyboardProgramRig::WaitMs);
    keys = view->keyItems();
    QCOMPARE(keys.size(), tableKeys);
    for (const QPointer<QQuickItem>& key : qAsConst(keys))
        QVERIFY(key && key->isVisible() && key->window() == m_rig->window());
    KBLightingManager* manager = lighting();
    QVERIFY(addedWithTheAddCell("Again"));
    QTRY_VERIFY_WITH_TIMEOUT(!inUnderShaft("colourDimLayer")->isVisible(), KeyboardProgramRig::WaitMs);
    QVERIFY(aAndSLitGreen());
    QVERIFY(switchAnswered());
    const QVariantList lit{keyItem("A")->property("layoutKey"), keyItem("S")->property("layoutKey")};
    const QVariantList colours = m_rig->openDevice(m_rig->path)
                                     ->getCustomLightModel(manager->currentModeId(), lit)
                                     .value("DataList")
                                     .toList();
    QCOMPARE(colours.size(), 2);
    for (const QVariant& colour : colours)
        QCOMPARE(colour.toMap().value("G").toInt(), 0xFF);
}

KBAY_TEST_MAIN(tst_KeyboardLightingProgram)
#include "tst_KeyboardLightingProgram.moc"
