/*
 * Checks how a display language is picked, stored and applied, and how the list model behind the
 * pick reacts to edits. The pick tests start a handler or manager over a settings store with a
 * given system locale, then read the outcome from the store, the manager's index and the default
 * QLocale. That default locale belongs to the whole process, so it is put back after each test.
 * The model tests need no manager: they fill a model with five known rows, act on it and compare
 * rows, signals and return values.
 */
#include "LanguageHandler.h"
#include "LanguageManager.h"
#include "LanguageModel.h"
#include "MemorySettingsStore.h"
#include "SettingsStore.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "../models/ModelCheck.h"

#include <functional>
#include <memory>

using LanguageEdit = std::function<void(LanguageModel&)>;
// Test table columns travel through QVariant, which takes a std::function only once it is declared
// as a meta type. The declaration has to stand at global scope, so it cannot move into the unnamed
// namespace below.
Q_DECLARE_METATYPE(LanguageEdit)

namespace {

// The five languages as the language manager lists them, by their texts.
void fillFive(LanguageModel& model)
{
    // The order fixes the row numbers that the tables below count on: 0 zh_CN, 1 en_US, 2 zh_TW, 3
    // ja_JP, 4 ko_KR. The rows start checkable but unchecked, which modelSetData relies on.
    for (const char* name : {"zh_CN", "en_US", "zh_TW", "ja_JP", "ko_KR"})
        model.addLanguage(true, QString::fromLatin1(name), false, QLocale(QString::fromLatin1(name)));
}

QStringList texts(const LanguageModel& model)
{
    // Reads through data() and not the stored items, so the comparison sees the same texts a view
    // would get.
    QStringList list;
    for (int r = 0; r < model.rowCount(); ++r)
        list << model.data(model.index(r, 0), LanguageModel::LangRole).toString();
    return list;
}

LanguageItem item(const QString& lang)
{
    // The locale comes from the same text as the row, so an edit that swaps in this item swaps
    // both.
    return LanguageItem{true, lang, true, QLocale(lang)};
}

} // namespace

// The language decides every text: the first start picks one from the system,
// the user's pick is stored and loaded, and a pick outside the list changes nothing.
class tst_Language : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void firstStart_data();
    void firstStart();
    void firstStartWithTheShippedTemplate_data();
    void firstStartWithTheShippedTemplate();
    void storedLanguageWins();
    void pickingARow();
    void outOfRangeKeepsLanguage_data();
    void outOfRangeKeepsLanguage();
    void unknownStoredLanguage();
    void translationsAreLoaded();
    void modelRowEdits_data();
    void modelRowEdits();
    void modelSetData_data();
    void modelSetData();
    void modelReadsPastTheEndAndHeaders();
};

void tst_Language::cleanup()
{
    // The handler and the manager set the process-wide default locale. QtTest calls this after
    // each table row too; without it the "simplified chinese" row could pass on the zh_CN left by
    // the row before it.
    QLocale::setDefault(QLocale::c());
}

void tst_Language::firstStart_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("stored");
    QTest::newRow("japanese") << "ja_JP" << "en_US";
    QTest::newRow("korean") << "ko_KR" << "en_US";
    // Traditional Chinese is in the list, yet the expected first pick is zh_CN, just as Japanese
    // and Korean start in en_US. Being listed does not make a system language the first pick.
    QTest::newRow("traditional chinese") << "zh_TW" << "zh_CN";
    QTest::newRow("simplified chinese") << "zh_CN" << "zh_CN";
    QTest::newRow("german") << "de_AT" << "en_US";
}

void tst_Language::firstStart()
{
    QFETCH(QString, system);
    QFETCH(QString, stored);
    MemorySettingsStore settings;
    // An empty folder in place of the translations: the pick must be stored and applied even when
    // no translation file can be found.
    QTemporaryDir none;
    LanguageHandler handler(&settings, nullptr, QLocale(system), none.path());
    // The store decides the next start and the default locale decides this one, so both have to
    // carry the same pick.
    QCOMPARE(settings.values().value("Language").toString(), stored);
    QCOMPARE(QLocale().name(), stored);
}

void tst_Language::firstStartWithTheShippedTemplate_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("stored");
    // The index is the row in the manager's list, so en_US goes with 1 and zh_CN with 0. The
    // system's own name need not be in the list, as en_GB shows.
    QTest::addColumn<int>("index");
    QTest::newRow("english") << "en_US" << "en_US" << 1;
    QTest::newRow("british english") << "en_GB" << "en_US" << 1;
    QTest::newRow("japanese") << "ja_JP" << "en_US" << 1;
    QTest::newRow("simplified chinese") << "zh_CN" << "zh_CN" << 0;
    QTest::newRow("chinese, taiwan") << "zh_TW" << "zh_CN" << 0;
}

