// The pages of the demo's devices in the program as a user runs it (the
// construction path of main, its own threads and main view): every picture a
// page names exists, and captions show what the device answers.
#include "DeviceManager.h"
#include "DeviceRequestQueue.h"
#include "DeviceModel.h"
#include "MSPerformanceManager.h"
#include "MSRemapManager.h"
#include "InteractiveManager.h"
#include "KBServiceManager.h"
#include "KeyModel.h"
#include "ProgramRig.h"
#include "QueuedSignalSpy.h"
#include "SimStation.h"
#include <QQmlContext>
#include "ReadDataHandler.h"
#include "../mouse/ShownItem.h"
#include "SimScenario.h"
#include "TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

// The warnings of the QML engine while a test runs: pictures it could not open.
QMutex warningLock;
QStringList warningLines;
QtMessageHandler previousHandler = nullptr;

void collectWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg) {
        QMutexLocker lock(&warningLock);
        warningLines << message;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

QStringList takeWarnings()
{
    QMutexLocker lock(&warningLock);
    QStringList lines = warningLines;
    warningLines.clear();
    return lines;
}

} // namespace

class tst_DemoPageFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(collectWarning); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
        takeWarnings();
    }
    void cleanup() { m_rig.reset(); }

    void thumbnailsNameTheirIcons();
    void screenStationShowsItsMouseAndItsOwnPages();
    void remapPageShowsTheMouse_data();
    void remapPageShowsTheMouse();
    void keyboardRemapCaptions();
    void knobCaptionsLeaveTheKeysFree_data();
    void knobCaptionsLeaveTheKeysFree();
    void batteryCardSaysWhatItKnows_data();
    void batteryCardSaysWhatItKnows();
    void colourPanelNeverEmpty_data();
    void colourPanelNeverEmpty();
    void stationStripShowsTheScenariosColour();

private:
    // The demo's Z80 entered and its remap page shown, once the lighting page's
    // opening reads have ended; null when it did not come up.
    QQuickItem* z80RemapPage();
    // Plugs in the device of the demo scenario named `name`, as the demo has it;
    // its command path, empty when it did not come up.
    QString plug(const QString& name);
    // The engine's "Cannot open" lines among the warnings.
    static QStringList missingPictures(const QStringList& warnings);
    QQuickItem* shown(const QString& name) const { return shownItem(m_rig->window()->rootObject(), name); }

    std::unique_ptr<ProgramRig> m_rig;
};

QString tst_DemoPageFaults::plug(const QString& name)
{
    QFile file(QStringLiteral(KBAY_DEMO_SCENARIO));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString path;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
        if (!value.toObject().value(QStringLiteral("name")).toString().startsWith(name))
            continue;
        QString error;
        std::shared_ptr<SimDevice> device = SimScenario::createDevice(value.toObject(), &error);
        if (!device) {
            qWarning() << error;
            return QString();
        }
        m_rig->backend.addDevice(device);
        if (path.isEmpty())
            path = QString::fromUtf8(device->commandPath());
    }
    return m_rig->waitListedAndOpen(path) ? path : QString();
}


QStringList tst_DemoPageFaults::missingPictures(const QStringList& warnings)
{
    QStringList missing;
    for (const QString& line : warnings) {
        if (line.contains(QLatin1String("Cannot open")))
            missing << line;
    }
    return missing;
}

// Faults caught: the thumbnail of a screen station naming an icon from an
// undefined prefix while its row turns into the mouse behind it.
void tst_DemoPageFaults::thumbnailsNameTheirIcons()
{
    const QString path = plug(QStringLiteral("NQR8 PLUS"));
    QVERIFY(!path.isEmpty());
    DeviceModel* model = m_rig->list()->deviceModel();
    QTRY_COMPARE_WITH_TIMEOUT(model->get(m_rig->rowOf(path)).value(QStringLiteral("oldDeviceType")).toInt(), 5,
                              ProgramRig::WaitMs);
    QQuickItem* thumbnail = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((thumbnail = shown(QStringLiteral("thumbnail%1").arg(m_rig->rowOf(path))))
                                 && thumbnail->isVisible(), ProgramRig::WaitMs);
    QQuickItem* icon = shownItem(thumbnail, QStringLiteral("typeIcon"));
    QVERIFY(icon);
    QTRY_COMPARE_WITH_TIMEOUT(icon->property("status").toInt(), 1, ProgramRig::WaitMs);
    QCOMPARE(missingPictures(takeWarnings()), QStringList());
}

