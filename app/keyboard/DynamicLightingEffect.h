#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>

// The previews of the lighting page: each painter writes a colour into the
// "keyLightingColor" property of the keyboard picture's key items (shown as a
// glow while the item's state is "lighting"). The grid painters place the keys
// by the model's layout grid (quarter key units, KeyBoardDataHandler::buildKeyGrid)
// and paint nothing when the model's device profile cannot be read; the key group
// painters go by the key items' names and key codes. No state between calls.
class DynamicLightingEffect
{
public:
    using KeyItems = QList<QPointer<QQuickItem>>;

    static void paintVerticalGradient(const QString& deviceName, const KeyItems& keys, const QColor& start,
                                      const QColor& end);
    static void paintHorizontalGradient(const QString& deviceName, const KeyItems& keys, const QColor& start,
                                        const QColor& end);
    static void paintRainbow(const QString& deviceName, const KeyItems& keys);
    static void paintBlueSky(const QString& deviceName, const KeyItems& keys);
    static void paintLetterV(const QString& deviceName, const KeyItems& keys);
    static void paintFps(const KeyItems& keys);
    static void paintMoba(const KeyItems& keys);
    static void paintCar(const KeyItems& keys);

    // The colour of band k (0 to 7) of the multicolour preview.
    static QColor bandColor(int band);
    // start + (end - start) x t per channel, truncated toward zero; invalid when a
    // channel leaves 0..255.
    static QColor interpolate(const QColor& start, const QColor& end, double t);
    static void paintAll(const KeyItems& keys, const QColor& color);
};
