/*
 * Checks ThemeManager against a FakeSystemTheme that plays the desktop, and loads the two real
 * theme files from the resources. A theme name goes in through setCurrentTheme(), and signal spies
 * count how often the name, the theme and the light or dark flag are announced. For following the
 * desktop, the test sets a theme, starts the watch and then flips the fake, whose changes arrive
 * through the event loop. The order matters there, because setting a theme by hand ends the watch.
 */
#include "FakeSystemTheme.h"
#include "TestMain.h"
#include "TestWait.h"
#include "ThemeManager.h"

#include <QColor>
#include <QGuiApplication>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

// The theme decides the colours of every page: the flag must follow the file,
// following the desktop must switch exactly once per change and end when the user
// picks a theme, and both theme files must load with the same vocabulary.
class tst_ThemeManager : public QObject
{
    Q_OBJECT

private slots:
    void setThemeNotifies_data();
    void setThemeNotifies();
    void sameThemeTwice();
    void modeFiles_data();
    void modeFiles();
    void followsDesktopUntilUserChooses();
    void unwatchableDesktop();
    void themeFilesLoad_data();
    void themeFilesLoad();
};

void tst_ThemeManager::setThemeNotifies_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("flagSignals");
    // The flag starts at 0 for light, so only the dark file changes it and gives a flag signal.
    // The light and unknown names still announce the theme itself, once each.
    QTest::newRow("dark") << "DarkTheme.qml" << 1 << 1;
    QTest::newRow("light keeps 0") << "LightTheme.qml" << 0 << 0;
    QTest::newRow("unknown keeps flag") << "BlueTheme.qml" << 0 << 0;
}

void tst_ThemeManager::setThemeNotifies()
{
    QFETCH(QString, theme);
    QFETCH(int, flag);
    QFETCH(int, flagSignals);
    // The test never deletes the fake after handing it over. Tests that need to steer the desktop
    // keep a plain pointer to it beside the manager.
    ThemeManager themes(nullptr, new FakeSystemTheme);
    QSignalSpy current(&themes, &ThemeManager::currentThemeChanged);
    QSignalSpy changed(&themes, &ThemeManager::themeChanged);
    QSignalSpy flagSpy(&themes, &ThemeManager::themeFlagChanged);
    themes.setCurrentTheme(theme);
    QCOMPARE(themes.currentTheme(), theme);
    QCOMPARE(themes.themeFlag(), flag);
    QCOMPARE(current.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), theme);
    QCOMPARE(flagSpy.count(), flagSignals);
}

void tst_ThemeManager::sameThemeTwice()
{
    ThemeManager themes(nullptr, new FakeSystemTheme);
    QSignalSpy current(&themes, &ThemeManager::currentThemeChanged);
    QSignalSpy flagSpy(&themes, &ThemeManager::themeFlagChanged);
    themes.setCurrentTheme("DarkTheme.qml");
    themes.setCurrentTheme("DarkTheme.qml");
    // Setting the same name again is announced again, while the flag signal comes only when the
    // value really changes, here once from 0 to 1.
    QCOMPARE(current.count(), 2);
    QCOMPARE(flagSpy.count(), 1);
    themes.setCurrentTheme("Other.qml");
    // An unknown name leaves the flag as it was. Starting from 1 shows this, which a start from 0
    // could not tell from a reset to light.
    QCOMPARE(themes.themeFlag(), 1);
}

void tst_ThemeManager::modeFiles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("desktopLight");
    QTest::addColumn<QString>("file");
    // For the modes that do not follow the desktop, the desktop is set to the opposite of the
    // expected file. A result taken from the desktop by mistake would therefore fail.
    QTest::newRow("0 light") << 0 << false << "LightTheme.qml";
    QTest::newRow("1 dark") << 1 << true << "DarkTheme.qml";
    QTest::newRow("2 desktop light") << 2 << true << "LightTheme.qml";
    QTest::newRow("2 desktop dark") << 2 << false << "DarkTheme.qml";
    // Stands for a mode outside 0 to 2, which falls back to light even on a dark desktop.
    QTest::newRow("7 light") << 7 << false << "LightTheme.qml";
}

void tst_ThemeManager::modeFiles()
{
    QFETCH(int, mode);
    QFETCH(bool, desktopLight);
    QFETCH(QString, file);
    auto* desktop = new FakeSystemTheme;
    desktop->setLight(desktopLight);
    ThemeManager themes(nullptr, desktop);
    QCOMPARE(themes.themeFileForMode(mode), file);
    QCOMPARE(themes.isSystemDark(), !desktopLight);
}

