// Every page of every device of the demo scenario, as a user reaches it in the
// program (the device list, then the module bar), grabbed at the window's two
// extreme sizes in both themes:
// - "smallest": the settings page's smallest scale, 80 %, the window 1156 × 724;
// - "maximised": scale 100 % and the maximise button, the window as large as the
//   screen (1920 × 1080 under the test run's virtual X server); the test moves and
//   sizes the window as a window manager does, since the virtual server has none.
// A page fails when
// - an area of one colour at least EmptyWidth × EmptyHeight design pixels (the
//   window pixels divided by the scale) lies inside what the page draws in the
//   page area (the part of the device page above its module bar): a page that
//   leaves room empty, or a card left without its content. Pictures and the
//   flows and grids of collections (a screen's pictures) are no empty area, nor
//   is the band of the page beside a device's picture (DevicePicture design
//   pixels or more both ways), where the design leaves the picture alone, save
//   the stretch between the picture and other content of the band (a list, a
//   panel) further than DevicePictureBand design pixels from the picture; nor a
//   stage the page draws a picture on (the surround panner's);
// - the page's content stands more than OffCentre design pixels off the middle
//   of the page area (the window maximised, a page left at its design's place);
// - two visible texts overlap (visible Text items of non-zero opacity, their
//   drawn text rectangles clipped by every parent that clips, intersecting by
//   more than OverlapPx pixels both ways);
// - a visible text is cut (elided or beyond its line count).
// Each fault names the device, page, size, theme and the items. The grabs are
// written to the folder named by KBAY_PAGE_SHOTS when it is set, as
// <theme>_<size>_<device>_<page>.png.
#include "ScenarioProgramRig.h"
#include "SimScreenController.h"
#include "TestMain.h"
#include "DeviceRequestQueue.h"
#include "KBServiceManager.h"
#include "WorkerQuiet.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJSValue>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace PageScreenshots {

// The smallest empty area that is a fault, in design pixels.
constexpr int EmptyWidth = 320;
constexpr int EmptyHeight = 240;
// The smallest picture, both ways in design pixels, that is a device's picture.
constexpr int DevicePicture = 200;
// How far beside a device's picture, in design pixels, its band of the page is
// the picture's towards other content of the band: the room the design leaves
// between the picture and a list or panel beside it. Further out, up to that
// content, the band is the page's, and a gap there (a picture left at the
// window's edge, far from the list beside it) is an empty area.
constexpr int DevicePictureBand = 200;
// The stages on which a page draws a picture from items of its own (the surround
// panner's sound field): like a picture, no empty area.
const QStringList Stages = {QStringLiteral("surroundStage")};
// The most the room left and right of a page's content may differ, in design pixels.
constexpr int OffCentre = 200;
// Texts whose rectangles share less than this (in window pixels) one way or the
// other only touch.
constexpr qreal OverlapPx = 2;

struct WindowSize
{
    const char* name;
    float scale;
    bool maximised;
};
const WindowSize Sizes[] = {{"smallest", 0.8f, false}, {"maximised", 1.0f, true}};

void allItems(QQuickItem* root, QList<QQuickItem*>* items)
{
    RunningProgramView::allItems(root, items);
}

qreal effectiveOpacity(const QQuickItem* item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// The part of the item's rectangle `rect` (its own coordinates) that its parents
// that clip and the window leave to be seen, in window coordinates.
QRectF seenRect(const QQuickItem* item, const QRectF& rect)
{
    QRectF seen = item->mapRectToScene(rect);
    for (const QQuickItem* parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (parent->clip())
            seen &= parent->mapRectToScene(parent->clipRect());
    }
    if (item->window())
        seen &= QRectF(QPointF(0, 0), item->window()->size());
    return seen;
}

// The object name of the item or of its nearest named parent, with the type.
QString nameOf(const QQuickItem* item)
{
    QString type = QString::fromLatin1(item->metaObject()->className());
    type = type.left(type.indexOf(QLatin1String("_QML")));
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty())
            return at == item ? QStringLiteral("%1 %2").arg(type, at->objectName())
                              : QStringLiteral("%1 in %2").arg(type, at->objectName());
    }
    return type;
}

