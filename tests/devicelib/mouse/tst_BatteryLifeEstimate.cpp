// The battery-life estimate: which table the chip type, the model name and the
// protocol select, and the exact-key lookup inside a table.

#include "BatteryLifeEstimate.h"
#include "TestMain.h"

#include <QtTest>

namespace {
// Setting codes: polling-rate index, sensor mode, RF strength, key scan code.
constexpr int Hz125 = 0, Hz500 = 2, Hz1000 = 3, Hz2000 = 4, Hz8000 = 6;
// Mode code 6 has no name here; it appears below as a bare number for a key just past the last
// mode.
constexpr int Office = 0, Balance = 1, Fire = 2, HyperCore = 3, FuryGaming = 5;
constexpr int Adaptive = 0, MaxRF = 1;
constexpr int Turbo = 0, Initial = 1;
} // namespace

// Qt Test calls each _data function first and then runs the test of the same name once per row.
// The two selection tests go through the public estimate functions, while the third calls each
// table directly, so a failure shows whether the choice of table or its content is wrong.
class tst_BatteryLifeEstimate : public QObject
{
    Q_OBJECT

private slots:
    void nordic54Selection_data();
    void nordic54Selection();
    void internetSelection_data();
    void internetSelection();
    void tablesHoldOnlyTheirLayout_data();
    void tablesHoldOnlyTheirLayout();
};

