/*
 * Colours the keys of a keyboard picture by setting the keyLightingColor property of their items.
 * The gradients, the rainbow, the blue sky and the letter V first build a grid of key indexes for
 * the device and paint nothing when that fails; forEachKey() then walks the grid and paintKey()
 * colours the item at each index. The FPS, MOBA and car effects need no grid: paintGroup() picks
 * their keys by name or code. No state is kept between calls.
 */
#include "DynamicLightingEffect.h"

#include "KeyBoardDataHandler.h"

#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>
#include <functional>

namespace {

constexpr int Rows = KeyBoardDataHandler::GridRows;
constexpr int Columns = KeyBoardDataHandler::GridColumns;
constexpr int Bands = 8;
const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);

struct Grid
{
    std::array<int, Rows * Columns> cells;
    int rows = 0;
    int columns = 0;
    // Rows lie a full Columns apart in cells even when the grid uses fewer, so the stride is the
    // constant and not the member columns.
    int at(int r, int c) const { return cells[std::size_t(r * Columns + c)]; }
};

bool buildGrid(const QString& deviceName, Grid* grid)
{
    grid->rows = 0;
    grid->columns = 0;
    if (!KeyBoardDataHandler::buildKeyGrid(deviceName, grid->cells.data(), grid->rows, grid->columns))
        return false;
    // Keeps forEachKey() within the cells that the array has.
    grid->rows = std::min(grid->rows, Rows);
    grid->columns = std::min(grid->columns, Columns);
    return true;
}

void paintKey(const DynamicLightingEffect::KeyItems& keys, int index, const QColor& color)
{
    if (index < 0 || index >= keys.size() || !keys.at(index))
        return;
    keys.at(index)->setProperty("keyLightingColor", color);
}

// Calls paint(row, column, key index, position of the key in its row) for every
// key of the grid.
void forEachKey(const Grid& grid, const std::function<void(int, int, int, int)>& paint)
{
    for (int r = 0; r < grid.rows; ++r) {
        // position counts keys and skips empty cells: a row of 5, -1, 7 paints index 5 as position
        // 0 and index 7 as position 1, although its column is 2.
        int position = 0;
        for (int c = 0; c < grid.columns; ++c) {
            const int index = grid.at(r, c);
            if (index < 0)
                continue;
            paint(r, c, index, position++);
        }
    }
}

void paintGroup(const DynamicLightingEffect::KeyItems& keys, const QString& letters, const QStringList& names,
                const QList<int>& codes)
{
    for (const QPointer<QQuickItem>& key : keys) {
        if (!key)
            continue;
        const QString name = key->property("name").toString();
        const int code = key->property("keyCode").toInt();
        // One match is enough. letters is searched as a text and suits one-letter names; longer
        // names belong in names, where the whole name must be equal.
        const bool inGroup = letters.contains(name) || names.contains(name) || codes.contains(code);
        key->setProperty("keyLightingColor", inGroup ? Blue : White);
    }
}

} // namespace

QColor DynamicLightingEffect::bandColor(int band)
{
    static const std::array<QColor, Bands> colors{QColor(255, 0, 0),   QColor(255, 92, 0),  QColor(250, 255, 0),
                                                  QColor(20, 255, 0),  QColor(0, 255, 209), QColor(0, 194, 255),
                                                  QColor(36, 0, 255),  QColor(235, 0, 255)};
    return colors.at(std::size_t(std::clamp(band, 0, Bands - 1)));
}

QColor DynamicLightingEffect::interpolate(const QColor& start, const QColor& end, double t)
{
    // The cast drops the fraction: from 255 to 0 with t = 0.5 gives 127. A t outside 0 to 1 can
    // push a channel out of range, as 0 to 255 with t = 2 gives 510, and the result is then an
    // invalid colour.
    auto channel = [t](int from, int to) { return int(from + (to - from) * t); };
    const int r = channel(start.red(), end.red());
    const int g = channel(start.green(), end.green());
    const int b = channel(start.blue(), end.blue());
    for (int value : {r, g, b}) {
        if (value < 0 || value > 255)
            return QColor();
    }
    return QColor(r, g, b);
}

void DynamicLightingEffect::paintAll(const KeyItems& keys, const QColor& color)
{
    for (const QPointer<QQuickItem>& key : keys) {
        if (key)
            key->setProperty("keyLightingColor", color);
    }
}

void DynamicLightingEffect::paintVerticalGradient(const QString& deviceName, const KeyItems& keys,
                                                  const QColor& start, const QColor& end)
{
    Grid grid;
    if (!buildGrid(deviceName, &grid))
        return;
    // A single row has no step: it shows the start colour.
    forEachKey(grid, [&](int r, int, int index, int) {
        // Dividing by rows - 1 lets the last row reach the end colour: of 6 rows, row 0 has 0.0
        // and row 5 has 1.0.
        const double t = grid.rows > 1 ? double(r) / (grid.rows - 1) : 0.0;
        paintKey(keys, index, interpolate(start, end, t));
    });
}

