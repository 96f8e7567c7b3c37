// The keyboard settings page in the program as a user runs it (the construction
// path of main, its threads and main view) on a simulated Y700diy-98 on its
// cable: the page is the first one the user opens, its sleep-time slider and
// report-rate buttons show what the keyboard holds, also after the user moved
// them and the keyboard changed by itself, and a write the keyboard refuses
// leaves them on the keyboard's value. A firmware check that finds a newer
// version shows one notice and one "Update now" in the main view.
#include "AppModel.h"
#include "ConfigureManager.h"
#include "FirmwareTestService.h"
#include "GameAppConfigFile.h"
#include "KBSetManager.h"
#include "KeyboardProgramRig.h"
#include "ProductColorModel.h"
#include "QmlWarningRecorder.h"
#include "ReadDataHandler.h"
#include "SubConfigModel.h"
#include "TestMain.h"

#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>

namespace {
// The settings word of a configuration (+48) holds the sleep time in byte 0;
// the rate word (+44) the wireless rate code in byte 0 and the wired one in byte 2.
constexpr quint32 KbSleepWordOffset = 48;
constexpr quint32 KbRateWordOffset = 44;
// The rate codes of the indexes 0 to 3 (125, 250, 500 and 1000 Hz).
const QByteArray KbRateCodes = QByteArray::fromHex("08040201");

quint32 kbSettingAddress(const SimKeyboard& keyboard, quint32 offset)
{
    const int current = quint8(keyboard.memory(SimKeyboard::ConfigRecordAddress + 1, 1).at(0));
    return SimKeyboard::configBase(current) + offset;
}

QByteArray kbRateWord(int index)
{
    QByteArray word(4, '\0');
    word[0] = KbRateCodes.at(index);
    word[2] = KbRateCodes.at(index);
    return word;
}

// The warnings of the settings page's own QML and of the main view's firmware popups.
QStringList kbSettingPageWarnings(const QStringList& warnings)
{
    QStringList own;
    for (const QString& warning : warnings) {
        if (warning.contains(QLatin1String("KBSettingPage.qml")) || warning.contains(QLatin1String("KeyBoard/Version/"))
            || warning.contains(QLatin1String("FirmwareUpdate/")))
            own << warning;
    }
    return own;
}

// The visible texts of the main view that read `text`.
int kbVisibleTexts(QQuickItem* item, const QString& text)
{
    if (!item || !item->isVisible())
        return 0;
    int found = item->inherits("QQuickText") && item->property("text").toString() == text ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        found += kbVisibleTexts(child, text);
    return found;
}

// The visible items of the main view named `name`.
int kbVisibleNamed(QQuickItem* item, const QString& name)
{
    if (!item || !item->isVisible())
        return 0;
    int found = item->objectName() == name ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        found += kbVisibleNamed(child, name);
    return found;
}
} // namespace