QString rectText(const QRectF& rect)
{
    return QStringLiteral("%1×%2 at (%3, %4)").arg(qRound(rect.width())).arg(qRound(rect.height()))
        .arg(qRound(rect.x())).arg(qRound(rect.y()));
}

struct ShownText
{
    QQuickItem* item;
    QString text;
    QRectF rect;
};

// The visible, not transparent texts under `root` with the rectangles they draw.
std::vector<ShownText> shownTexts(QQuickItem* root)
{
    QList<QQuickItem*> items;
    allItems(root, &items);
    std::vector<ShownText> texts;
    for (QQuickItem* item : items) {
        if (!item->inherits("QQuickText") && !item->inherits("QQuickTextInput"))
            continue;
        const QString text = item->property("text").toString().trimmed();
        if (text.isEmpty() || !item->isVisible() || effectiveOpacity(item) < 0.01)
            continue;
        // A Text's bounding rectangle is the rectangle of its laid-out lines.
        const QRectF seen = seenRect(item, item->boundingRect());
        if (seen.width() > 0 && seen.height() > 0)
            texts.push_back({item, text, seen});
    }
    return texts;
}

// Two texts drawn over each other, and texts cut.
QStringList textFaults(QQuickItem* root)
{
    QStringList faults;
    const std::vector<ShownText> texts = shownTexts(root);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].item->property("truncated").toBool())
            faults.append(QStringLiteral("text cut: \"%1\" (%2, %3)")
                              .arg(texts[i].text, nameOf(texts[i].item), rectText(texts[i].rect)));
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF both = texts[i].rect & texts[j].rect;
            if (both.width() > OverlapPx && both.height() > OverlapPx)
                faults.append(QStringLiteral("texts overlap: \"%1\" (%2, %3) and \"%4\" (%5, %6)")
                                  .arg(texts[i].text, nameOf(texts[i].item), rectText(texts[i].rect),
                                       texts[j].text, nameOf(texts[j].item), rectText(texts[j].rect)));
        }
    }
    return faults;
}

struct EmptyArea
{
    QRect rect;
    QRgb colour = 0;
};

// What the page draws in the page area `area`: the rectangles (window
// coordinates) of its visible texts, loaded pictures and coloured rectangles
// (cards, buttons, tracks), leaving out the backgrounds that fill the whole area.
QList<QRect> contentRects(QQuickItem* root, const QRect& area, QColor background)
{
    QList<QQuickItem*> items;
    allItems(root, &items);
    QList<QRect> rects;
    for (QQuickItem* item : items) {
        if (!item->isVisible() || effectiveOpacity(item) < 0.01 || item->width() <= 0 || item->height() <= 0)
            continue;
        QRectF rect(0, 0, item->width(), item->height());
        if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")) {
            if (item->property("text").toString().trimmed().isEmpty())
                continue;
            rect = item->boundingRect();
        } else if (item->inherits("QQuickImageBase")) {
            if (item->property("status").toInt() != 1)
                continue;
        } else if (item->inherits("QQuickRectangle")) {
            const QColor colour = item->property("color").value<QColor>();
            if (colour.alpha() == 0 || colour.rgb() == background.rgb())
                continue;
        } else {
            continue;
        }
        const QRect seen = seenRect(item, rect).toAlignedRect() & area;
        if (seen.isEmpty() || (seen.width() >= area.width() * 0.95 && seen.height() >= area.height() * 0.95))
            continue;
        rects.append(seen);
    }
    return rects;
}

QRect unitedRect(const QList<QRect>& rects)
{
    QRect box;
    for (const QRect& rect : rects)
        box |= rect;
    return box;
}

