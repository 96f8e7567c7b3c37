// Renders one station page of a simulated station in the running program into
// a PNG file for a person to look at (not a test):
//   shot_StationPages <lighting|settings|picture|play> <U6 PLUS|NQR8 PLUS|RQPR7PRO|RQPR8> <output> [tab] [cafe]
//   shot_StationPages picture RQPR8 <output> 2     (the text picture editor with its colour picker)
//   shot_StationPages picture RQPR8 <output> 4     (the same with the enlarged preview)
//   shot_StationPages lighting TZ6 <output>
//   shot_StationPages settings <model> <output> 1    (the receiver's release notes popup)
// The program is built the way main builds it; the station and its screen are
// simulated behind the HID seam; the page is shown with the main view's engine,
// so it binds to the managers the device manager published. The "TZ6" is the
// demo's headset entered through the device manager with the headset fakes.
#include "HeadsetPagesRig.h"
#include "PicModel.h"
#include "SimPictureFiles.h"
#include "StationPagesRig.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickView>

#include <functional>

namespace {

// The page is made as the user opens it; `opened` then acts as the page's own
// reading (the page reads the device only when it is the device manager's current item).
int saveShot(QQmlEngine* engine, const QString& source, const QString& output, QQuickView** shown,
             const std::function<void()>& opened = {})
{
    auto* view = new QQuickView(engine, nullptr);
    *shown = view;
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(1440, 716);
    view->setColor(QColor("#F2F3F5"));
    view->setSource(QUrl(source));
    if (!view->rootObject()) {
        qCritical("the page did not load");
        return 1;
    }
    view->show();
    if (opened)
        opened();
    QTest::qWait(800);
    const bool saved = view->grabWindow().save(output);
    qInfo().noquote() << "written:" << output;
    return saved ? 0 : 1;
}

// The headset's light zone: the demo's "TZ6" lit in a steady colour.
int headsetLighting(const QString& output)
{
    HeadsetProgramRig rig(QStringLiteral(KBAY_DEMO_SCENARIO));
    if (!rig.scan() || !rig.enter(QStringLiteral("TZ6"))) {
        qCritical("the headset was not entered");
        return 1;
    }
    for (const auto& device : rig.headset.backend.devices()) {
        if (auto headset = std::dynamic_pointer_cast<SimHeadset>(device)) {
            SimHeadset::State state = headset->state();
            state.light = QByteArray::fromHex("010c00c0ff");
            headset->setState(state);
        }
    }
    auto* lighting = rig.page<STLightingManager>("st_lighting_manager");
    if (!lighting) {
        qCritical("no lighting manager");
        return 1;
    }
    lighting->loadProfileNow();
    lighting->loadInfo();
    if (!QTest::qWaitFor([lighting] { return lighting->speed() == 12; }, HeadsetProgramRig::WaitMs))
        qWarning("the headset's light was not read");
    // The page shows the light after the user picked the steady mode.
    QQuickView* view = nullptr;
    const int result = saveShot(rig.view.engine(), QStringLiteral("qrc:/Station/STLightingPage.qml"), output, &view,
                                [lighting] {
                                    lighting->loadInfo();
                                    if (!QTest::qWaitFor([lighting] { return lighting->latestColor() == "#00C0FF"; },
                                                         HeadsetProgramRig::WaitMs))
                                        qWarning("the headset's light colour was not read");
                                    lighting->switchLightMode(1);
                                });
    delete view;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        qCritical("usage: shot_StationPages <page> <model> <output> [tab] [cafe]");
        return 2;
    }
    const QString page = QString::fromLocal8Bit(argv[1]);
    const QByteArray modelName = argv[2];
    const QString output = QString::fromLocal8Bit(argv[3]);
    const int tab = argc > 4 ? QByteArray(argv[4]).toInt() : 0;
    const bool cafe = argc > 5 && QByteArray(argv[5]) == "cafe";
    if (modelName == "TZ6")
        return headsetLighting(output);
    const StationModel model = modelName == "U6 PLUS" ? u6Plus()
                               : modelName == "RQPR7PRO" ? rqpr7Pro()
                               : modelName == "RQPR8" ? rqpr8()
                                                      : nqr8Plus();
    const bool screen = model.deviceType >= 5 && modelName != "RQPR7PRO";