class tst_KBSettingPageProgram : public QObject
{
    Q_OBJECT

private slots:
    void controlFollowsTheKeyboard_data();
    void controlFollowsTheKeyboard();
    void oneNoticePerTip_data();
    void oneNoticePerTip();
    void factoryResetDropsTheKeyboardsBindings();
    void everyColourCardNamesItsColour();

private:
    // Enters the keyboard with a sleep time and a rate index in its memory and
    // opens the settings page first; the page of the program, read.
    QQuickItem* openSettingsFirst(KeyboardProgramRig& rig, int sleepTime, int rateIndex)
    {
        rig.prepare = [sleepTime, rateIndex](SimKeyboard& keyboard) {
            keyboard.setMemory(kbSettingAddress(keyboard, KbSleepWordOffset), QByteArray(1, char(sleepTime)));
            keyboard.setMemory(kbSettingAddress(keyboard, KbRateWordOffset), kbRateWord(rateIndex));
        };
        if (!rig.plugAndEnter() || !rig.page<KBSetManager>("kb_set_manager"))
            return nullptr;
        // The worker's settings answers: as it sends them, on its own thread, and
        // once the page has taken them (its connection was made first).
        ReadDataHandler* worker = rig.list()->readDataHandler()->reader();
        m_delivered = 0;
        m_sent.tryAcquire(m_sent.available());
        QObject::connect(worker, &ReadDataHandler::emitKBSetInfoListChanged, rig.window(),
                         [this] { m_sent.release(); }, Qt::DirectConnection);
        QObject::connect(worker, &ReadDataHandler::emitKBSetInfoListChanged, rig.window(),
                         [this] { ++m_delivered; }, Qt::QueuedConnection);
        if (!rig.showPage(KeyboardProgramRig::SettingPage))
            return nullptr;
        QQuickItem* page = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            page = rig.shown(QStringLiteral("kbSettingPage"));
            return page && page->isVisible() && page->width() > 0;
        }, KeyboardProgramRig::WaitMs);
        return shown ? page : nullptr;
    }
    // What the control shows: the slider's minutes, or the highlighted rate button (-1 none).
    static int shownValue(KeyboardProgramRig& rig, QQuickItem* page, const QString& control)
    {
        if (control == QLatin1String("sleep")) {
            QQuickItem* slider = rig.shown(QStringLiteral("sleepSlider"), page);
            return slider ? slider->property("value").toInt() : -2;
        }
        int highlighted = -1;
        for (int i = 0; i < 4; ++i) {
            QQuickItem* button = rig.shown(QStringLiteral("rateButton%1").arg(i), page);
            if (button && button->property("highlighted").toBool())
                highlighted = highlighted == -1 ? i : -3;
        }
        return highlighted;
    }
    // The user's hand: a drag of the slider's handle to `value` minutes, or a
    // click on the rate button of that index.
    static bool act(KeyboardProgramRig& rig, QQuickItem* page, const QString& control, int value)
    {
        if (control == QLatin1String("sleep")) {
            QQuickItem* slider = rig.shown(QStringLiteral("sleepSlider"), page);
            if (!slider || !slider->isVisible())
                return false;
            const qreal handle = slider->property("handle").toReal();
            const qreal track = slider->width() - handle;
            auto xOf = [&](int minutes) { return handle / 2 + (minutes - 2) * track / 118.0; };
            const qreal y = slider->height() / 2;
            const int from = slider->property("value").toInt();
            QTest::mousePress(rig.window(), Qt::LeftButton, Qt::NoModifier,
                              slider->mapToScene(QPointF(xOf(from), y)).toPoint());
            for (int step = 1; step <= 4; ++step) {
                const qreal x = xOf(from) + (xOf(value) - xOf(from)) * step / 4.0;
                QTest::mouseMove(rig.window(), slider->mapToScene(QPointF(x, y)).toPoint());
            }
            QTest::mouseRelease(rig.window(), Qt::LeftButton, Qt::NoModifier,
                                slider->mapToScene(QPointF(xOf(value), y)).toPoint());
            return true;
        }
        return KeyboardProgramRig::clickAt(rig.shown(QStringLiteral("rateButton%1").arg(value), page));
    }
    static QByteArray stored(const QString& control, int value)
    {
        return control == QLatin1String("sleep") ? QByteArray(1, char(value)) : kbRateWord(value);
    }

    QSemaphore m_sent;
    int m_delivered = 0;
};

void tst_KBSettingPageProgram::controlFollowsTheKeyboard_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("held");     // what the keyboard holds when it is plugged in
    QTest::addColumn<int>("moved");    // where the user moves the control
    QTest::addColumn<int>("changed");  // what the keyboard takes by itself afterwards
    QTest::addColumn<int>("refused");  // a move the keyboard refuses
    QTest::addColumn<bool>("early");   // moved while the page's first read is on its way

    QTest::newRow("sleep time slider") << "sleep" << 30 << 90 << 45 << 100 << false;
    QTest::newRow("report rate buttons") << "rate" << 2 << 3 << 1 << 0 << false;
    QTest::newRow("report rate buttons, early") << "rate" << 2 << 3 << 1 << 0 << true;
}