// Faults caught: the station's row a mouse named after the station (the
// station answering its own product id for its paired mouse), whose mouse pages
// name pictures of a mouse that does not exist; the station's own pages not
// offered from the station button.
void tst_DemoPageFaults::screenStationShowsItsMouseAndItsOwnPages()
{
    const QString path = plug(QStringLiteral("NQR8 PLUS"));
    QVERIFY(!path.isEmpty());
    DeviceModel* model = m_rig->list()->deviceModel();
    QTRY_COMPARE_WITH_TIMEOUT(model->get(m_rig->rowOf(path)).value(QStringLiteral("oldDeviceType")).toInt(), 5,
                              ProgramRig::WaitMs);
    const QVariantMap row = model->get(m_rig->rowOf(path));
    QCOMPARE(row.value(QStringLiteral("deviceType")).toInt(), 1);
    QCOMPARE(row.value(QStringLiteral("deviceName")).toString(), QStringLiteral("KX9 MAX V2"));
    QCOMPARE(row.value(QStringLiteral("oldDeviceName")).toString(), QStringLiteral("NQR8 PLUS"));

    // The mouse behind the station: its pages show its pictures.
    QVERIFY(m_rig->enter(path));
    for (const int pageId : {20, 21}) {
        QVERIFY(m_rig->showPage(pageId));
        const char* name = pageId == 20 ? "msDpiPage" : "msRemapPage";
        QQuickItem* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = shown(QString::fromLatin1(name))) && page->isVisible(), ProgramRig::WaitMs);
    }
    QQuickItem* background = shownItem(shown(QStringLiteral("msRemapPage")), QStringLiteral("background"));
    QVERIFY(background);
    QTRY_COMPARE_WITH_TIMEOUT(background->property("status").toInt(), 1, ProgramRig::WaitMs);
    QCOMPARE(missingPictures(takeWarnings()), QStringList());

    // The station button enters the station: its lighting, screen and settings pages.
    QQuickItem* list = m_rig->item("deviceListPage");
    QVERIFY(list);
    QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, m_rig->rowOf(path)));
    QMetaObject::invokeMethod(list, "enterStation");
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->manager()->deviceType(), 5, ProgramRig::WaitMs);
    QVector<int> ids;
    for (const QVariant& entry : m_rig->manager()->menuList())
        ids << entry.toMap().value(QStringLiteral("id_num")).toInt();
    QCOMPARE(ids, (QVector<int>{25, 26, 27, 28}));
}

void tst_DemoPageFaults::remapPageShowsTheMouse_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("KX9PRO") << "KX9PRO";
    QTest::newRow("KX9 MAX V2") << "KX9 MAX V2";
}

// Faults caught: the mouse picture drawn over the Common/Combination/Macro bar;
// buttons without their factory functions (a mouse answering an empty key table).
void tst_DemoPageFaults::remapPageShowsTheMouse()
{
    QFETCH(QString, model);
    const QString path = plug(model);
    QVERIFY(!path.isEmpty());
    QVERIFY(m_rig->enter(path));
    QVERIFY(m_rig->showPage(21));
    QQuickItem* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((page = shown(QStringLiteral("msRemapPage"))) && page->isVisible(), ProgramRig::WaitMs);
    QQuickItem* picture = shownItem(page, QStringLiteral("mousePicture"));
    QQuickItem* bar = shownItem(page, QStringLiteral("submoduleBar"));
    QVERIFY(picture && bar);
    QTRY_VERIFY_WITH_TIMEOUT(bar->width() > 0, ProgramRig::WaitMs);
    const QRectF pictureRect = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
    const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    QVERIFY2(!pictureRect.intersects(barRect),
             qPrintable(QStringLiteral("picture %1..%2, bar from %3, page height %4")
                            .arg(pictureRect.top()).arg(pictureRect.bottom()).arg(barRect.top()).arg(page->height())));

    auto* remap = qobject_cast<MSRemapManager*>(m_rig->manager()->pageManager(QStringLiteral("ms_remap_manager")));
    QVERIFY(remap);
    QTRY_VERIFY_WITH_TIMEOUT(remap->keyInfoLoaded(), ProgramRig::WaitMs);
    QVERIFY(remap->keyModel()->rowCount() > 0);
    for (int row = 0; row < remap->keyModel()->rowCount(); ++row) {
        QQuickItem* button = shown(QStringLiteral("keyButton%1").arg(row));
        QVERIFY(button);
        const QString name = button->property("rowName").toString();
        QTRY_COMPARE_WITH_TIMEOUT(button->state(), QStringLiteral("default"), ProgramRig::WaitMs);
        QCOMPARE(button->property("keyFuncName").toString(), name);
    }
}