    StationPagesRig st(model, screen);
    SimStation::Lighting lighting = st.station->lighting();
    lighting.stripMode = 2;
    lighting.logoMode = 2;
    st.station->setLighting(lighting);
    st.station->setVersion(1, 2, 0, 3);
    st.station->setChannel(3);
    if (screen) {
        SimStation::Screen s = st.station->screen();
        const char* names[] = {"Data", "Logo", "sunset", "", "team"};
        for (int slot = 0; slot < 5; ++slot) {
            QByteArray name(names[slot]);
            if (name.isEmpty())
                continue;
            name.append(QByteArray(24 - name.size(), '\0'));
            s.names[size_t(slot)] = name;
        }
        s.order = {0, 1, 4, 2, 3, 5, 6, 7};
        s.shown = 3;
        s.times = {{5, 8, 12, 255, 30, 255, 255, 255}};
        st.station->setScreen(s);
    }
    if (!st.plug(screen)) {
        qCritical("the station was not entered");
        return 1;
    }
    if (cafe)
        st.rig.window()->setPermission(1);

    QString source;
    if (page == "lighting") {
        source = "qrc:/Station/STLightingPage.qml";
        st.lighting()->loadProfileNow();
        st.lighting()->switchLightType(0);
    } else if (page == "settings") {
        source = "qrc:/Station/STSettingPage.qml";
        st.settings()->loadInfo(28);
    } else {
        source = page == "play" ? "qrc:/Station/Screen/SRPlayShowManager.qml" : "qrc:/Station/Screen/SRDisplayManager.qml";
        SRDisplayManager* display = st.display();
        if (!display) {
            qCritical("%s has no screen: the picture and play pages are the screen stations'", modelName.constData());
            return 1;
        }
        QDir().mkpath(display->pictureFolder());
        SimPictureFiles::writePng(display->pictureFolder() + "sunset.png", 480, 270, QColor("#FF8A00"));
        SimPictureFiles::writePng(display->pictureFolder() + "team.png", 480, 270, QColor("#0094FF"));
        SimPictureFiles::writePng(display->pictureFolder() + "20260101_120000.png", 480, 270, QColor("#00FF0A"));
        display->loadInfo(25);
    }
    QTest::qWait(1500);

    if (st.display())
        qInfo() << "current picture:" << st.display()->picModel()->get(2);
    QQuickView* view = nullptr;
    const int result = [&] {
        if (page == "picture" || page == "play") {
            // The page's view state is set before the picture is taken.
            view = new QQuickView(st.rig.window()->engine(), nullptr);
            view->setResizeMode(QQuickView::SizeRootObjectToView);
            view->resize(1440, 716);
            view->setColor(QColor("#F2F3F5"));
            view->setSource(QUrl(source));
            if (!view->rootObject()) {
                qCritical("the page did not load");
                return 1;
            }
            if (page == "picture") {
                view->rootObject()->setProperty("tabIndex", tab == 3 ? 1 : tab == 4 ? 2 : tab);
                if (tab == 3)
                    st.display()->setAddMode(true);
                if (tab == 2 || tab == 4) {
                    view->rootObject()->setProperty("editorText", "K BAY");
                    st.display()->setLatestColor(QStringLiteral("#E1FF01"));
                }
                // Tab 4: the text picture's enlarged preview, the picture an upload sends.
                if (tab == 4) {
                    if (auto* text = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("SrTextPanel")))
                        text->setProperty("enlarged", true);
                }
                if (tab == 1)
                    view->rootObject()->setProperty("selectedPictureId", 2);
                st.display()->picModel()->setCurrentIndex(tab == 3 ? 0 : 2);
            } else {
                view->rootObject()->setProperty("tabIndex", tab);
            }
            view->show();
            QTest::qWait(800);
            const bool saved = view->grabWindow().save(output);
            qInfo().noquote() << "written:" << output;
            return saved ? 0 : 1;
        }
        return saveShot(st.rig.window()->engine(), source, output, &view, [&] {
            if (page == "lighting")
                st.lighting()->loadInfo();
            // Tab 1 of the settings page: the receiver's release notes as the service's blocks arrive.
            if (page == "settings" && tab == 1) {
                STSettingManager* settings = st.settings();
                emit settings->dongleUpdateLogCleared();
                emit settings->dongleUpdateLogAppended(
                    "<span style=\"font-size: 14px;\">2.1（2026-03-01）<br><br></span><span style='color: "
                    "#9A9EA6 ;'>• Steadier pairing<br>• Lower latency<br><br> </span>");
                emit settings->dongleUpdateLogAppended(
                    "<span style=\"font-size: 14px;\">2.0（2026-01-12）<br><br></span><span style='color: "
                    "#9A9EA6 ;'>• First release<br><br> </span>");
                emit settings->dongleUpdateLogPopupOpened();
            }
        });
    }();
    delete view;
    return result;
}