// Faults caught: a control that shows its own start value instead of the
// keyboard's on a page opened first, or warns while it is made; one whose
// binding the user's move broke, so it stays where the user left it when the
// keyboard holds another value on the next visit; one that stays on a value the
// keyboard refused; a read answered before the user's move that puts the
// control back on the value the move replaced.
void tst_KBSettingPageProgram::controlFollowsTheKeyboard()
{
    QFETCH(QString, control);
    QFETCH(int, held);
    QFETCH(int, moved);
    QFETCH(int, changed);
    QFETCH(int, refused);
    QFETCH(bool, early);
    const quint32 offset = control == QLatin1String("sleep") ? KbSleepWordOffset : KbRateWordOffset;
    const int width = control == QLatin1String("sleep") ? 1 : 4;

    QmlWarningRecorder warnings;
    KeyboardProgramRig rig;
    QQuickItem* page = openSettingsFirst(rig, control == QLatin1String("sleep") ? held : 0,
                                         control == QLatin1String("rate") ? held : 0);
    QVERIFY(page);
    const quint32 address = kbSettingAddress(*rig.keyboard, offset);
    if (early) {
        // The worker has read the keyboard; its answer has not reached the page yet.
        QVERIFY(m_sent.tryAcquire(1, KeyboardProgramRig::WaitMs));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(shownValue(rig, page, control), held, KeyboardProgramRig::WaitMs);
        QCOMPARE(kbSettingPageWarnings(warnings.take()), QStringList());
    }

    QVERIFY(act(rig, page, control, moved));
    QTRY_COMPARE_WITH_TIMEOUT(rig.keyboard->memory(address, width), stored(control, moved),
                              KeyboardProgramRig::WaitMs);
    // The answer on its way reaches the page; the control stays on the user's value.
    QTRY_VERIFY_WITH_TIMEOUT(m_delivered >= 1, KeyboardProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownValue(rig, page, control), moved, KeyboardProgramRig::WaitMs);

    // The keyboard takes another value (its own keys, another program); the user
    // leaves the page and comes back to it.
    rig.keyboard->setMemory(address, stored(control, changed));
    QVERIFY(rig.showPage(KeyboardProgramRig::LightingPage));
    QTRY_VERIFY_WITH_TIMEOUT(!page->isVisible(), KeyboardProgramRig::WaitMs);
    QVERIFY(rig.showPage(KeyboardProgramRig::SettingPage));
    QTRY_COMPARE_WITH_TIMEOUT(shownValue(rig, page, control), changed, KeyboardProgramRig::WaitMs);

    // The keyboard refuses the next move: the control stays on what it holds.
    rig.logPrompts();
    rig.keyboard->failWritesAt(address);
    QVERIFY(act(rig, page, control, refused));
    if (control == QLatin1String("sleep"))
        QTRY_VERIFY_WITH_TIMEOUT(rig.prompts.contains("error|Fail to set wireless sleep time"), KeyboardProgramRig::WaitMs);
    auto* settings = rig.page<KBSetManager>("kb_set_manager");
    QTRY_COMPARE_WITH_TIMEOUT(control == QLatin1String("sleep") ? settings->sleepTime() : settings->usbReport(),
                              changed, KeyboardProgramRig::WaitMs);
    QCOMPARE(rig.keyboard->memory(address, width), stored(control, changed));
    QCOMPARE(shownValue(rig, page, control), changed);
    QCOMPARE(kbSettingPageWarnings(warnings.take()), QStringList());
}