void tst_ThemeManager::followsDesktopUntilUserChooses()
{
    auto* desktop = new FakeSystemTheme;
    ThemeManager themes(nullptr, desktop);
    // Comes before watchSystemTheme(), since setting a theme afterwards would end the watch at
    // once.
    themes.setCurrentTheme(themes.themeFileForMode(2));
    themes.watchSystemTheme();
    QVERIFY(themes.isWatching());
    QSignalSpy changed(&themes, &ThemeManager::themeChanged);

    desktop->setLight(false);
    // The change comes through the event loop and not inside setLight(), so the count has to be
    // waited for.
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, TestWait::Ms);
    QCOMPARE(themes.currentTheme(), QString("DarkTheme.qml"));
    QCOMPARE(themes.themeFlag(), 1);
    QVERIFY(themes.isWatching()); // re-armed after the change

    desktop->setLight(true);
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, TestWait::Ms);
    QCOMPARE(themes.currentTheme(), QString("LightTheme.qml"));

    // Choosing "Dark" in the settings ends following the desktop.
    themes.setCurrentTheme("DarkTheme.qml");
    QVERIFY(!themes.isWatching());
    // Two flips that end on light: if either were still followed, the count would pass 3, and the
    // last one would replace the dark theme. The three signals are the two desktop changes and the
    // user's own choice.
    desktop->setLight(false);
    desktop->setLight(true);
    // A change would reach the manager as a queued call: deliver what is queued.
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 3);
    QCOMPARE(themes.currentTheme(), QString("DarkTheme.qml"));
}

void tst_ThemeManager::unwatchableDesktop()
{
    auto* desktop = new FakeSystemTheme;
    desktop->setWatchable(false);
    ThemeManager themes(nullptr, desktop);
    // Must stand before the call. The test also fails if this exact warning is not logged.
    QTest::ignoreMessage(QtWarningMsg, "Failed to open registry key");
    themes.watchSystemTheme();
    QVERIFY(!themes.isWatching());
    // No theme was set in this test, so this is also the manager's starting value: a failed watch
    // leaves it untouched.
    QCOMPARE(themes.currentTheme(), QString("LightTheme.qml"));
}

void tst_ThemeManager::themeFilesLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("pictureSuffix");
    QTest::newRow("light") << "LightTheme.qml" << "#f4f6f7" << "_day.svg";
    QTest::newRow("dark") << "DarkTheme.qml" << "#111111" << "_dark.svg";
}

void tst_ThemeManager::themeFilesLoad()
{
    QFETCH(QString, file);
    QFETCH(QString, background);
    QFETCH(QString, pictureSuffix);
    // Declared before the component and the created objects, so that it is destroyed after them.
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl("qrc:/Theme/" + file));
    std::unique_ptr<QObject> theme(component.create());
    // A null object means the file did not load or could not be created. The component's error
    // text then names the place in the QML.
    QVERIFY2(theme, qPrintable(component.errorString()));
    QCOMPARE(theme->property("backgroundColor").value<QColor>().name(), background);
    // The same value is expected for both files: this accent colour does not depend on the theme.
    QCOMPARE(theme->property("themeOneColor").value<QColor>().name(), QString("#97b9ff"));
    QVERIFY(theme->property("close_normal").toString().endsWith(pictureSuffix));
    // The pictures that the shell draws decode from the resources.
    for (const char* name : {"close_normal", "minus_hover", "restore_clicked", "moon_normal", "light_normal",
                             "wired_image", "wireless_image", "ble_image", "chargeBattery_image"}) {
        // QImageReader takes resource paths in the ":/" form and not as a URL, so the first three
        // characters, "qrc", are dropped.
        const QString path = theme->property(name).toString().mid(3); // qrc:/... -> :/...
        QImageReader reader(path);
        const QImage picture = reader.read();
        QVERIFY2(!picture.isNull() && !picture.size().isEmpty(), qPrintable(path + ": " + reader.errorString()));
    }
    // Both files share the property vocabulary (the dark one adds four).
    QQmlComponent other(&engine, QUrl("qrc:/Theme/LightTheme.qml"));
    std::unique_ptr<QObject> light(other.create());
    const QMetaObject* meta = light->metaObject();
    // Starts at propertyOffset() to skip what the base type brings. The check runs from light to
    // dark only, so extra properties of the dark file do not fail it. In the light row the file is
    // compared with itself.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        QVERIFY2(theme->metaObject()->indexOfProperty(meta->property(i).name()) >= 0, meta->property(i).name());
    // The total is 295. A property added to or removed from LightTheme.qml needs this sum changed
    // too, and one added there must also go into DarkTheme.qml to pass the loop above.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 82 + 1 + 212);
}

KBAY_TEST_MAIN(tst_ThemeManager)
#include "tst_ThemeManager.moc"