// Every row gives a chip, model and key with the expected hours. Empty hours mean that no estimate
// exists, either because no table is selected or because the table lacks the key.
void tst_BatteryLifeEstimate::nordic54Selection_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rf");
    QTest::addColumn<int>("scan");
    QTest::addColumn<QString>("hours");

    // The plain tables hold scan code 3 only, yet codes 3 to 6 must all give 990-1010h, so the
    // selection has to look up code 3 for a plain model.
    for (int scan = 3; scan <= 6; ++scan)
        QTest::addRow("plain scans at 1000 Hz whatever is asked (%d)", scan)
            << 6 << "ZV N1" << Turbo << Hz125 << Office << Adaptive << scan << "990-1010h";
    QTest::newRow("plain initial, last key") << 6 << "ZV N1" << Initial << Hz8000 << FuryGaming
                                             << MaxRF << 6 << "50-60h";
    // With MAX the scan code counts: code 6 gives 420-440h, where code 3 of the same table gives
    // 990-1010h.
    QTest::newRow("MAX, scan code 6") << 6 << "ZV N1 MAX" << Turbo << Hz125 << Office << Adaptive
                                      << 6 << "420-440h";
    // The last key tells the pairs apart: 55-65h comes from the Max table, while the plain one has
    // 50-60h.
    QTest::newRow("V2 reads the Max pair") << 6 << "ZV N1 V2" << Initial << Hz8000 << FuryGaming
                                           << MaxRF << 3 << "55-65h";
    // Air matters only together with MAX; V2 alone leads to the Max pair, not to the Max Air pair.
    QTest::newRow("V2 with Air still Max") << 6 << "ZV N1 Air V2" << Turbo << Hz1000 << HyperCore
                                           << MaxRF << 6 << "125-145h";
    QTest::newRow("MAX inner row") << 6 << "ZV MAX" << Turbo << Hz1000 << HyperCore << Adaptive
                                   << 4 << "160-180h";
    QTest::newRow("MAX Air") << 6 << "ZV Air MAX" << Initial << Hz8000 << FuryGaming << MaxRF << 4
                             << "15-25h";
    // Air without MAX or V2 does not fall back to the plain tables.
    QTest::newRow("Air alone has no table") << 6 << "ZV Air" << Turbo << Hz125 << Office
                                            << Adaptive << 3 << "";
    // The words are matched with case. Scan code 3 could not show this, because the plain and Max
    // Turbo tables both give 990-1010h there.
    QTest::newRow("lower-case max is plain") << 6 << "ZV max" << Turbo << Hz125 << Office
                                             << Adaptive << 5 << "990-1010h";
    QTest::newRow("chip 3 MAX") << 3 << "ZV MAX" << Turbo << Hz125 << Office << Adaptive << 5
                                << "355-375h";
    // Chip 3 has its own tables: this key gives 15-20h here and 20-30h in the chip 6 Max Air
    // table.
    QTest::newRow("chip 3 MAX Air") << 3 << "ZV Air MAX" << Initial << Hz8000 << FuryGaming
                                    << MaxRF << 3 << "15-20h";
    QTest::newRow("chip 17 MAX reads the chip 6 Max table")
        << 17 << "ZV MAX" << Turbo << Hz8000 << FuryGaming << MaxRF << 5 << "65-75h";
    // Chip 17 is split: MAX goes to the chip 6 table, but MAX Air to the chip 3 one, as 15-20h
    // instead of 20-30h shows.
    QTest::newRow("chip 17 MAX Air reads the chip 3 table")
        << 17 << "ZV Air MAX" << Initial << Hz8000 << FuryGaming << MaxRF << 3 << "15-20h";
    // Chips 3 and 17 have no plain fallback, so a name without MAX gives an empty result, where
    // chip 6 would still answer.
    QTest::newRow("chip 3 without MAX") << 3 << "ZV V2" << Turbo << Hz125 << Office << Adaptive
                                        << 3 << "";
    QTest::newRow("chip 17 lower-case max") << 17 << "ZV max Air" << Turbo << Hz125 << Office
                                            << Adaptive << 3 << "";
    QTest::newRow("V2 counts for chip 6 only") << 17 << "ZV V2" << Turbo << Hz125 << Office
                                               << Adaptive << 3 << "";
    QTest::newRow("internet chip") << 11 << "ZV MAX" << Turbo << Hz1000 << HyperCore << Adaptive
                                   << 3 << "";
    QTest::newRow("unknown model, chip 0") << 0 << "ZV MAX" << Turbo << Hz125 << Office
                                           << Adaptive << 3 << "";
    // From here on each row changes one value of a key that the chip 6 Max Turbo table answers
    // with 990-1010h (125 Hz, Office, Adaptive, scan code 3), so the empty result can only come
    // from that value.
    QTest::newRow("protocol 2") << 6 << "ZV MAX" << 2 << Hz125 << Office << Adaptive << 3 << "";
    // Rate and mode are both valid codes, but a table holds only certain pairs of them, and there
    // is no nearest match.
    QTest::newRow("125 Hz with Fire is outside the layout")
        << 6 << "ZV MAX" << Turbo << Hz125 << Fire << Adaptive << 3 << "";
    QTest::newRow("8000 Hz with Office") << 6 << "ZV MAX" << Turbo << Hz8000 << Office << Adaptive
                                         << 3 << "";
    QTest::newRow("RF strength 2") << 6 << "ZV MAX" << Turbo << Hz125 << Office << 2 << 3 << "";
    QTest::newRow("scan code 7") << 6 << "ZV MAX" << Turbo << Hz125 << Office << Adaptive << 7
                                 << "";
    QTest::newRow("negative code") << 6 << "ZV MAX" << Turbo << -1 << Office << Adaptive << 3
                                   << "";
}

void tst_BatteryLifeEstimate::nordic54Selection()
{
    QFETCH(int, chip);
    QFETCH(QString, model);
    QFETCH(int, protocol);
    QFETCH(int, rate);
    QFETCH(int, mode);
    QFETCH(int, rf);
    QFETCH(int, scan);
    QFETCH(QString, hours);
    // The arguments are ordered differently from the columns: the key comes first, then protocol,
    // chip and model. Most are plain ints, so the compiler would not notice a swap.
    QCOMPARE(estimateBatteryLifeNordic54(rate, mode, rf, scan, protocol, chip, model), hours);
}