// The band of the page across a device's picture `rect` that is the picture's:
// the whole band, save the stretch between the picture and the nearest other
// content of the band (a list, a panel beside the picture) further than
// DevicePictureBand design pixels from the picture. The room beyond that content,
// towards the page area's edge, is the band's margin.
QList<QRect> pictureBand(const QRect& rect, const QRect& area, const QList<QRect>& content, qreal scale)
{
    int left = area.left();
    int right = area.right();
    for (const QRect& other : content) {
        if (other.bottom() < rect.top() || other.top() > rect.bottom())
            continue;
        if (other.right() < rect.left())
            left = qMax(left, other.right());
        else if (other.left() > rect.right())
            right = qMin(right, other.left());
    }
    const int band = qCeil(DevicePictureBand * scale);
    const int from = left > area.left() ? qMax(left, rect.left() - band) : area.left();
    const int to = right < area.right() ? qMin(right, rect.right() + band) : area.right();
    QList<QRect> rects{QRect(QPoint(from, rect.top()), QPoint(to, rect.bottom()))};
    if (from > left)
        rects.append(QRect(QPoint(area.left(), rect.top()), QPoint(left, rect.bottom())));
    if (to < right)
        rects.append(QRect(QPoint(right, rect.top()), QPoint(area.right(), rect.bottom())));
    return rects;
}

// The rectangles (in window coordinates) that are no empty area whatever their
// pixels: visible pictures that have loaded, with their flat parts, and the flows
// and grids of collections.
QList<QRect> pictureRects(QQuickItem* root, const QRect& area, const QList<QRect>& content, qreal scale)
{
    QList<QQuickItem*> items;
    allItems(root, &items);
    QList<QRect> rects;
    for (QQuickItem* item : items) {
        // Image.Ready is 1.
        if (!item->isVisible() || effectiveOpacity(item) < 0.01)
            continue;
        if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 1) {
            QRect rect = seenRect(item, QRectF(0, 0, item->width(), item->height())).toAlignedRect();
            // A device's picture stands alone in its band of the page, beside it
            // only the page's background.
            if (rect.width() >= DevicePicture * scale && rect.height() >= DevicePicture * scale)
                rects.append(pictureBand(rect, area, content, scale));
            else
                rects.append(rect);
        }
        // A flow or a grid lays out as many items as the user has (pictures,
        // shows): the room below it in its parent is the collection's to grow into.
        // A stage the page draws a picture on from items of its own.
        if (Stages.contains(item->objectName()))
            rects.append(seenRect(item, QRectF(0, 0, item->width(), item->height())).toAlignedRect());
        if ((item->inherits("QQuickFlow") || item->inherits("QQuickGrid")) && item->parentItem()) {
            const qreal room = qMax(item->height(), item->parentItem()->height() - item->y());
            rects.append(seenRect(item, QRectF(0, 0, item->width(), room)).toAlignedRect());
        }
    }
    return rects;
}

// The largest rectangle of one colour in `area` of the image, outside the
// pictures, that is at least `minWidth` × `minHeight` pixels; an empty rectangle
// when there is none. Row by row, every column counts the pixels of its colour
// straight above it; each run of one colour along the row is then a histogram
// whose maximal rectangles a stack finds.
EmptyArea largestEmptyArea(const QImage& picture, const QRect& area, const QList<QRect>& pictures,
                           int minWidth, int minHeight)
{
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect box = area & image.rect();
    // A picture's pixels take colours no two neighbours share.
    for (const QRect& rect : pictures) {
        const QRect in = rect & box;
        for (int y = in.top(); y <= in.bottom(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = in.left(); x <= in.right(); ++x)
                line[x] = 0xFF000000u | quint32(y * image.width() + x);
        }
    }
    EmptyArea best;
    std::vector<int> heights(size_t(box.width()), 0);
    std::vector<int> stack;
    const QRgb* above = nullptr;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + box.left();
        for (int x = 0; x < box.width(); ++x)
            heights[size_t(x)] = above && above[x] == line[x] ? heights[size_t(x)] + 1 : 1;
        for (int start = 0; start < box.width();) {
            int end = start;
            while (end < box.width() && line[end] == line[start])
                ++end;
            // Columns start..end-1 share the colour; find their maximal rectangles.
            stack.clear();
            for (int x = start; x <= end; ++x) {
                const int h = x < end ? heights[size_t(x)] : 0;
                while (!stack.empty() && heights[size_t(stack.back())] >= h) {
                    const int height = heights[size_t(stack.back())];
                    stack.pop_back();
                    const int left = stack.empty() ? start : stack.back() + 1;
                    const int width = x - left;
                    if (width >= minWidth && height >= minHeight && width * height > best.rect.width() * best.rect.height()) {
                        best.rect = QRect(box.left() + left, y - height + 1, width, height);
                        best.colour = line[start];
                    }
                }
                stack.push_back(x);
            }
            start = end;
        }
        above = line;
    }
    return best;
}

} // namespace PageScreenshots