// Faults caught: the Z80's scroll actions answered as empty records by the
// simulated keyboard (blank "Scroll Forward/" and "Scroll Backward/"), and key
// function captions broken inside a word ("Prin tScr een") or cut off.
QQuickItem* tst_DemoPageFaults::z80RemapPage()
{
    const QString path = plug(QStringLiteral("Z80"));
    if (path.isEmpty())
        return nullptr;
    // The lighting page opens first and reads its chain of lists, the backlight
    // switch last; the remap page is opened once that chain has ended (a read of
    // the remap page asked for meanwhile can be overtaken and dropped).
    QueuedSignalSpy lightingRead(m_rig->list()->readDataHandler()->reader(), &ReadDataHandler::emitGetBacklightSwitch);
    if (!m_rig->enter(path) || (lightingRead.isEmpty() && !lightingRead.wait(ProgramRig::WaitMs))
        || !m_rig->showPage(2))
        return nullptr;
    QQuickItem* page = nullptr;
    QTest::qWaitFor([&] { return (page = shown(QStringLiteral("kbRemapPage"))) && page->isVisible(); },
                    ProgramRig::WaitMs);
    return page && page->isVisible() ? page : nullptr;
}

void tst_DemoPageFaults::keyboardRemapCaptions()
{
    QQuickItem* page = z80RemapPage();
    QVERIFY(page);
    const auto knobText = [&](const char* image) {
        QQuickItem* knob = shownItem(page, QStringLiteral("knob_") + QLatin1String(image));
        const QList<QQuickItem*> children = knob ? knob->childItems() : QList<QQuickItem*>();
        for (QQuickItem* child : children) {
            if (child->property("text").isValid())
                return child->property("text").toString();
        }
        return QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(knobText("forwordRoller"), QStringLiteral("Scroll Forward/Scroll Up"), ProgramRig::WaitMs);
    QCOMPARE(knobText("backRoller"), QStringLiteral("Scroll Backward/Scroll Down"));

    QQuickItem* content = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((content = shownItem(page, QStringLiteral("characterContent")))
                                 && content->childItems().size() > 100, ProgramRig::WaitMs);
    static const QRegularExpression joint(QStringLiteral("([a-z])([A-Z])"));
    int captions = 0;
    for (QQuickItem* control : content->childItems()) {
        QQuickItem* caption = shownItem(control, QStringLiteral("caption"));
        const QString name = control->property("name").toString();
        if (!caption || !caption->isVisible() || name.isEmpty())
            continue;
        ++captions;
        const int words = QString(name).replace(joint, QStringLiteral("\\1 \\2")).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                                      Qt::SkipEmptyParts).size();
        QTRY_VERIFY2_WITH_TIMEOUT(caption->property("lineCount").toInt() <= qMax(words, 1),
                                  qPrintable(name + QStringLiteral(": %1 lines")
                                                        .arg(caption->property("lineCount").toInt())),
                                  ProgramRig::WaitMs);
        QVERIFY2(caption->property("contentWidth").toReal() <= caption->width() + 1, qPrintable(name));
        QVERIFY2(caption->property("contentHeight").toReal() <= caption->height() + 1, qPrintable(name));
    }
    QVERIFY(captions > 100);
}