// Same columns as the Nordic-54 rows, for chip 11, where the words PRO, MAX and ACE in the model
// name decide.
void tst_BatteryLifeEstimate::internetSelection_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rf");
    QTest::addColumn<int>("scan");
    QTest::addColumn<QString>("hours");

    QTest::newRow("ACE, scan code 6") << 11 << "NB ACE" << Turbo << Hz1000 << HyperCore
                                      << Adaptive << 6 << "150-170h";
    QTest::newRow("MAX initial, last key") << 11 << "NB MAX" << Initial << Hz8000 << FuryGaming
                                           << MaxRF << 6 << "65-75h";
    // Both words are present, and 175-195h is the Pro value; the Max table has 165-185h for this
    // key.
    QTest::newRow("PRO wins over MAX, scan code 3") << 11 << "NB PRO MAX" << Turbo << Hz1000
                                                    << HyperCore << Adaptive << 3 << "175-195h";
    // The Max table does hold scan code 4, so an empty result shows that PRO neither falls back to
    // it nor replaces the code with 3, as the plain Nordic-54 models do.
    QTest::newRow("PRO holds scan code 3 only") << 11 << "NB PRO MAX" << Turbo << Hz1000
                                                << HyperCore << Adaptive << 4 << "";
    QTest::newRow("PRO initial, last key") << 11 << "NB PRO" << Initial << Hz8000 << FuryGaming
                                           << MaxRF << 3 << "60-70h";
    // There is no default table here: a name without one of the known words gives an empty result.
    QTest::newRow("no word") << 11 << "NB Lite" << Turbo << Hz1000 << HyperCore << Adaptive << 3
                             << "";
    QTest::newRow("lower-case pro") << 11 << "NB pro" << Turbo << Hz1000 << HyperCore << Adaptive
                                    << 3 << "";
    QTest::newRow("chip 6") << 6 << "NB MAX" << Turbo << Hz1000 << HyperCore << Adaptive << 3
                            << "";
    QTest::newRow("protocol 2") << 11 << "NB MAX" << 2 << Hz1000 << HyperCore << Adaptive << 3
                                << "";
    // The Internet tables begin at 1000 Hz with HyperCore, so lower rates and modes have no entry.
    QTest::newRow("500 Hz is outside the layout") << 11 << "NB MAX" << Turbo << Hz500 << HyperCore
                                                  << Adaptive << 3 << "";
    QTest::newRow("Balance is outside the layout") << 11 << "NB MAX" << Turbo << Hz1000 << Balance
                                                   << Adaptive << 3 << "";
}

void tst_BatteryLifeEstimate::internetSelection()
{
    QFETCH(int, chip);
    QFETCH(QString, model);
    QFETCH(int, protocol);
    QFETCH(int, rate);
    QFETCH(int, mode);
    QFETCH(int, rf);
    QFETCH(int, scan);
    QFETCH(QString, hours);
    QCOMPARE(estimateBatteryLifeInternet(rate, mode, rf, scan, protocol, chip, model), hours);
}