using namespace PageScreenshots;

class tst_PageScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void everyPageAtBothSizes_data();
    void everyPageAtBothSizes();

private:
    bool setSize(ScenarioProgramRig& rig, const WindowSize& size);
    // The page's pictures and loaders have finished, at the window's size.
    bool settled(ScenarioProgramRig& rig) const;
    void shoot(ScenarioProgramRig& rig, const QString& where, const QString& file, const WindowSize& size);
    void walkModules(ScenarioProgramRig& rig, const QString& device, const QString& theme);

    QStringList m_faults;
    QString m_folder;
    int m_shots = 0;
};

void tst_PageScreenshots::everyPageAtBothSizes_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

bool tst_PageScreenshots::setSize(ScenarioProgramRig& rig, const WindowSize& size)
{
    ViewHandler* window = rig.window();
    const bool maximised = window->windowStates() & Qt::WindowMaximized;
    if (maximised != size.maximised && !rig.click(rig.item("maximizeButton")))
        return false;
    // What the settings page's size slider does.
    window->setScale(size.scale);
    QSize wanted = window->scaledSize();
    if (size.maximised) {
        // What a window manager does on maximising; the window stays at the
        // screen's corner, where the test put it, so no move sizes it back.
        wanted = window->screen()->availableGeometry().size();
        window->resize(wanted);
    }
    QQuickItem* root = window->rootObject();
    return QTest::qWaitFor([&] {
        return window->size() == wanted && qRound(root->width()) == wanted.width()
            && qRound(root->height()) == wanted.height() && (bool(window->windowStates() & Qt::WindowMaximized) == size.maximised);
    }, ScenarioProgramRig::WaitMs);
}

bool tst_PageScreenshots::settled(ScenarioProgramRig& rig) const
{
    // A keyboard's keys come in the frames after its picture.
    const auto* keyboard = qobject_cast<KBServiceManager*>(rig.manager()->pageManager(QStringLiteral("kb_service_manager")));
    if (keyboard && !keyboard->keysMade())
        return false;
    QList<QQuickItem*> items;
    allItems(rig.item("devicePage"), &items);
    for (QQuickItem* item : items) {
        // Loader.Loading and Image.Loading are both 2.
        if ((item->inherits("QQuickLoader") || item->inherits("QQuickImageBase")) && item->isVisible()
            && item->property("status").toInt() == 2)
            return false;
        // A picture that follows its page's first frame and is not asked for yet.
        const QUrl picture = item->property("picture").toUrl();
        if (item->inherits("QQuickImageBase") && item->isVisible() && !picture.isEmpty()
            && item->property("source").toUrl() != picture)
            return false;
    }
    return true;
}

