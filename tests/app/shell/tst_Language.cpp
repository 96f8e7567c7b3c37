#include "LanguageHandler.h"
#include "LanguageManager.h"
#include "LanguageModel.h"
#include "MemorySettingsStore.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The language decides every text: the first start picks one from the system,
// the user's pick is stored and loaded, and a pick outside the list changes nothing.
class tst_Language : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void firstStart_data();
    void firstStart();
    void storedLanguageWins();
    void pickingARow();
    void outOfRangeKeepsLanguage_data();
    void outOfRangeKeepsLanguage();
    void unknownStoredLanguage();
    void translationsAreLoaded();
};

void tst_Language::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void tst_Language::firstStart_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("stored");
    QTest::newRow("japanese") << "ja_JP" << "en_US";
    QTest::newRow("korean") << "ko_KR" << "en_US";
    QTest::newRow("traditional chinese") << "zh_TW" << "zh_CN";
    QTest::newRow("simplified chinese") << "zh_CN" << "zh_CN";
    QTest::newRow("german") << "de_AT" << "en_US";
}

void tst_Language::firstStart()
{
    QFETCH(QString, system);
    QFETCH(QString, stored);
    MemorySettingsStore settings;
    QTemporaryDir none;
    LanguageHandler handler(&settings, nullptr, QLocale(system), none.path());
    QCOMPARE(settings.values().value("Language").toString(), stored);
    QCOMPARE(QLocale().name(), stored);
}

void tst_Language::storedLanguageWins()
{
    MemorySettingsStore settings;
    settings.setValue("Language", "ko_KR");
    QTemporaryDir none;
    LanguageManager manager(nullptr, &settings, nullptr, QLocale("ja_JP"), none.path());
    QCOMPARE(manager.optLanguageIndex(), 4);
    QCOMPARE(manager.optLanguageName(), QString::fromUtf8("한국어"));
    QCOMPARE(QLocale().name(), QString("ko_KR"));
}

void tst_Language::pickingARow()
{
    MemorySettingsStore settings;
    QTemporaryDir none;
    LanguageManager manager(nullptr, &settings, nullptr, QLocale("en_US"), none.path());
    QAbstractItemModelTester tester(manager.langModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(manager.langModel()->rowCount(), 5);
    QCOMPARE(manager.optLanguageIndex(), 1);
    QSignalSpy changed(&manager, &LanguageManager::languageChange);
    QSignalSpy name(&manager, &LanguageManager::optLanguageNameChanged);
    manager.setOptLanguageIndex(3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QString("ja_JP"));
    QCOMPARE(name.count(), 1);
    QCOMPARE(settings.values().value("Language").toString(), QString("ja_JP"));
    QCOMPARE(manager.optLanguageIndex(), 3);
    QCOMPARE(manager.optLanguageName(), QString::fromUtf8("日本語"));
    const QModelIndex row3 = manager.langModel()->index(3, 0);
    QVERIFY(manager.langModel()->data(row3, LanguageModel::CheckedRole).toBool());
    QVERIFY(!manager.langModel()->data(manager.langModel()->index(1, 0), LanguageModel::CheckedRole).toBool());
    manager.setOptLanguageIndex(3); // the current language again reloads it
    QCOMPARE(changed.count(), 2);
}

void tst_Language::outOfRangeKeepsLanguage_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("5") << 5;
    QTest::newRow("1000") << 1000;
}

void tst_Language::outOfRangeKeepsLanguage()
{
    QFETCH(int, index);
    MemorySettingsStore settings;
    settings.setValue("Language", "zh_TW");
    QTemporaryDir none;
    LanguageManager manager(nullptr, &settings, nullptr, QLocale("en_US"), none.path());
    QSignalSpy changed(&manager, &LanguageManager::languageChange);
    manager.setOptLanguageIndex(index);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(settings.values().value("Language").toString(), QString("zh_TW"));
    QCOMPARE(manager.optLanguageIndex(), 2);
}

void tst_Language::unknownStoredLanguage()
{
    MemorySettingsStore settings;
    settings.setValue("Language", "fr_FR");
    QTemporaryDir none;
    LanguageManager manager(nullptr, &settings, nullptr, QLocale("en_US"), none.path());
    QCOMPARE(manager.optLanguageIndex(), 0);
    QCOMPARE(manager.optLanguageName(), QString());
    QCOMPARE(QLocale().name(), QString("fr_FR"));
}

void tst_Language::translationsAreLoaded()
{
#ifndef KBAY_TEST_TRANSLATIONS
    QSKIP("lrelease was not found at configure time");
#else
    MemorySettingsStore settings;
    settings.setValue("Language", "en_US");
    LanguageManager manager(nullptr, &settings, nullptr, QLocale("en_US"), KBAY_TEST_TRANSLATIONS);
    QCOMPARE(QCoreApplication::translate("ViewHandler", "OFF"), QString("OFF"));
    manager.setOptLanguageIndex(3);
    QCOMPARE(QCoreApplication::translate("ViewHandler", "OFF"), QString::fromUtf8("オフ"));
    QCOMPARE(QCoreApplication::translate("SystemTrayIcon", "Switch DPI successfully"),
             QString::fromUtf8("DPIを切り替えました"));
    manager.setOptLanguageIndex(1); // no English file: the source texts
    QCOMPARE(QCoreApplication::translate("ViewHandler", "OFF"), QString("OFF"));
#endif
}

QTEST_GUILESS_MAIN(tst_Language)
#include "tst_Language.moc"
