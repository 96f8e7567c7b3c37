// The "About the driver" page and the settings frame under Qt Quick Test with the
// real settings object of a main window over settings in memory: which choices
// the switches enable, and that the controls follow the object.
#include "AppSettingsRig.h"
#include "TestMain.h"
#include "TestWait.h"
#include "ThemeManager.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// Publishes what the page finds in the program: the settings object, the window
// and the theme manager, and testWaitMs, the cap of every wait for an event.
class SettingsPagesQmlSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        m_rig = std::make_unique<AppSettingsRig>();
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("testWaitMs"), TestWait::Ms);
        context->setContextProperty(QStringLiteral("config_set_HL"), m_rig->manager());
        context->setContextProperty(QStringLiteral("window"), m_rig->view.get());
        context->setContextProperty(QStringLiteral("themeManager"), m_rig->view->themeManager());
    }

private:
    std::unique_ptr<AppSettingsRig> m_rig;
};

KBAY_TEST_REGISTER(tst_SettingsPagesQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    SettingsPagesQmlSetup setup;
    return quick_test_main_with_setup(argc, argv, "SettingsPagesQml", SETTINGS_PAGES_QML_DIR, &setup);)

#include "tst_SettingsPagesQml.moc"