// Fault caught: a "Language" in the settings template that ships with the
// program is taken at the very first start, so the system's language never
// counts (an English system started in Chinese).
void tst_Language::firstStartWithTheShippedTemplate()
{
    QFETCH(QString, system);
    QFETCH(QString, stored);
    QFETCH(int, index);
    QTemporaryDir home;
    // Set before the store is created, so that where the XDG folders are used the settings land in
    // this fresh folder and no language saved by the user or an earlier run is found.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    // Guards the test itself: with no template beside the program there would be no shipped
    // "Language" to ignore, and the checks below would pass without proving anything.
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/default/config.json"));
    // The program's settings store over a new settings file, next to the template.
    std::unique_ptr<SettingsStore> settings(
        SettingsStore::create({{QStringLiteral("AppVer3ConfigPath"), QStringLiteral("configs")}}, nullptr));
    QTemporaryDir none;
    LanguageManager manager(nullptr, settings.get(), nullptr, QLocale(system), none.path());
    QCOMPARE(settings->getValue("Language", false).toString(), stored);
    // The index must follow the pick as well; a right locale with a wrong row would show the wrong
    // language as chosen.
    QCOMPARE(manager.optLanguageIndex(), index);
    QCOMPARE(QLocale().name(), stored);
    // Other settings still come from the template.
    QCOMPARE(settings->getValue("PopWindow", true).toString(), QString("true"));
}