void tst_PageScreenshots::shoot(ScenarioProgramRig& rig, const QString& where, const QString& file, const WindowSize& size)
{
    if (!setSize(rig, size)) {
        m_faults.append(QStringLiteral("%1: the window does not take this size").arg(where));
        return;
    }
    // The page has what it asked the device for.
    DeviceRequestQueue* requests = rig.list()->readDataHandler();
    if (requests && requests->reader() && !WorkerQuiet::waitUntilQuiet(requests->reader()))
        m_faults.append(QStringLiteral("%1: the page's reads do not end").arg(where));
    if (!QTest::qWaitFor([&] { return settled(rig); }, ScenarioProgramRig::WaitMs))
        m_faults.append(QStringLiteral("%1: the page's pictures do not finish loading").arg(where));
    QQuickItem* page = rig.item("devicePage");
    QQuickItem* bar = rig.item("moduleBar");
    // The grab lays out and draws the scene as the next frame would.
    const QImage picture = rig.window()->grabWindow();
    ++m_shots;
    if (!m_folder.isEmpty())
        picture.save(QDir(m_folder).filePath(file));
    const qreal scale = rig.window()->scale();
    const QRectF pageRect = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
    const qreal barTop = bar->mapToScene(QPointF(0, 0)).y();
    const QRect area = QRectF(pageRect.left(), pageRect.top(), pageRect.width(), barTop - pageRect.top()).toAlignedRect();
    // Empty areas count inside what the page draws; the window's room around it
    // (a page of the design's size on a larger window) is no fault while the
    // page stands in its middle.
    const QColor background = rig.window()->rootObject()->findChild<QQuickItem*>(QStringLiteral("frame"))
                                  ->property("color").value<QColor>();
    const QList<QRect> content = contentRects(page, area, background);
    const QRect box = unitedRect(content);
    const int left = box.left() - area.left();
    const int right = area.right() - box.right();
    if (!box.isEmpty() && qAbs(left - right) > OffCentre * scale)
        m_faults.append(QStringLiteral("%1: the page's content %2 stands off the middle of the page area %3 (%4 and %5 pixels beside it)")
                            .arg(where, rectText(box), rectText(area)).arg(left).arg(right));
    const EmptyArea empty = largestEmptyArea(picture, box, pictureRects(page, area, content, scale), qCeil(EmptyWidth * scale), qCeil(EmptyHeight * scale));
    if (!empty.rect.isEmpty())
        m_faults.append(QStringLiteral("%1: empty area %2 of colour %3 (%4×%5 design pixels)")
                            .arg(where, rectText(empty.rect), QColor(empty.colour).name())
                            .arg(qRound(empty.rect.width() / scale)).arg(qRound(empty.rect.height() / scale)));
    for (const QString& fault : textFaults(page))
        m_faults.append(QStringLiteral("%1: %2").arg(where, fault));
}

void tst_PageScreenshots::walkModules(ScenarioProgramRig& rig, const QString& device, const QString& theme)
{
    QQuickItem* page = rig.item("devicePage");
    QObject* modules = page ? page->property("barModel").value<QObject*>() : nullptr;
    QQuickItem* moduleBar = rig.item("moduleBar");
    if (!modules || !moduleBar) {
        m_faults.append(QStringLiteral("%1: the device page shows no module bar").arg(device));
        return;
    }
    const int count = modules->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QJSValue entry;
        QMetaObject::invokeMethod(modules, "get", Q_RETURN_ARG(QJSValue, entry), Q_ARG(int, i));
        const QString module = entry.property(QStringLiteral("name")).toString();
        QQuickItem* cell = nullptr;
        QMetaObject::invokeMethod(moduleBar, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, i));
        // The module bar's cells are clicked at the smallest size, where they all show.
        setSize(rig, Sizes[0]);
        if (!rig.click(cell)
            || !QTest::qWaitFor([&] { return moduleBar->property("currentIndex").toInt() == i; }, ScenarioProgramRig::WaitMs)) {
            m_faults.append(QStringLiteral("%1 / %2: the click on the module bar does not open the page").arg(device, module));
            continue;
        }
        for (const WindowSize& size : Sizes) {
            const QString where = QStringLiteral("%1 / %2 / %3 / %4").arg(device, module, QLatin1String(size.name), theme);
            QString file = QStringLiteral("%1_%2_%3_%4.png").arg(theme, QLatin1String(size.name), device, module);
            file.replace(QLatin1Char(' '), QLatin1Char('-'));
            shoot(rig, where, file, size);
        }
    }
}