void tst_DemoPageFaults::knobCaptionsLeaveTheKeysFree_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("as the program opens") << QSize();
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// Fault caught: the Z80's knob boxes placed where the model's profile puts
// them whatever the size of the page, the scroll box covering Esc and F1.
void tst_DemoPageFaults::knobCaptionsLeaveTheKeysFree()
{
    QFETCH(QSize, window);
    QQuickItem* page = z80RemapPage();
    QVERIFY(page);
    if (window.isValid()) {
        m_rig->window()->resize(window);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->window()->size(), window, ProgramRig::WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(QSizeF(m_rig->window()->rootObject()->width(), m_rig->window()->rootObject()->height()),
                                  QSizeF(window), ProgramRig::WaitMs);
    }
    auto* keyboard = qobject_cast<KBServiceManager*>(m_rig->manager()->pageManager(QStringLiteral("kb_service_manager")));
    QVERIFY(keyboard);
    QQuickItem* scroll = shownItem(page, QStringLiteral("scrollBox"));
    QQuickItem* rotate = shownItem(page, QStringLiteral("rotateBox"));
    QVERIFY(scroll && rotate);
    const auto sceneRect = [](QQuickItem* item) {
        return QRectF(item->mapToScene(QPointF(0, 0)), QSizeF(item->width(), item->height()));
    };
    // The captions are in and the keys laid out. The boxes make their buttons
    // again whenever a caption changes: each is looked up afresh.
    const auto forwardCaption = [scroll] {
        QQuickItem* forward = shownItem(scroll, QStringLiteral("knob_forwordRoller"));
        const QList<QQuickItem*> children = forward ? forward->childItems() : QList<QQuickItem*>();
        for (QQuickItem* child : children) {
            if (child->property("text").isValid())
                return child->property("text").toString();
        }
        return QString();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(forwardCaption() == QLatin1String("Scroll Forward/Scroll Up")
                                  && keyboard->keyItems().size() > 60,
                              qPrintable(QStringLiteral("caption \"%1\", %2 keys")
                                             .arg(forwardCaption())
                                             .arg(keyboard->keyItems().size())),
                              ProgramRig::WaitMs);
    QVERIFY(scroll->isVisible() && rotate->isVisible());
    const QRectF pageRect = sceneRect(page);
    for (QQuickItem* box : {scroll, rotate}) {
        const QRectF boxRect = sceneRect(box);
        QVERIFY2(pageRect.contains(boxRect), qPrintable(box->objectName()));
        for (const QPointer<QQuickItem>& key : keyboard->keyItems()) {
            if (!key || !key->isVisible())
                continue;
            QVERIFY2(!boxRect.intersects(sceneRect(key)),
                     qPrintable(QStringLiteral("%1 covers %2 in a window of %3x%4")
                                    .arg(box->objectName(), key->property("keywords").toString())
                                    .arg(m_rig->window()->width())
                                    .arg(m_rig->window()->height())));
        }
    }
}

void tst_DemoPageFaults::batteryCardSaysWhatItKnows_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("estimates");
    // The KX7SE's chip has no battery table; the KX9 MAX V2's has.
    QTest::newRow("KX7SE") << QStringLiteral("KX7SE") << false;
    QTest::newRow("KX9 MAX V2") << QStringLiteral("KX9 MAX V2") << true;
}

// Fault caught: the battery card's sentence "…the battery life can reach" left
// without a figure on a mouse that gives no estimate.
void tst_DemoPageFaults::batteryCardSaysWhatItKnows()
{
    QFETCH(QString, model);
    QFETCH(bool, estimates);
    const QString path = plug(model);
    QVERIFY(!path.isEmpty());
    QVERIFY(m_rig->enter(path));
    QVERIFY(m_rig->showPage(InteractiveManager::MsPerformance));
    QQuickItem* sentence = nullptr;
    QQuickItem* figure = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((sentence = shown(QStringLiteral("batterySentence"))) && sentence->isVisible()
                                 && (figure = shown(QStringLiteral("batteryLifeText"))),
                             ProgramRig::WaitMs);
    const QString reach = QStringLiteral("Under the current configuration, the battery life can reach");
    if (estimates) {
        QTRY_VERIFY_WITH_TIMEOUT(figure->property("text").toString().startsWith(QLatin1Char('~')), ProgramRig::WaitMs);
        QCOMPARE(sentence->property("text").toString(), reach);
        return;
    }
    // The page has read the mouse: its polling rate is shown.
    auto* performance
        = qobject_cast<MSPerformanceManager*>(m_rig->manager()->pageManager(QStringLiteral("ms_performance_manager")));
    QVERIFY(performance);
    QTRY_VERIFY_WITH_TIMEOUT(!performance->modeList().isEmpty(), ProgramRig::WaitMs);
    QCOMPARE(figure->property("text").toString(), QString());
    QCOMPARE(sentence->property("text").toString(),
             QStringLiteral("No battery life estimate is available for this mouse in the current configuration"));
}

void tst_DemoPageFaults::colourPanelNeverEmpty_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("colours");
    // The LW760 comes in one colour; the KX9PRO offers its colours.
    QTest::newRow("LW760") << QStringLiteral("LW760") << false;
    QTest::newRow("KX9PRO") << QStringLiteral("KX9PRO") << true;
}