void tst_Language::storedLanguageWins()
{
    MemorySettingsStore settings;
    // The stored and the system language differ on purpose, and neither is the first-start pick.
    // Had the stored ko_KR been ignored, a Japanese system would have led to en_US at index 1 and
    // not to index 4.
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
    // Stays attached through the picks below, so a check mark moved without proper model signals
    // fails the test too.
    QAbstractItemModelTester tester(manager.langModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(manager.langModel()->rowCount(), 5);
    QCOMPARE(manager.optLanguageIndex(), 1);
    QSignalSpy changed(&manager, &LanguageManager::languageChange);
    QSignalSpy name(&manager, &LanguageManager::optLanguageNameChanged);
    // One call has to do it all: announce the new language by its locale name, announce the new
    // display name, store the pick and move the check mark.
    manager.setOptLanguageIndex(3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QString("ja_JP"));
    QCOMPARE(name.count(), 1);
    QCOMPARE(settings.values().value("Language").toString(), QString("ja_JP"));
    QCOMPARE(manager.optLanguageIndex(), 3);
    QCOMPARE(manager.optLanguageName(), QString::fromUtf8("日本語"));
    const QModelIndex row3 = manager.langModel()->index(3, 0);
    QVERIFY(manager.langModel()->data(row3, LanguageModel::CheckedRole).toBool());
    // The old row must lose its mark when the new one gains it, or the list would show two current
    // languages.
    QVERIFY(!manager.langModel()->data(manager.langModel()->index(1, 0), LanguageModel::CheckedRole).toBool());
    manager.setOptLanguageIndex(3); // the current language again reloads it
    QCOMPARE(changed.count(), 2);
}

void tst_Language::outOfRangeKeepsLanguage_data()
{
    QTest::addColumn<int>("index");
    // Both -1 and 5 lie one step outside the valid rows 0 to 4, where a comparison that is off by
    // one would show.
    QTest::newRow("-1") << -1;
    QTest::newRow("5") << 5;
    QTest::newRow("1000") << 1000;
}

void tst_Language::outOfRangeKeepsLanguage()
{
    QFETCH(int, index);
    MemorySettingsStore settings;
    // Row 2 is neither end of the list nor the system's language. An index clamped to 0 or 4, or a
    // fall back to en_US at 1, would therefore be noticed.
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
    // Index 0 does not mean zh_CN here: a stored language outside the list also reports 0. The
    // empty name tells the two cases apart, and the default locale still follows the stored fr_FR.
    QCOMPARE(manager.optLanguageIndex(), 0);
    QCOMPARE(manager.optLanguageName(), QString());
    QCOMPARE(QLocale().name(), QString("fr_FR"));
}

void tst_Language::translationsAreLoaded()
{
#ifndef KBAY_TEST_TRANSLATIONS
    // Without the macro there is no folder of translation files to give the manager, so the test
    // reports a skip and not a pass.
    QSKIP("lrelease was not found at configure time");
#else
    MemorySettingsStore settings;
    settings.setValue("Language", "en_US");
    LanguageManager manager(nullptr, &settings, nullptr, QLocale("en_US"), KBAY_TEST_TRANSLATIONS);
    // The starting point: with English current the lookup returns the source text, so the Japanese
    // text below can only come from the pick.
    QCOMPARE(QCoreApplication::translate("ViewHandler", "OFF"), QString("OFF"));
    manager.setOptLanguageIndex(3);
    QCOMPARE(QCoreApplication::translate("ViewHandler", "OFF"), QString::fromUtf8("オフ"));
    QCOMPARE(QCoreApplication::translate("SystemTrayIcon", "Switch DPI successfully"),
             QString::fromUtf8("DPIを切り替えました"));
    manager.setOptLanguageIndex(1); // no English file: the source texts
    // This also proves that the Japanese texts were taken out again. Had they stayed installed,
    // the lookup would still find one.
    QCOMPARE(QCoreApplication::translate("ViewHandler", "OFF"), QString("OFF"));
#endif
}

void tst_Language::modelRowEdits_data()
{
    QTest::addColumn<LanguageEdit>("edit");
    QTest::addColumn<QStringList>("after");
    // Each notice is a signal written as text with its first and last row, so "removed 1-2" is one
    // signal for two rows. An empty list means the edit must stay silent.
    QTest::addColumn<QStringList>("notices");
    const QStringList five{"zh_CN", "en_US", "zh_TW", "ja_JP", "ko_KR"};
    // Replacing is one row out, one row in: a delegate bound to the old row goes.
    QTest::newRow("replaceAt 2") << LanguageEdit([](LanguageModel& m) { m.replaceAt(2, item("de_DE")); })
                                 << QStringList{"zh_CN", "en_US", "de_DE", "ja_JP", "ko_KR"}
                                 << QStringList{"removed 2-2", "inserted 2-2"};
    // A row equal to the count is still valid here and adds at the end. There is no old row to
    // take out, so a single insert is announced.
    QTest::newRow("replaceAt count appends") << LanguageEdit([](LanguageModel& m) { m.replaceAt(5, item("de_DE")); })
                                             << five + QStringList{"de_DE"} << QStringList{"inserted 5-5"};
    QTest::newRow("replaceAt -1") << LanguageEdit([](LanguageModel& m) { m.replaceAt(-1, item("de_DE")); }) << five
                                  << QStringList{};
    // A QVERIFY inside the lambda leaves only the lambda. The failure is recorded, but
    // modelRowEdits goes on to its own comparisons.
    QTest::newRow("removeRows 1 2") << LanguageEdit([](LanguageModel& m) { QVERIFY(m.removeRows(1, 2)); })
                                    << QStringList{"zh_CN", "ja_JP", "ko_KR"} << QStringList{"removed 1-2"};
    // Rows 4 and 5 are asked for, but the last row is 4. The request is refused as a whole and not
    // cut down to the one row that exists.
    QTest::newRow("removeRows past the end")
        << LanguageEdit([](LanguageModel& m) { QVERIFY(!m.removeRows(4, 2)); }) << five << QStringList{};
    // Removing zero rows counts as refused: it returns false and sends no signal.
    QTest::newRow("removeRows none") << LanguageEdit([](LanguageModel& m) { QVERIFY(!m.removeRows(1, 0)); }) << five
                                     << QStringList{};
    // The list is flat, so a valid parent has no rows of its own to remove.
    QTest::newRow("removeRows under a row")
        << LanguageEdit([](LanguageModel& m) { QVERIFY(!m.removeRows(0, 1, m.index(1, 0))); }) << five
        << QStringList{};
    // Position 5 is the end of the list. Two new rows take 5 and 5 + 2 - 1 = 6, and read as empty
    // texts until they are filled.
    QTest::newRow("insertRows at the end") << LanguageEdit([](LanguageModel& m) { QVERIFY(m.insertRows(5, 2)); })
                                           << five + QStringList{"", ""} << QStringList{"inserted 5-6"};
    // Position 6 would leave a gap after row 4, so nothing is added.
    QTest::newRow("insertRows past the end")
        << LanguageEdit([](LanguageModel& m) { QVERIFY(!m.insertRows(6, 1)); }) << five << QStringList{};
    QTest::newRow("insertRows under a row")
        << LanguageEdit([](LanguageModel& m) { QVERIFY(!m.insertRows(0, 1, m.index(1, 0))); }) << five
        << QStringList{};
    QTest::newRow("insertLanguage 0")
        << LanguageEdit([](LanguageModel& m) { m.insertLanguage(0, true, "de_DE", false, QLocale("de_DE")); })
        << QStringList{"de_DE"} + five << QStringList{"inserted 0-0"};
    // These methods return nothing, so the unchanged list and the missing signals are the only
    // sign of a refusal.
    QTest::newRow("insertAt past the end") << LanguageEdit([](LanguageModel& m) { m.insertAt(6, item("de_DE")); })
                                           << five << QStringList{};
    QTest::newRow("removeAt count") << LanguageEdit([](LanguageModel& m) { m.removeAt(5); }) << five << QStringList{};
}

void tst_Language::modelRowEdits()
{
    QFETCH(LanguageEdit, edit);
    QFETCH(QStringList, after);
    QFETCH(QStringList, notices);
    LanguageModel model;
    fillFive(model);
    // The tester and the two recorders are attached after the fill, so they see the edit alone and
    // not the five inserts.
    ToleratingModelTester tester(&model, {});
    QStringList seen;
    connect(&model, &QAbstractItemModel::rowsRemoved, &model,
            [&seen](const QModelIndex&, int first, int last) { seen << QString("removed %1-%2").arg(first).arg(last); });
    connect(&model, &QAbstractItemModel::rowsInserted, &model,
            [&seen](const QModelIndex&, int first, int last) { seen << QString("inserted %1-%2").arg(first).arg(last); });
    edit(model);
    QCOMPARE(texts(model), after);
    // The order counts as well: a replaced row has to be announced as removed before the new one
    // is announced as inserted.
    QCOMPARE(seen, notices);
    QVERIFY_MODEL_CLEAN(tester);
}

void tst_Language::modelSetData_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    // This one flag stands for two results, the return value of setData and whether dataChanged is
    // sent.
    QTest::addColumn<bool>("accepted");
    QTest::newRow("new text") << 1 << int(LanguageModel::LangRole) << QVariant("English") << true;
    // Writing the value a row already holds is no change, so it returns false and views are not
    // told to redraw.
    QTest::newRow("stored text") << 1 << int(LanguageModel::LangRole) << QVariant("en_US") << false;
    QTest::newRow("check") << 1 << int(LanguageModel::CheckedRole) << QVariant(true) << true;
    QTest::newRow("checkable already") << 1 << int(LanguageModel::CheckableRole) << QVariant(true) << false;
    QTest::newRow("no such role") << 1 << 5 << QVariant("x") << false;
    QTest::newRow("row past the end") << 5 << int(LanguageModel::LangRole) << QVariant("x") << false;
}