// Each row names a table function, its layout and the hours at its first and last key. The
// function pointer travels as void*, a type that Qt's meta-type system already knows, and the test
// casts it back to the same signature.
void tst_BatteryLifeEstimate::tablesHoldOnlyTheirLayout_data()
{
    using Table = QString (*)(int, int, int, int);
    QTest::addColumn<void*>("table");
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("scan3Only");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    auto row = [](const char* name, Table t, bool internet, bool scan3, const char* first,
                  const char* last) {
        QTest::newRow(name) << reinterpret_cast<void*>(t) << internet << scan3
                            << QString::fromLatin1(first) << QString::fromLatin1(last);
    };
    row("Nordic54PlainTurbo", batteryLifeNordic54PlainTurbo, false, true, "990-1010h", "70-80h");
    row("Nordic54PlainInitial", batteryLifeNordic54PlainInitial, false, true, "980-1000h",
        "50-60h");
    // Same first and last hours as the PlainTurbo row; only the flag, false here because scan
    // codes above 3 are present, tells the two tables apart.
    row("Nordic54MaxTurbo", batteryLifeNordic54MaxTurbo, false, false, "990-1010h", "70-80h");
    row("Nordic54MaxInitial", batteryLifeNordic54MaxInitial, false, false, "980-1000h", "55-65h");
    // Both Max Air tables end at 20-30h, so only the first key separates Turbo (320-340h) from
    // Initial (315-335h).
    row("Nordic54MaxAirTurbo", batteryLifeNordic54MaxAirTurbo, false, false, "320-340h", "20-30h");
    row("Nordic54MaxAirInitial", batteryLifeNordic54MaxAirInitial, false, false, "315-335h",
        "20-30h");
    row("Nordic54Chip3MaxTurbo", batteryLifeNordic54Chip3MaxTurbo, false, false, "540-560h",
        "60-70h");
    row("Nordic54Chip3MaxInitial", batteryLifeNordic54Chip3MaxInitial, false, false, "520-540h",
        "45-55h");
    row("Nordic54Chip3MaxAirTurbo", batteryLifeNordic54Chip3MaxAirTurbo, false, false, "195-215h",
        "20-30h");
    row("Nordic54Chip3MaxAirInitial", batteryLifeNordic54Chip3MaxAirInitial, false, false,
        "190-210h", "15-20h");
    row("InternetProTurbo", batteryLifeInternetProTurbo, true, true, "175-195h", "75-85h");
    row("InternetProInitial", batteryLifeInternetProInitial, true, true, "165-185h", "60-70h");
    row("InternetMaxTurbo", batteryLifeInternetMaxTurbo, true, false, "165-185h", "85-95h");
    row("InternetMaxInitial", batteryLifeInternetMaxInitial, true, false, "155-175h", "75-85h");
}

// Checks both corners of a table and then keys just outside it, so that a shifted or overfull
// table shows up.
void tst_BatteryLifeEstimate::tablesHoldOnlyTheirLayout()
{
    using Table = QString (*)(int, int, int, int);
    QFETCH(void*, table);
    QFETCH(bool, internet);
    QFETCH(bool, scan3Only);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const Table lookup = reinterpret_cast<Table>(table);

    // The first key depends on the layout: 1000 Hz with HyperCore for the Internet tables, 125 Hz
    // with Office for the others.
    const int firstRate = internet ? Hz1000 : Hz125;
    const int firstMode = internet ? HyperCore : Office;
    QCOMPARE(lookup(firstRate, firstMode, Adaptive, 3), first);
    QCOMPARE(lookup(Hz8000, FuryGaming, MaxRF, 3), last);
    // Works in both directions: a table marked scan3Only must be empty at code 4, and any other
    // must have a value there.
    QCOMPARE(lookup(firstRate, firstMode, Adaptive, 4).isEmpty(), scan3Only);
    // Keys outside the layout never answer, whatever the table.
    QCOMPARE(lookup(Hz8000, FuryGaming, MaxRF, 2), QString());
    QCOMPARE(lookup(Hz2000, Office, Adaptive, 3), QString());
    // This check and the next two each push one part of the last key out of range (rate 7, mode 6,
    // RF strength -1), while the rest stays a key that does answer.
    QCOMPARE(lookup(7, FuryGaming, MaxRF, 3), QString());
    QCOMPARE(lookup(Hz8000, 6, MaxRF, 3), QString());
    QCOMPARE(lookup(Hz8000, FuryGaming, -1, 3), QString());
    // For the other tables this is the first key and has a value, so it must be empty only for the
    // Internet ones.
    if (internet)
        QCOMPARE(lookup(Hz125, Office, Adaptive, 3), QString());
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
KBAY_TEST_GUILESS_MAIN(tst_BatteryLifeEstimate)
#include "tst_BatteryLifeEstimate.moc"