void DynamicLightingEffect::paintHorizontalGradient(const QString& deviceName, const KeyItems& keys,
                                                    const QColor& start, const QColor& end)
{
    Grid grid;
    if (!buildGrid(deviceName, &grid))
        return;
    // One tenth of the way every s cells; fewer than ten columns have no step and
    // show the start colour. The rightmost cells of a width that is no multiple of
    // ten would pass the end colour: they keep it.
    const int step = grid.columns / 10;
    forEachKey(grid, [&](int, int c, int index, int) {
        // With 25 columns the step is 2: column 7 gives 0.3, and column 24 gives 1.2, cut to 1.0.
        // With 20 columns the last one gives 0.9, just short of the end colour.
        const double t = step > 0 ? std::min(1.0, (c / step) / 10.0) : 0.0;
        paintKey(keys, index, interpolate(start, end, t));
    });
}

void DynamicLightingEffect::paintRainbow(const QString& deviceName, const KeyItems& keys)
{
    Grid grid;
    if (!buildGrid(deviceName, &grid))
        return;
    const int width = grid.columns / Bands;
    forEachKey(grid, [&](int, int c, int index, int) {
        // The last band takes the columns left over: 21 columns give width 2, so bands 0 to 6
        // cover columns 0 to 13 and band 7 covers 14 to 20. With fewer than eight columns every
        // key shows band 7.
        const int band = width > 0 ? std::min(c / width, Bands - 1) : Bands - 1;
        paintKey(keys, index, bandColor(band));
    });
}

void DynamicLightingEffect::paintBlueSky(const QString& deviceName, const KeyItems& keys)
{
    Grid grid;
    if (!buildGrid(deviceName, &grid))
        return;
    // p is the key's position in its row, not its column, so empty cells do not shift the pattern.
    // Rows 2 and 4 stay blue.
    auto white = [](int r, int p) {
        switch (r) {
        case 0: return p >= 1 && p <= 4;
        case 1: return p >= 10 && p <= 13;
        case 3: return p >= 5 && p <= 8;
        case 5: return p == 3;
        default: return false;
        }
    };
    forEachKey(grid, [&](int r, int, int index, int p) { paintKey(keys, index, white(r, p) ? White : Blue); });
}

void DynamicLightingEffect::paintLetterV(const QString& deviceName, const KeyItems& keys)
{
    Grid grid;
    if (!buildGrid(deviceName, &grid))
        return;
    static const QList<QList<int>> blueFromBottom{
        {3}, {4, 5, 6}, {4, 5, 6, 7}, {4, 5, 7, 8}, {4, 5, 8, 9}, {3, 4, 5, 8, 9, 10}};
    forEachKey(grid, [&](int r, int, int index, int p) {
        // Counts rows from the bottom, starting at 1: of 6 rows, row 5 has b = 1 and uses {3}, and
        // row 0 uses the last list. Rows above the sixth from the bottom are white.
        const int b = grid.rows - r;
        const bool blue = b >= 1 && b <= blueFromBottom.size() && blueFromBottom.at(b - 1).contains(p);
        paintKey(keys, index, blue ? Blue : White);
    });
}

void DynamicLightingEffect::paintFps(const KeyItems& keys)
{
    // Each listed text must equal the item's name property exactly, line break included, to match.
    paintGroup(keys, QStringLiteral("QWERASDGB"),
               {QStringLiteral("!\n1"), QStringLiteral("@\n2"), QStringLiteral("#\n3"), QStringLiteral("$\n4"),
                QStringLiteral("%\n5"), QStringLiteral("Space"), QStringLiteral("Tab"), QStringLiteral("F1"),
                QStringLiteral("F2"), QStringLiteral("F3")},
               {224, 225, 226});
}

void DynamicLightingEffect::paintMoba(const KeyItems& keys)
{
    paintGroup(keys, QStringLiteral("QWERDFGVB"),
               {QStringLiteral("Esc"), QStringLiteral("~\n`"), QStringLiteral("!\n1"), QStringLiteral("@\n2"),
                QStringLiteral("#\n3"), QStringLiteral("$\n4"), QStringLiteral("%\n5"), QStringLiteral("^\n6"),
                QStringLiteral("Space"), QStringLiteral("Tab")},
               {224, 226});
}

void DynamicLightingEffect::paintCar(const KeyItems& keys)
{
    // Keys outside the group are set to white, so the colours of an earlier effect do not remain.
    paintGroup(keys, QStringLiteral("ASDWR"),
               {QStringLiteral("↑"), QStringLiteral("↓"), QStringLiteral("←"), QStringLiteral("→")},
               {224, 225, 226});
}
