/*
 * Builds a QML pane and one item per key from a device's layout, then tracks which keys are
 * selected. The constructor loads the tables and the pane; makeKeys is the one place where key
 * items are created, driven by frame signals or, through makeAllKeys, at once. m_nextKey is the
 * shared cursor: it advances as keys are made, and letKeysGo sets it back to 0. Selection is held
 * twice, in the "selected" property of the items and in m_selection; a drag changes only the
 * property, and slotTopItemDown settles the list on release.
 */
#include "KBServiceManager.h"

#include "DeviceProfile.h"
#include "PageManagerTable.h"
#include "PromptManager.h"
#include "TurnByTurnDeletion.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {
const QString TopPaneUrl = QStringLiteral("qrc:/KeyBoard/Pane/KBTopPane.qml");
const QString KeyItemUrl = QStringLiteral("qrc:/Controls/KeyboardKeyControl.qml");

// Compares bare pointers. An entry whose item was deleted reads as null, so a null `item` would
// match it; the callers skip null items first.
bool contains(const QList<QPointer<QQuickItem>>& list, const QQuickItem* item)
{
    for (const QPointer<QQuickItem>& entry : list) {
        if (entry.data() == item)
            return true;
    }
    return false;
}

void removeFrom(QList<QPointer<QQuickItem>>& list, const QQuickItem* item)
{
    // Runs from the end, so that a removal shifts only entries already looked at.
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).data() == item)
            list.removeAt(i);
    }
}

bool isSelected(const QQuickItem* item)
{
    // During a drag this flag is ahead of m_selection: slotMouseXYChanged flips it at once, while
    // the list follows on release.
    return item->property("selected").toBool();
}
} // namespace

KBServiceManager::KBServiceManager(QQuickView* view, PromptManager* promptManager, const QString& deviceName,
                                   QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_prompt(promptManager)
    , m_deviceName(deviceName)
{
    if (view) {
        // Without a usable "scale" on the view the factor stays 1.0. Zero is refused because
        // keyPlace multiplies by it and would give keys without size.
        const QVariant scale = view->property("scale");
        if (scale.isValid() && scale.toFloat() > 0)
            m_scale = scale.toFloat();
    }
    m_charInfo = KeyBoardDataHandler::loadKeyCodeTable({{QStringLiteral("country"), QStringLiteral("standard")}});
    if (m_view && m_view->engine()) {
        // Without an engine there is no pane, and the code below must cope with a null m_topItem.
        QQmlComponent topComponent(m_view->engine(), QUrl(TopPaneUrl));
        m_topItem = createItem(topComponent);
    }
    if (m_topItem) {
        // The pane's signals are declared in QML and known only at run time, hence the string form
        // of connect; a renamed signal shows up as a runtime warning, not as a compile error.
        connect(m_topItem, SIGNAL(mouseXYChanged(int, int)), this, SLOT(slotMouseXYChanged(int, int)));
        connect(m_topItem, SIGNAL(topItemDown(bool)), this, SLOT(slotTopItemDown(bool)));
    }
    m_config = KeyBoardDataHandler::loadConfigInfo(deviceName);
    if (m_topItem) {
        // The paddings have to be on the pane before buildKeyItems runs, because computeSize reads
        // them back from these properties.
        m_topItem->setProperty("img", m_config.image.value(QStringLiteral("src")).toString());
        m_topItem->setProperty("leftPadding", m_config.image.value(QStringLiteral("left")).toInt());
        m_topItem->setProperty("rightPadding", m_config.image.value(QStringLiteral("right")).toInt());
        m_topItem->setProperty("topPadding", m_config.image.value(QStringLiteral("top")).toInt());
        m_topItem->setProperty("bottomPadding", m_config.image.value(QStringLiteral("bottom")).toInt());
    }
    buildKeyItems();
    loadProductSeries();
}

KBServiceManager::~KBServiceManager()
{
    // Joins the keys still waiting for deletion with the current ones, so that both are deleted
    // here. A visual parent does not own its child items, so deleting the pane would not free
    // them. Keys already gone read as null and are skipped.
    m_keysGoing.append(m_keyItems);
    m_keyItems.clear();
    for (const QPointer<QQuickItem>& item : qAsConst(m_keysGoing)) {
        if (!item)
            continue;
        QQmlEngine::setObjectOwnership(item.data(), QQmlEngine::JavaScriptOwnership);
        delete item.data();
    }
    m_keysGoing.clear();
    delete m_topItem.data();
}

PageManagerRow KBServiceManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("kb_service_manager");
    row.deviceTypes = {0};
    row.followsScale = true;
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new KBServiceManager(context.view, context.prompt, context.name, nullptr);
    };
    // Gives up only the keys; the pane, the layout and the scale stay in the manager for the next
    // entry.
    row.pageGone = [](QObject* manager) {
        if (auto* service = qobject_cast<KBServiceManager*>(manager))
            service->letKeysGo();
    };
    return row;
}