// Fault caught: the product colour panel of a model without colour variants
// drawn as an empty card under its title.
void tst_DemoPageFaults::colourPanelNeverEmpty()
{
    QFETCH(QString, model);
    QFETCH(bool, colours);
    const QString path = plug(model);
    QVERIFY(!path.isEmpty());
    QVERIFY(m_rig->enter(path));
    QVERIFY(m_rig->showPage(InteractiveManager::MsSettings));
    QQuickItem* panel = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((panel = shown(QStringLiteral("productColorPanel"))) && panel->isVisible()
                                 && panel->width() > 0,
                             ProgramRig::WaitMs);
    QQuickItem* note = shownItem(panel, QStringLiteral("singleColourNote"));
    QVERIFY(note);
    if (colours) {
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(panel, QStringLiteral("colour0")), ProgramRig::WaitMs);
        QVERIFY(!note->isVisible());
        return;
    }
    QVERIFY(!shownItem(panel, QStringLiteral("colour0")));
    QVERIFY(note->isVisible());
    QCOMPARE(note->property("text").toString(), QStringLiteral("This model comes in a single color"));
    // Inside the card, under its title.
    const QRectF card(panel->mapToScene(QPointF(0, 0)), QSizeF(panel->width(), panel->height()));
    QVERIFY(card.contains(QRectF(note->mapToScene(QPointF(0, 0)),
                                 QSizeF(note->property("contentWidth").toReal(), note->height()))));
}

// Faults caught: the answer of the zone the page opened on (the nameplate)
// taken for the light strip the user switched to before it came, and the
// strip's own answer then dropped, so that the strip showed the nameplate's
// mode and colours (the station's red and blue) in place of its own colour.
void tst_DemoPageFaults::stationStripShowsTheScenariosColour()
{
    const QString path = plug(QStringLiteral("U6 PLUS"));
    QVERIFY(!path.isEmpty());
    QVERIFY(m_rig->enter(path));
    QVERIFY(m_rig->showPage(InteractiveManager::StLights));
    QQuickItem* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((page = shown(QStringLiteral("STLightingPage"))) && page->isVisible(), ProgramRig::WaitMs);
    QQuickItem* strip = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((strip = shownItem(page, QStringLiteral("zoneButton0"))) && strip->isVisible(),
                             ProgramRig::WaitMs);
    QTest::mouseClick(m_rig->window(), Qt::LeftButton, Qt::NoModifier,
                      strip->mapToScene(QPointF(strip->width() / 2, strip->height() / 2)).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(strip->property("selected").toBool(), ProgramRig::WaitMs);
    // The demo's scenario gives the strip "#33ccff": the strip's start and end
    // colours, as the station reports them, are that colour.
    std::shared_ptr<SimStation> station;
    for (const auto& device : m_rig->backend.devices()) {
        if (auto candidate = std::dynamic_pointer_cast<SimStation>(device))
            station = candidate;
    }
    QVERIFY(station);
    QObject* lighting = m_rig->window()->rootContext()->contextProperty(QStringLiteral("st_lighting_manager"))
                            .value<QObject*>();
    QVERIFY(lighting);
    // What the page's manager holds, for the message of a failure.
    const auto held = [lighting] {
        QStringList values;
        for (const char* name : {"lightType", "currentIndex", "gradientType", "startColor", "endColor"})
            values << QString::fromLatin1(name) + QLatin1Char('=') + lighting->property(name).toString();
        return values.join(QLatin1Char(' '));
    };
    for (const char* end : {"startSelector", "endSelector"}) {
        QQuickItem* selector = nullptr;
        QTRY_VERIFY2_WITH_TIMEOUT((selector = shownItem(page, QString::fromLatin1(end))) && selector->isVisible(), end,
                                  ProgramRig::WaitMs);
        const auto shows = [&] { return selector->property("color").value<QColor>() == QColor(0x33, 0xCC, 0xFF); };
        const SimStation::Lighting light = station->lighting();
        const SimStation::Led first = light.leds.value({light.stripMode, 0});
        QVERIFY2(QTest::qWaitFor(shows, ProgramRig::WaitMs),
                 qPrintable(QStringLiteral("%1 shows %2; the station's strip mode %3, its first LED %4; the manager holds %5")
                                .arg(end, selector->property("color").value<QColor>().name())
                                .arg(light.stripMode)
                                .arg(QColor(first.r, first.g, first.b).name()).arg(held())));
    }
}

KBAY_TEST_MAIN(tst_DemoPageFaults)
#include "tst_DemoPageFaults.moc"