void tst_KBSettingPageProgram::oneNoticePerTip_data()
{
    QTest::addColumn<QString>("firmware"); // the version the service publishes; empty: no manifest
    QTest::addColumn<QString>("text");     // the one text the tip shows

    QTest::newRow("newer firmware") << "200.0.0" << "Update now";
    QTest::newRow("the same firmware") << "" << "The current firmware is already the latest version";
    QTest::newRow("no manifest") << "-" << "No updates available";
}

// Fault caught: a settings page that keeps its own update notice, confirmation
// or progress window beside the main view's, so one check shows two of them,
// and "Update now" leaves a confirmation up beside the progress window.
void tst_KBSettingPageProgram::oneNoticePerTip()
{
    QFETCH(QString, firmware);
    QFETCH(QString, text);

    KeyboardProgramRig rig;
    QQuickItem* page = openSettingsFirst(rig, 30, 2);
    QVERIFY(page);
    // Named to the program once it runs: its start takes the addresses of its own settings.
    FirmwareTestService service;
    QVERIFY(service.start());
    auto* settings = rig.page<KBSetManager>("kb_set_manager");
    QTRY_VERIFY_WITH_TIMEOUT(!settings->curFWVersion().isEmpty(), KeyboardProgramRig::WaitMs);
    if (firmware != QLatin1String("-")) {
        QJsonObject entry{{"FirmwareVersion", firmware.isEmpty() ? settings->curFWVersion().mid(1) : firmware}};
        if (!firmware.isEmpty()) {
            const QString sha = service.servePackage("Y700diy-98", "app.zip", {{"app.bin", "main firmware"}});
            entry.insert("FirmwareURL", "app.zip");
            entry.insert("FirmwareSHA256", sha);
        }
        service.serveManifest("Y700diy-98", {entry});
    }

    QSignalSpy low(settings, &KBSetManager::lowFwVersionTip);
    QSignalSpy last(settings, &KBSetManager::lastFwVersionTip);
    QSignalSpy none(settings, &KBSetManager::noFwVersionTip);
    QQuickItem* firmwarePanel = rig.shown(QStringLiteral("firmwarePanel"), page);
    QVERIFY(firmwarePanel);
    QVERIFY(KeyboardProgramRig::clickAt(rig.shown(QStringLiteral("updateButton"), firmwarePanel)));
    QTRY_COMPARE_WITH_TIMEOUT(low.count() + last.count() + none.count(), 1, KeyboardProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(kbVisibleTexts(rig.root(), text), 1, KeyboardProgramRig::WaitMs);
    const bool offered = !firmware.isEmpty() && firmware != QLatin1String("-");
    QCOMPARE(kbVisibleTexts(rig.root(), QStringLiteral("Update now")), offered ? 1 : 0);
    QCOMPARE(kbVisibleTexts(rig.root(), QStringLiteral("Cancel")), offered ? 1 : 0);
    QCOMPARE(kbVisibleNamed(rig.root(), QStringLiteral("FwUpGrade")), offered ? 1 : 0);
    if (offered) {
        // "Update now": the confirmation goes, one progress window comes.
        QQuickItem* confirmation = rig.shown(QStringLiteral("FwUpGrade"));
        QVERIFY(KeyboardProgramRig::clickAt(rig.shown(QStringLiteral("updateButton"), confirmation)));
        QTRY_COMPARE_WITH_TIMEOUT(kbVisibleNamed(rig.root(), QStringLiteral("FwStartUp")), 1,
                                  KeyboardProgramRig::WaitMs);
        QCOMPARE(kbVisibleTexts(rig.root(), QStringLiteral("Update now")), 0);
    }
    service.stop();
}

// Faults caught: the page not reaching the program's profiles manager (it reads
// "configure_Manager"); a factory reset that keeps the keyboard's bindings to
// configurations 1 to 3, drops its binding to 0 or another model's, or leaves
// the dropped bindings in the programs' model, whose next save writes them back.
void tst_KBSettingPageProgram::factoryResetDropsTheKeyboardsBindings()
{
    KeyboardProgramRig rig;
    QQuickItem* page = openSettingsFirst(rig, 10, 3);
    QVERIFY(page);
    ConfigureManager* profiles = rig.list()->configureManager();
    QVERIFY(profiles);
    QCOMPARE(page->property("profiles").value<QObject*>(), profiles);
    QTRY_VERIFY_WITH_TIMEOUT(!profiles->deviceName().isEmpty(), KeyboardProgramRig::WaitMs);
    const QString keyboard = profiles->deviceName();

    profiles->addGameConfiguration("alpha", "/opt/alpha", "", "", false);
    profiles->addGameConfiguration("beta", "/opt/beta", "", "", false);
    profiles->updateGameAppConfigure(0, 2, "Game");
    profiles->appModel()->configModelAt(1)->append(QStringLiteral("KX9 MAX V2"), 1, 2, QStringLiteral("Game"));
    profiles->updateGameAppConfigure(1, 0, "Base");

    QVERIFY(KeyboardProgramRig::clickAt(rig.shown(QStringLiteral("factoryResetButton"), page)));
    QQuickItem* popup = rig.shown(QStringLiteral("resetPopup"), page);
    QVERIFY(popup);
    QVERIFY(KeyboardProgramRig::clickAt(rig.shown(QStringLiteral("leftButton"), popup)));

    AppModel stored;
    QTRY_VERIFY_WITH_TIMEOUT(GameAppConfigFile(GameAppConfigFile::standardPath()).load(stored, QString(), -1)
                                     == GameAppConfigFile::LoadResult::Loaded
                                 && stored.rowCount() == 2 && stored.configModelAt(0)->rowCount() == 0,
                             KeyboardProgramRig::WaitMs);
    const SubConfigModel* beta = stored.configModelAt(1);
    QCOMPARE(beta->rowCount(), 2);
    QCOMPARE(beta->find(QStringLiteral("KX9 MAX V2"), 1).configID, 2);
    QCOMPARE(beta->find(keyboard, profiles->deviceType()).configID, 0);
    // The next save writes what the file holds now.
    QCOMPARE(profiles->appModel()->configModelAt(0)->rowCount(), 0);
    profiles->addGameConfiguration("gamma", "/opt/gamma", "", "", false);
    AppModel saved;
    GameAppConfigFile(GameAppConfigFile::standardPath()).load(saved, QString(), -1);
    QCOMPARE(saved.rowCount(), 3);
    QCOMPARE(saved.configModelAt(0)->rowCount(), 0);
}

// Fault caught: a product colour card other than the chosen one drawn empty (a
// neutral swatch without its colour's name).
void tst_KBSettingPageProgram::everyColourCardNamesItsColour()
{
    KeyboardProgramRig rig({QStringLiteral("qrc:/KeyBoard/Version/")});
    QQuickItem* page = openSettingsFirst(rig, 10, 3);
    QVERIFY(page);
    KBSetManager* manager = rig.page<KBSetManager>("kb_set_manager");
    const QVector<ProductColorItem> colours = manager->productColorModel()->colorList();
    QVERIFY(colours.size() >= 2);
    for (int i = 0; i < colours.size(); ++i) {
        QQuickItem* card = rig.shown(QStringLiteral("colorButton%1").arg(i), page);
        QVERIFY(card && card->isVisible());
        QQuickItem* name = rig.shown(QStringLiteral("colorName"), card);
        QVERIFY2(name && name->isVisible(), qPrintable(colours.at(i).colorName));
        QCOMPARE(name->property("text").toString(), colours.at(i).colorName);
        QVERIFY(name->width() > 0 && name->width() <= card->width());
        QVERIFY2(name->property("color").value<QColor>() != card->property("color").value<QColor>(),
                 qPrintable(colours.at(i).colorName));
    }
    QCOMPARE(KeyboardProgramRig::qmlWarnings(), QStringList());
}

KBAY_TEST_MAIN(tst_KBSettingPageProgram)
#include "tst_KBSettingPageProgram.moc"
