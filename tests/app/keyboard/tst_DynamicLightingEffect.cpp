// The lighting page's previews on small device profiles: the gradients (with the
// grids that have no step), the colour bands, the two fixed pictures and the key
// groups of the gaming modes.
#include "DynamicLightingEffect.h"
#include "TestMain.h"

#include <QColor>
#include <QQuickItem>
#include <QtTest>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(QList<int>)

namespace {
// Plain items standing in for the keyboard picture's key items, one per key of
// the layout, in layout order.
class Keys
{
public:
    explicit Keys(int count)
    {
        for (int k = 0; k < count; ++k) {
            m_items.push_back(std::make_unique<QQuickItem>());
            m_list.append(m_items.back().get());
        }
    }
    Keys(const QList<QPair<QString, int>>& named)
        : Keys(named.size())
    {
        for (int k = 0; k < named.size(); ++k) {
            m_items[std::size_t(k)]->setProperty("name", named.at(k).first);
            m_items[std::size_t(k)]->setProperty("keyCode", named.at(k).second);
        }
    }
    const DynamicLightingEffect::KeyItems& list() const { return m_list; }
    QColor color(int k) const { return m_items[std::size_t(k)]->property("keyLightingColor").value<QColor>(); }
    QString rgb(int k) const
    {
        const QColor c = color(k);
        return c.isValid() ? QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue())
                           : QStringLiteral("invalid");
    }
    // The keys in blue, by index.
    QList<int> blue() const
    {
        QList<int> result;
        for (int k = 0; k < m_list.size(); ++k) {
            if (color(k) == QColor(0, 0, 255))
                result << k;
        }
        return result;
    }

private:
    std::vector<std::unique_ptr<QQuickItem>> m_items;
    DynamicLightingEffect::KeyItems m_list;
};
} // namespace

class tst_DynamicLightingEffect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(paint_profiles); }
    void gradients_data();
    void gradients();
    void rainbowBands();
    void fixedPictures_data();
    void fixedPictures();
    void keyGroups_data();
    void keyGroups();
    void missingProfilePaintsNothing();
};

// Faults caught: a gradient that divides by the row count instead of R - 1, a
// horizontal step other than C div 10, a channel rounded instead of truncated, a
// division by zero on a one-row grid or one of fewer than ten columns, the
// rightmost cells of a width that is no multiple of ten showing a colour past the
// end colour.
void tst_DynamicLightingEffect::gradients_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QColor>("start");
    QTest::addColumn<QColor>("end");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QStringList>("expected"); // "key=r,g,b"

    const QColor black(0, 0, 0);
    const QColor orange(250, 100, 50);
    QTest::newRow("vertical, six rows, red to blue")
        << "Paint Six Rows" << true << QColor(255, 0, 0) << QColor(0, 0, 255) << 6
        << QStringList{"0=255,0,0", "5=0,0,255"};
    QTest::newRow("vertical, six rows, black to orange")
        << "Paint Six Rows" << true << black << orange << 6 << QStringList{"0=0,0,0", "1=50,20,10", "5=250,100,50"};
    QTest::newRow("vertical, one row: start colour")
        << "Paint 64" << true << black << orange << 16 << QStringList{"0=0,0,0", "15=0,0,0"};
    // 64 columns: s = 6; keys lie at cells 0, 4, 8, ..., 60.
    QTest::newRow("horizontal, 64 columns")
        << "Paint 64" << false << black << orange << 16
        << QStringList{"0=0,0,0", "1=0,0,0", "2=25,10,5", "3=50,20,10", "15=250,100,50"};
    QTest::newRow("horizontal, fewer than ten columns: start colour")
        << "Paint Six Rows" << false << black << orange << 6 << QStringList{"0=0,0,0", "5=0,0,0"};
    // 59 columns: s = 5; keys at cells 3, 7, ..., 55; the last would be 11
    // tenths of the way.
    QTest::newRow("horizontal, rightmost cells keep the end colour")
        << "Paint 59" << false << black << orange << 14 << QStringList{"0=0,0,0", "11=225,90,45", "12=250,100,50", "13=250,100,50"};
}

void tst_DynamicLightingEffect::gradients()
{
    QFETCH(QString, device);
    QFETCH(bool, vertical);
    QFETCH(QColor, start);
    QFETCH(QColor, end);
    QFETCH(int, keys);
    QFETCH(QStringList, expected);
    Keys items(keys);
    if (vertical)
        DynamicLightingEffect::paintVerticalGradient(device, items.list(), start, end);
    else
        DynamicLightingEffect::paintHorizontalGradient(device, items.list(), start, end);
    for (const QString& entry : expected) {
        const int key = entry.section(QLatin1Char('='), 0, 0).toInt();
        QCOMPARE(QString::number(key) + QLatin1Char('=') + items.rgb(key), entry);
    }
}

