#pragma once

#include "KeyBoardDataHandler.h"

#include <QHash>
#include <QQmlComponent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class PromptManager;
class QQuickView;
class TurnByTurnDeletion;
struct PageManagerRow;

// The picture of the connected keyboard that every keyboard page shows: the
// product's photograph (the pane "KBTopPane") with one key item
// ("KeyboardKeyControl") over each physical key, placed from the model's device
// profile at 45 pixels per key unit and captioned from the key-code table. The
// pages adopt the pane, switch its display mode and draw on the keys only by
// writing key-item properties. The manager keeps the key selection (single
// toggle, drag selection over the picture in display mode 1, bulk selections)
// and relays clicks and hovers on keys as signals to the page on show.
//
// In a shown window the pane is drawn first and its keys are made after it:
// after each frame that drew the pane, one batch of KeysPerFrame keys, so that
// entering a keyboard shows its page within a few frames of the click. Whoever
// asks for the key items (keyItems, the bulk selections) has every key made at
// once; a page sets its keys up with setKeySetup, which a key made later gets
// too, and the lighting preview paints the keys with setKeyPaint, which the
// keys made later get as well. keysMade tells that every key is there. In a
// window not shown every key is made at once.
//
// Once the device page that showed the pane has gone (the user went back to the
// device list), the keys go, one a turn of the event loop: kept, their bindings
// would follow every change of the program (the language, the theme) until the
// next entry. Whoever asks for them afterwards has them made again.
class KBServiceManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(QString productSeries READ productSeries WRITE setProductSeries NOTIFY productSeriesChanged)
    Q_PROPERTY(bool keysMade READ keysMade NOTIFY keysMadeChanged)

public:
    static constexpr int KeyUnit = 45;
    static constexpr int PromptMs = 3000;
    // About an eighth of a keyboard: 2 to 4 ms of a frame, so that a batch with
    // the frame and a slice of the pages' incubation stays within 16 ms.
    static constexpr int KeysPerFrame = 12;
    using KeySetup = std::function<void(QQuickItem*)>;
    // Paints the keys given: a list in the order of the key table, up to the
    // last key made, with the keys that it leaves as they are null.
    using KeyPaint = std::function<void(const QList<QPointer<QQuickItem>>&)>;

    KBServiceManager(QQuickView* view, PromptManager* promptManager, const QString& deviceName,
                     QObject* parent = nullptr);
    ~KBServiceManager() override;

    // The row "kb_service_manager" of the program's page managers: the first of
    // every keyboard, the picture the other keyboard pages share.
    static PageManagerRow pageManagerRow();

    int width() const { return m_width; }
    void setWidth(int width);
    int height() const { return m_height; }
    void setHeight(int height);
    QString productSeries() const { return m_productSeries; }
    void setProductSeries(const QString& series);

    Q_INVOKABLE void selectAllKeys();
    Q_INVOKABLE void invertKeys();
    Q_INVOKABLE void selectWASD();
    Q_INVOKABLE void selectAToZ();

    void setDisplayMode(int mode);
    QPointer<QQuickItem> topItem() const { return m_topItem; }
    // Every key item, in the order of the model's key table; the keys not made
    // yet are made first.
    QList<QPointer<QQuickItem>> keyItems();
    // The keys made so far, without making the others.
    int madeKeyCount() const { return m_keyItems.size(); }
    bool keysMade() const { return m_nextKey >= m_config.keys.size(); }
    // The layout number of every key of the table, in the key items' order.
    QVariantList layoutKeys() const;
    // Runs `setup` on every key made, and on every key made later until the next
    // page's setup replaces it.
    void setKeySetup(const KeySetup& setup);
    // Runs `paint` on the keys made, and on each batch of keys made later (the
    // keys made before it null), until the next paint replaces it. Unlike the
    // page's setup it stays while other pages are shown: a key made then shows
    // the same colours on the lighting page as a key made before.
    void setKeyPaint(const KeyPaint& paint);
    // The keys go, one a turn; until asked for again none is made.
    void letKeysGo();
    QList<QPointer<QQuickItem>> selectedKeys() const { return m_selection; }
    QHash<QString, KeyCodeInfo> charInfoHash() const { return m_charInfo; }
    Q_INVOKABLE void clearSelection();
    void selectOnlyKey(QObject* key);
    float scale() const { return m_scale; }

public slots:
    void slotDevKeyPress(QVariant var);
    void slotDevKeyHover(QVariant var);
    void slotMouseXYChanged(int x, int y);
    void slotTopItemDown(bool isDown);
    void onScaleFactorChanged(float scaleFactor);

signals:
    void widthChanged();
    void heightChanged();
    void productSeriesChanged();
    void deviceKeyClicked(QQuickItem* item);
    void deviceKeyHovered(QQuickItem* item);
    void clearSelectedKey(bool cleared);
    void keysMadeChanged();

private:
    // Made from `component` with `initial` set before its bindings first run
    // (a key's texts and place, so that each is evaluated once).
    QQuickItem* createItem(QQmlComponent& component, const QVariantMap& initial = QVariantMap()) const;
    void buildKeyItems();
    // Makes the keys from the next one not made, at most `count` of them.
    void makeKeys(int count);
    void makeAllKeys() { makeKeys(m_config.keys.size()); }
    // Before a frame is drawn: the frame shows the pane while keys wait.
    void noteFrameShowsPane();
    // After that frame is on screen: the next batch.
    void makeKeysAfterFrame();
    void placeKey(QQuickItem* item, const KeyRect& entry) const;
    QRectF keyPlace(const KeyRect& entry) const;
    void computeSize();
    void loadProductSeries();
    void showTip() const;
    void selectByKeywords(const std::function<bool(const QString&)>& accepts);

    QPointer<QQuickView> m_view;
    QPointer<PromptManager> m_prompt;
    QString m_deviceName;
    QPointer<QQuickItem> m_topItem;
    QList<QPointer<QQuickItem>> m_keyItems;
    // Keys let go of that still wait for their turn to go.
    QList<QPointer<QQuickItem>> m_keysGoing;
    QPointer<TurnByTurnDeletion> m_keyDeletion;
    // The next entry of the key table to make, and what the page on show does
    // to each key.
    int m_nextKey = 0;
    KeySetup m_keySetup;
    KeyPaint m_keyPaint;
    std::unique_ptr<QQmlComponent> m_keyComponent;
    // Set when a frame being drawn shows the pane with keys still to make.
    bool m_frameShowsPane = false;
    QHash<QString, KeyCodeInfo> m_charInfo;
    KeyboardConfigInfo m_config;
    bool m_pressed = false;
    QList<QPointer<QQuickItem>> m_dragVisited;
    QList<QPointer<QQuickItem>> m_selection;
    int m_width = 0;
    int m_height = 0;
    float m_scale = 1.0f;
    QString m_productSeries;
};