void tst_PageScreenshots::everyPageAtBothSizes()
{
    QFETCH(bool, dark);
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    m_folder = qEnvironmentVariable("KBAY_PAGE_SHOTS");
    if (!m_folder.isEmpty())
        QDir().mkpath(m_folder);
    m_faults.clear();
    m_shots = 0;
    QElapsedTimer timer;
    timer.start();

    QTemporaryDir home;
    QVERIFY(home.isValid());
    ScenarioProgramRig rig(home.path(), QStringLiteral(KBAY_DEMO_SCENARIO));
    QVERIFY(rig.program);
    ViewHandler* window = rig.window();
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(screen.width() >= 1440 && screen.height() >= 900,
             qPrintable(QStringLiteral("the screen is %1×%2; the test needs a large one").arg(screen.width()).arg(screen.height())));
    // The window at the screen's corner, so that sizing it never moves it.
    window->setPosition(screen.topLeft());
    QTRY_COMPARE_WITH_TIMEOUT(window->position(), screen.topLeft(), ScenarioProgramRig::WaitMs);

    int devices = 0;
    for (const auto& device : rig.backend->devices())
        devices += dynamic_cast<SimScreenController*>(device.get()) || !device->isPresent() ? 0 : 1;
    QTRY_VERIFY_WITH_TIMEOUT(rig.onDeviceList(), ScenarioProgramRig::WaitMs);
    QVERIFY(rig.waitListed(devices));
    if (dark) {
        QVERIFY(rig.click(rig.item("themeButton")));
        QTRY_COMPARE_WITH_TIMEOUT(window->skinMode(), 1, ScenarioProgramRig::WaitMs);
    }

    QStringList paths;
    for (int row = 0; row < rig.rows(); ++row)
        paths.append(rig.pathAt(row));
    for (const QString& path : paths) {
        const QString device = rig.nameAt(rig.rowOf(path));
        qInfo("Entering %s (%s)", qPrintable(device), qPrintable(path));
        setSize(rig, Sizes[0]);
        if (!rig.enter(path)) {
            m_faults.append(QStringLiteral("%1: cannot be entered").arg(device));
            continue;
        }
        walkModules(rig, device, theme);
        setSize(rig, Sizes[0]);
        rig.click(rig.item("backButton"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.onDeviceList(), ScenarioProgramRig::WaitMs);

        // A device in a station: the station's own pages behind the station button.
        QQuickItem* list = rig.item("deviceListPage");
        QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, rig.rowOf(path)));
        QQuickItem* station = rig.item("stationButton");
        if (!station || !QTest::qWaitFor([&] { return station->isVisible(); }, 0))
            continue;
        const QString stationName = list->property("stationName").toString() + QStringLiteral(" station");
        qInfo("Entering %s", qPrintable(stationName));
        if (!rig.click(station)
            || !QTest::qWaitFor([&] { return rig.manager()->deviceType() == 5 && !rig.onDeviceList() && rig.item("moduleBar"); },
                                ScenarioProgramRig::WaitMs)) {
            m_faults.append(QStringLiteral("%1: the station button does not enter the station").arg(stationName));
            continue;
        }
        walkModules(rig, stationName, theme);
        setSize(rig, Sizes[0]);
        rig.click(rig.item("backButton"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.onDeviceList(), ScenarioProgramRig::WaitMs);
    }
    qInfo("%d pages grabbed in %lld ms", m_shots, qlonglong(timer.elapsed()));
    // QtTest cuts a long message short: every fault has a line of its own.
    for (const QString& fault : m_faults)
        qWarning("page fault: %s", qPrintable(fault));
    QVERIFY2(m_faults.isEmpty(), qPrintable(QStringLiteral("%1 page faults, each on a line \"page fault:\" above")
                                                .arg(m_faults.size())));
}

KBAY_TEST_MAIN(tst_PageScreenshots)
#include "tst_PageScreenshots.moc"