void tst_Language::modelSetData()
{
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    LanguageModel model;
    fillFive(model);
    ToleratingModelTester tester(&model, {});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(model.setData(model.index(row, 0), value, role), accepted);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    if (accepted) {
        // The third argument of dataChanged lists the roles. It must name just the written one, as
        // an empty list would tell views that everything in the row may have changed.
        QCOMPARE(changed.first().at(2).value<QVector<int>>(), QVector<int>{role});
        QCOMPARE(model.data(model.index(row, 0), role), value);
        QCOMPARE(model.at(row).locale.name(), QString("en_US")); // the locale stays with the row
    }
    QVERIFY_MODEL_CLEAN(tester);
}

void tst_Language::modelReadsPastTheEndAndHeaders()
{
    LanguageModel model;
    fillFive(model);
    // An index kept across a removal reads past the end as a row that cannot be chosen.
    const QModelIndex stale = model.index(4, 0);
    // Rows 3 and 4 go, leaving 0 to 2. A plain QModelIndex is not updated by a removal, so the one
    // taken above still says row 4.
    QVERIFY(model.removeRows(3, 2));
    QCOMPARE(model.data(stale, LanguageModel::CheckableRole), QVariant(false));
    QCOMPARE(model.data(stale, LanguageModel::LangRole), QVariant(QString()));
    // An index that was never valid gives an invalid QVariant, unlike the stale one above, which
    // gives typed defaults. A known row asked for an unknown role also gives an invalid one.
    QVERIFY(!model.data(QModelIndex(), LanguageModel::LangRole).isValid());
    QVERIFY(!model.data(model.index(0, 0), 3).isValid());
    // No header texts exist, so none can be read or written.
    QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
    QVERIFY(!model.setHeaderData(0, Qt::Horizontal, "Language"));
    QVERIFY(!model.hasChildren(model.index(0, 0)));
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
}

// The tests need an application object for its folder and the translations, but no display.
QTEST_GUILESS_MAIN(tst_Language)
#include "tst_Language.moc"