// Needs a view with an engine; the callers check that. Returns null, after logging the component's
// errors, when creation fails or the root object is not a QQuickItem, in which case the object is
// deleted.
QQuickItem* KBServiceManager::createItem(QQmlComponent& component, const QVariantMap& initial) const
{
    QObject* object = component.createWithInitialProperties(initial, m_view->engine()->rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qDebug().noquote() << "KBServiceManager: cannot create" << component.url().toString() << component.errorString();
        delete object;
        return nullptr;
    }
    // Keeps the QML garbage collector from deleting an item that only C++ pointers refer to.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

void KBServiceManager::buildKeyItems()
{
    if (m_topItem) {
        // Unscaled pixels, rounded to whole ones: a layout 18.5 units wide gives 45 * 18.5 =
        // 832.5, stored as 833. computeSize applies the scale afterwards.
        m_topItem->setProperty("keysWidth", int(std::lround(KeyUnit * m_config.width)));
        m_topItem->setProperty("keysHeight", int(std::lround(KeyUnit * m_config.height)));
    }
    // Comes before the early return, so a layout without keys still gets its size from the
    // paddings.
    computeSize();
    if (m_config.keys.isEmpty())
        return;
    // A shown window draws the pane first; the keys follow it, a batch a frame.
    if (m_view && m_view->isExposed() && m_topItem) {
        // Two steps per batch: noteFrameShowsPane marks a frame that contains the pane,
        // makeKeysAfterFrame acts once it is swapped. frameSwapped may come from the render
        // thread, so the queued connection brings the call to this object's thread, where items
        // may be created.
        connect(m_view, &QQuickWindow::afterAnimating, this, &KBServiceManager::noteFrameShowsPane);
        connect(m_view, &QQuickWindow::frameSwapped, this, &KBServiceManager::makeKeysAfterFrame,
                Qt::QueuedConnection);
        return;
    }
    makeAllKeys();
}

// Continues at m_nextKey and stops after `count` entries or at the end of the table. With 100 keys
// and batches of 12, the cursor goes 12, 24 and so on to 96, and the ninth batch makes the last 4.
// The call that reaches the end also releases the component, drops the frame connections and emits
// keysMadeChanged; later calls return at once.
void KBServiceManager::makeKeys(int count)
{
    if (keysMade())
        return;
    QQuickItem* keysParent = m_topItem ? m_topItem->property("keysParent").value<QQuickItem*>() : nullptr;
    if (m_view && m_view->engine()) {
        // One component for every key of the picture.
        if (!m_keyComponent)
            m_keyComponent = std::make_unique<QQmlComponent>(m_view->engine(), QUrl(KeyItemUrl));
        // A negative count makes nothing, and the end never passes the table, so makeAllKeys may
        // ask for the full size from the middle.
        const int end = std::min(int(m_config.keys.size()), m_nextKey + std::max(count, 0));
        const int firstMade = m_keyItems.size();
        for (; m_nextKey < end; ++m_nextKey) {
            const int i = m_nextKey;
            const KeyRect& entry = m_config.keys.at(i);
            // A name that the key-code table lacks yields a default KeyCodeInfo; the key is still
            // made.
            const KeyCodeInfo info = m_charInfo.value(entry.name);
            QQuickItem* item = createItem(*m_keyComponent, {
                {QStringLiteral("parent"), QVariant::fromValue(keysParent)},
                {QStringLiteral("type"), info.type},
                {QStringLiteral("selected"), false},
                {QStringLiteral("centerText"), info.alias},
                {QStringLiteral("rightTopText"), info.alias},
                {QStringLiteral("rightBottomText"), info.alias},
                {QStringLiteral("x"), keyPlace(entry).x()},
                {QStringLiteral("y"), keyPlace(entry).y()},
                {QStringLiteral("width"), keyPlace(entry).width()},
                {QStringLiteral("height"), keyPlace(entry).height()},
            });
            // The cursor moves on past a key that could not be created, so it is not tried again
            // in this round.
            if (!item)
                continue;
            connect(item, SIGNAL(m_clicked(QVariant)), this, SLOT(slotDevKeyPress(QVariant)));
            connect(item, SIGNAL(m_hovered(QVariant)), this, SLOT(slotDevKeyHover(QVariant)));
            item->setParentItem(keysParent);
            item->setProperty("keywords", info.keywords);
            item->setProperty("keyCode", info.code);
            item->setProperty("name", info.name);
            item->setProperty("alias", info.alias);
            item->setProperty("ID", i);
            item->setProperty("layoutKey", entry.key);
            // Runs after the properties above are set, so the setup can read them, and before the
            // key joins m_keyItems.
            if (m_keySetup)
                m_keySetup(item);
            m_keyItems.append(item);
        }
        // Paints once per batch, not per key. With 24 keys made before and 12 new ones, the list
        // has 36 entries, the first 24 null, so positions still match m_keyItems. A batch that
        // produced no item is not painted.
        if (m_keyPaint && m_keyItems.size() > firstMade) {
            QList<QPointer<QQuickItem>> batch;
            batch.reserve(m_keyItems.size());
            for (int k = 0; k < m_keyItems.size(); ++k)
                batch.append(k < firstMade ? QPointer<QQuickItem>() : m_keyItems.at(k));
            m_keyPaint(batch);
        }
    } else {
        // With no engine no key can ever be made here; moving the cursor to the end lets keysMade
        // become true instead of leaving callers waiting.
        m_nextKey = m_config.keys.size();
    }
    if (!keysMade())
        return;
    // Only needed while keys are being made; a new round after letKeysGo creates it again.
    m_keyComponent.reset();
    if (m_view) {
        disconnect(m_view, &QQuickWindow::afterAnimating, this, &KBServiceManager::noteFrameShowsPane);
        disconnect(m_view, &QQuickWindow::frameSwapped, this, &KBServiceManager::makeKeysAfterFrame);
    }
    emit keysMadeChanged();
}

// window() is null as long as no page has put the pane into a window, so frames drawn before that
// do not count.
void KBServiceManager::noteFrameShowsPane()
{
    // Emitted on the window's thread just before the frame's scene is handed to
    // the renderer: what is visible now is what that frame shows.
    if (!keysMade() && m_topItem && m_topItem->window() && m_topItem->isVisible())
        m_frameShowsPane = true;
}

void KBServiceManager::makeKeysAfterFrame()
{
    // A frame swapped before the pane was shown (queued from the renderer
    // meanwhile) makes nothing.
    if (!m_frameShowsPane)
        return;
    // Cleared before the batch, so that the next one again needs a frame that showed the pane.
    m_frameShowsPane = false;
    makeKeys(KeysPerFrame);
    // A still scene draws no further frame by itself; without this request the remaining keys
    // could wait indefinitely.
    if (!keysMade() && m_view)
        m_view->update();
}

// Resets the cursor and hands the items to m_keyDeletion. The frame connections are dropped and
// not made again, since only buildKeyItems sets them up: afterwards keys return only through
// makeAllKeys, all at once.
void KBServiceManager::letKeysGo()
{
    const bool wereMade = keysMade();
    if (m_view) {
        disconnect(m_view, &QQuickWindow::afterAnimating, this, &KBServiceManager::noteFrameShowsPane);
        disconnect(m_view, &QQuickWindow::frameSwapped, this, &KBServiceManager::makeKeysAfterFrame);
    }
    m_frameShowsPane = false;
    m_keyComponent.reset();
    // The lists must not keep keys that are about to go. The selection is emptied directly,
    // without clearSelectedKey being emitted.
    m_selection.clear();
    m_dragVisited.clear();
    m_pressed = false;
    m_nextKey = 0;
    const QList<QPointer<QQuickItem>> keys = m_keyItems;
    // Emptied before the deletions start, so that keyItems and the selection methods no longer
    // reach an outgoing key.
    m_keyItems.clear();
    // Drops entries of an earlier round whose items are already deleted, so the list does not grow
    // with each visit.
    m_keysGoing.removeAll(nullptr);
    if (!m_keyDeletion)
        m_keyDeletion = new TurnByTurnDeletion(this);
    for (const QPointer<QQuickItem>& item : keys) {
        if (!item)
            continue;
        // Remembered here as well, so that the destructor can delete the keys whose turn has not
        // come.
        m_keysGoing.append(item);
        m_keyDeletion->deleteInTurn(item);
    }
    // Emits only when a complete set was given up. With an empty table keysMade is true before and
    // after, and with a half-made one false both times.
    if (wereMade != keysMade())
        emit keysMadeChanged();
}

QList<QPointer<QQuickItem>> KBServiceManager::keyItems()
{
    makeAllKeys();
    return m_keyItems;
}

QVariantList KBServiceManager::layoutKeys() const
{
    QVariantList keys;
    keys.reserve(m_config.keys.size());
    for (const KeyRect& entry : m_config.keys)
        keys.append(entry.key);
    return keys;
}

// Stores the setup for keys to come and applies it to those that exist, without making any. An
// empty function just ends the current setup.
void KBServiceManager::setKeySetup(const KeySetup& setup)
{
    m_keySetup = setup;
    if (!m_keySetup)
        return;
    for (const QPointer<QQuickItem>& item : qAsConst(m_keyItems)) {
        if (item)
            m_keySetup(item);
    }
}

void KBServiceManager::setKeyPaint(const KeyPaint& paint)
{
    // The keys already made come in one full list; later batches arrive from makeKeys with nulls
    // in front.
    m_keyPaint = paint;
    if (m_keyPaint && !m_keyItems.isEmpty())
        m_keyPaint(m_keyItems);
}

QRectF KBServiceManager::keyPlace(const KeyRect& entry) const
{
    // From key units to scaled pixels: x = 2 at scale 1.5 gives 45 * 2 * 1.5 = 135. Fractions are
    // kept, so a width of 1.25 units becomes 84.375.
    return QRectF(KeyUnit * entry.x * m_scale, KeyUnit * entry.y * m_scale, KeyUnit * entry.w * m_scale,
                  KeyUnit * entry.h * m_scale);
}

void KBServiceManager::placeKey(QQuickItem* item, const KeyRect& entry) const
{
    const QRectF place = keyPlace(entry);
    item->setX(place.x());
    item->setY(place.y());
    item->setWidth(place.width());
    item->setHeight(place.height());
}

void KBServiceManager::computeSize()
{
    // Reads 0 for everything when there is no pane, so the size is then 0 by 0.
    auto value = [this](const char* name) { return m_topItem ? m_topItem->property(name).toInt() : 0; };
    // Each part is cut to whole pixels by itself. Paddings of 15 and 15 with keys 100 wide at
    // scale 1.5 give 22 + 22 + 150 = 194, not the 195 of the scaled sum.
    const int width = int(value("leftPadding") * m_scale) + int(value("rightPadding") * m_scale)
                      + int(value("keysWidth") * m_scale);
    const int height = int(value("topPadding") * m_scale) + int(value("bottomPadding") * m_scale)
                       + int(value("keysHeight") * m_scale);
    setWidth(width);
    setHeight(height);
}

void KBServiceManager::loadProductSeries()
{
    QJsonObject profile;
    // On failure the series keeps its value and no signal is emitted.
    if (!DeviceProfile::load(m_deviceName, &profile)) {
        qDebug() << "KBServiceManager::loadProductSeries(): Failed.";
        return;
    }
    setProductSeries(profile.value(QStringLiteral("productSeries")).toString());
}

void KBServiceManager::setWidth(int width)
{
    // An unchanged value emits nothing, so computeSize can run repeatedly without waking the
    // bindings. The same guard is in the two setters below.
    if (m_width == width)
        return;
    m_width = width;
    emit widthChanged();
}

void KBServiceManager::setHeight(int height)
{
    if (m_height == height)
        return;
    m_height = height;
    emit heightChanged();
}

void KBServiceManager::setProductSeries(const QString& series)
{
    if (m_productSeries == series)
        return;
    m_productSeries = series;
    emit productSeriesChanged();
}

void KBServiceManager::setDisplayMode(int mode)
{
    if (m_topItem)
        m_topItem->setProperty("displayMode", mode);
}

void KBServiceManager::showTip() const
{
    if (m_prompt)
        m_prompt->showPrompt(QStringLiteral("tip"),
                             QCoreApplication::translate("KBServiceManager", "Right-click to deselect"), PromptMs);
}

// Unselects the keys listed in m_selection and emits clearSelectedKey even if the list was already
// empty; slotTopItemDown relies on that after a drag that left nothing selected.
void KBServiceManager::clearSelection()
{
    for (const QPointer<QQuickItem>& item : qAsConst(m_selection)) {
        if (item)
            item->setProperty("selected", false);
    }
    m_selection.clear();
    emit clearSelectedKey(true);
}

// Toggles `key` and unselects the others: a key that was selected ends up unselected, with an
// empty selection. A null `key`, or one that is not among the keys made, clears them all. Does not
// make missing keys.
void KBServiceManager::selectOnlyKey(QObject* key)
{
    m_selection.clear();
    for (const QPointer<QQuickItem>& item : qAsConst(m_keyItems)) {
        if (!item)
            continue;
        if (item.data() == key) {
            if (!isSelected(item)) {
                item->setProperty("selected", true);
                m_selection.append(item);
                showTip();
            } else {
                item->setProperty("selected", false);
            }
        } else {
            item->setProperty("selected", false);
        }
    }
}

void KBServiceManager::selectAllKeys()
{
    makeAllKeys();
    m_selection.clear();
    for (const QPointer<QQuickItem>& item : qAsConst(m_keyItems)) {
        if (!item)
            continue;
        item->setProperty("selected", true);
        m_selection.append(item);
    }
    if (!m_keyItems.isEmpty())
        showTip();
}

void KBServiceManager::invertKeys()
{
    makeAllKeys();
    // Collected separately, because the loop still asks m_selection for the old state. With keys 0
    // to 4 and 1 and 3 selected, the result is 0, 2, 4, in table order.
    QList<QPointer<QQuickItem>> selection;
    for (const QPointer<QQuickItem>& item : qAsConst(m_keyItems)) {
        if (!item)
            continue;
        const bool select = !contains(m_selection, item);
        item->setProperty("selected", select);
        if (select)
            selection.append(item);
    }
    m_selection = selection;
}

// Replaces the selection rather than adding to it: each key's flag is written from the verdict of
// `accepts` on its "keywords" text.
void KBServiceManager::selectByKeywords(const std::function<bool(const QString&)>& accepts)
{
    makeAllKeys();
    m_selection.clear();
    for (const QPointer<QQuickItem>& item : qAsConst(m_keyItems)) {
        if (!item)
            continue;
        const bool select = accepts(item->property("keywords").toString());
        item->setProperty("selected", select);
        if (select)
            m_selection.append(item);
    }
    if (!m_keyItems.isEmpty())
        showTip();
}

void KBServiceManager::selectWASD()
{
    static const QStringList wasd{QStringLiteral("W"), QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("D")};
    // Compares the whole text, so only keys whose keyword is exactly one of the four letters
    // match.
    selectByKeywords([](const QString& keyword) { return wasd.contains(keyword); });
}

void KBServiceManager::selectAToZ()
{
    selectByKeywords([](const QString& keyword) {
        // The length test comes first, which keeps at(0) valid for an empty keyword and rejects
        // names such as "F1". Lower-case letters do not match.
        return keyword.size() == 1 && keyword.at(0) >= QLatin1Char('A') && keyword.at(0) <= QLatin1Char('Z');
    });
}

void KBServiceManager::slotDevKeyPress(QVariant var)
{
    emit deviceKeyClicked(var.value<QQuickItem*>());
}

void KBServiceManager::slotDevKeyHover(QVariant var)
{
    emit deviceKeyHovered(var.value<QQuickItem*>());
}

void KBServiceManager::slotMouseXYChanged(int x, int y)
{
    // Moves count only between press and release as reported by slotTopItemDown.
    if (!m_pressed)
        return;
    for (const QPointer<QQuickItem>& item : qAsConst(m_keyItems)) {
        if (!item)
            continue;
        // Strict on all four sides: a key at x = 45 with width 45 is hit from 46 to 89, and a
        // point on a shared edge hits neither neighbour.
        if (x > item->x() && x < item->x() + item->width() && y > item->y() && y < item->y() + item->height()) {
            // A key flips once per drag; without this, each further move inside it would flip it
            // again.
            if (contains(m_dragVisited, item))
                break;
            item->setProperty("selected", !isSelected(item));
            m_dragVisited.append(item);
        }
    }
}

void KBServiceManager::slotTopItemDown(bool isDown)
{
    if (isDown) {
        // A drag selection goes over every key, also those still to come.
        makeAllKeys();
        m_pressed = true;
        return;
    }
    m_pressed = false;
    // A drag over a single key acts as a toggle. If its flag is now off, it leaves m_selection, or
    // stays out of it, and is not put back for the loop below. If the flag is on, it goes back and
    // the loop adds it when missing.
    if (m_dragVisited.size() == 1) {
        const QPointer<QQuickItem> key = m_dragVisited.takeFirst();
        if (key) {
            if (contains(m_selection, key)) {
                if (isSelected(key))
                    m_dragVisited.append(key);
                else
                    removeFrom(m_selection, key);
            } else if (isSelected(key)) {
                m_dragVisited.append(key);
            }
        }
    }
    for (const QPointer<QQuickItem>& key : qAsConst(m_dragVisited)) {
        if (!key)
            continue;
        if (!contains(m_selection, key)) {
            m_selection.append(key);
            showTip();
        } else if (!isSelected(key)) {
            removeFrom(m_selection, key);
        }
    }
    // The selection may hold keys that have gone meanwhile.
    for (int i = m_selection.size() - 1; i >= 0; --i) {
        if (!m_selection.at(i))
            m_selection.removeAt(i);
    }
    // Carries the last selected key, not necessarily the one just touched. With A and B selected
    // in that order, toggling A off leaves B, and B is reported.
    if (!m_selection.isEmpty())
        emit deviceKeyClicked(m_selection.last());
    m_dragVisited.clear();
    // Tells listeners through clearSelectedKey that nothing is selected any more.
    if (m_selection.isEmpty())
        clearSelection();
}

void KBServiceManager::onScaleFactorChanged(float scaleFactor)
{
    // Relative comparison, so rounding noise in the factor does not move all the keys.
    if (qFuzzyCompare(scaleFactor, m_scale))
        return;
    m_scale = scaleFactor;
    // Keys not made yet need nothing here: makeKeys places them through keyPlace, which reads the
    // new m_scale.
    for (int i = 0; i < m_keyItems.size() && i < m_config.keys.size(); ++i) {
        if (m_keyItems.at(i))
            placeKey(m_keyItems.at(i), m_config.keys.at(i));
    }
    computeSize();
}