// Faults caught: bands of C / 8 rounded, the last band not taking the remainder.
void tst_DynamicLightingEffect::rainbowBands()
{
    // 61 columns: d = 7; keys at cells 1, 5, 9, ..., 57.
    Keys items(15);
    DynamicLightingEffect::paintRainbow(QStringLiteral("Paint 61"), items.list());
    QCOMPARE(items.rgb(0), QStringLiteral("255,0,0"));   // cell 1
    QCOMPARE(items.rgb(1), QStringLiteral("255,0,0"));   // cell 5
    QCOMPARE(items.rgb(2), QStringLiteral("255,92,0"));  // cell 9
    QCOMPARE(items.rgb(11), QStringLiteral("36,0,255")); // cell 45
    for (int key : {12, 13, 14})                         // cells 49, 53, 57
        QCOMPARE(items.rgb(key), QStringLiteral("235,0,255"));
}

// Faults caught: positions counted over cells instead of keys, LetterV's rows
// counted from the top, a short bottom row taking blue keys of another row.
void tst_DynamicLightingEffect::fixedPictures_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("blueSky");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QList<int>>("blue");

    QList<int> skyBlue;
    for (int k = 0; k < 84; ++k) {
        const int r = k / 14;
        const int p = k % 14;
        const bool white = (r == 0 && p >= 1 && p <= 4) || (r == 1 && p >= 10) || (r == 3 && p >= 5 && p <= 8)
            || (r == 5 && p == 3);
        if (!white)
            skyBlue << k;
    }
    QTest::newRow("BlueSky, six rows of 14") << "Paint Block" << true << 84 << skyBlue;
    // Rows from the bottom: b = 1 is row 5 (keys 70 to 83).
    QList<int> letterV{3, 4, 5, 8, 9, 10,                     // b = 6, row 0
                       14 + 4, 14 + 5, 14 + 8, 14 + 9,         // b = 5
                       28 + 4, 28 + 5, 28 + 7, 28 + 8,         // b = 4
                       42 + 4, 42 + 5, 42 + 6, 42 + 7,         // b = 3
                       56 + 4, 56 + 5, 56 + 6,                 // b = 2
                       70 + 3};                                // b = 1
    QTest::newRow("LetterV, six rows of 14") << "Paint Block" << false << 84 << letterV;
    QTest::newRow("LetterV, bottom row of three keys")
        << "Paint Short Bottom" << false << 19 << QList<int>{8 + 4, 8 + 5, 8 + 6, 4, 5, 6, 7};
}

void tst_DynamicLightingEffect::fixedPictures()
{
    QFETCH(QString, device);
    QFETCH(bool, blueSky);
    QFETCH(int, keys);
    QFETCH(QList<int>, blue);
    Keys items(keys);
    if (blueSky)
        DynamicLightingEffect::paintBlueSky(device, items.list());
    else
        DynamicLightingEffect::paintLetterV(device, items.list());
    QList<int> painted = items.blue();
    std::sort(blue.begin(), blue.end());
    QCOMPARE(painted, blue);
    for (int k = 0; k < keys; ++k) {
        if (!blue.contains(k))
            QCOMPARE(items.rgb(k), QStringLiteral("255,255,255"));
    }
}

// Faults caught: whole-name comparison instead of "occurs in", MOBA taking the
// left Shift, the empty name left white, a group painter that needs the profile.
void tst_DynamicLightingEffect::keyGroups_data()
{
    QTest::addColumn<int>("painter");
    QTest::addColumn<QList<int>>("blue");
    // 0 Q, 1 WE, 2 Z, 3 left Ctrl, 4 left Shift, 5 left Alt, 6 "!\n1", 7 "^\n6",
    // 8 Esc, 9 up arrow, 10 empty name, 11 F3, 12 V
    QTest::newRow("FPS") << 0 << QList<int>{0, 1, 3, 4, 5, 6, 10, 11};
    QTest::newRow("MOBA") << 1 << QList<int>{0, 1, 3, 5, 6, 7, 8, 10, 12};
    QTest::newRow("CAR") << 2 << QList<int>{3, 4, 5, 9, 10};
}

void tst_DynamicLightingEffect::keyGroups()
{
    QFETCH(int, painter);
    QFETCH(QList<int>, blue);
    Keys items(QList<QPair<QString, int>>{{"Q", 20},     {"WE", 0},       {"Z", 29},   {"Ctrl", 224}, {"Shift", 225},
                                          {"Alt", 226},  {"!\n1", 30},    {"^\n6", 35}, {"Esc", 41},   {"↑", 82},
                                          {"", 0},       {"F3", 60},      {"V", 25}});
    if (painter == 0)
        DynamicLightingEffect::paintFps(items.list());
    else if (painter == 1)
        DynamicLightingEffect::paintMoba(items.list());
    else
        DynamicLightingEffect::paintCar(items.list());
    QCOMPARE(items.blue(), blue);
}

// Fault caught: a painter that clears the keys when the profile is missing.
void tst_DynamicLightingEffect::missingProfilePaintsNothing()
{
    Keys items(3);
    items.list().at(1)->setProperty("keyLightingColor", QColor(1, 2, 3));
    DynamicLightingEffect::paintRainbow(QStringLiteral("No Such Model"), items.list());
    DynamicLightingEffect::paintVerticalGradient(QStringLiteral("No Such Model"), items.list(), Qt::red, Qt::blue);
    QCOMPARE(items.rgb(1), QStringLiteral("1,2,3"));
    QVERIFY(!items.color(0).isValid());
}

KBAY_TEST_MAIN(tst_DynamicLightingEffect)
#include "tst_DynamicLightingEffect.moc"
