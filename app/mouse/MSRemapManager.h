#pragma once

#include "CharModel.h"
#include "KeyBoardDataHandler.h"
// Complete where the property is declared, so that QML can read keyModel
// whichever page is shown first.
#include "KeyModel.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class BaseDevice;
class MacroManager;
class PromptManager;
class QQmlComponent;
class QQuickView;
class ReadDataHandler;
struct PageManagerRow;

// Back end of a mouse's button-remap page. It shows the function each button of
// the mouse has on the device (one key row per button of the model's device
// profile), offers key functions in tabs (basic mouse functions, multimedia and
// shortcuts, keyboard keys, AI functions), and gives a button the function the
// user clicks, drops, composes in the combination slots, binds as a macro or
// restores. Every choice passes the remap rules of applyKeyFunction before it is
// written to the mouse; the profile is saved only after the mouse accepted it.
// The manager also owns the page's macro manager, published as "ms_macro_manager".
class MSRemapManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem* draggedRect READ draggedRect WRITE setDraggedRect NOTIFY draggedRectChanged)
    Q_PROPERTY(bool dragActive READ dragActive WRITE setDragActive NOTIFY dragActiveChanged)
    Q_PROPERTY(int x READ x WRITE setX NOTIFY xChanged)
    Q_PROPERTY(int y READ y WRITE setY NOTIFY yChanged)
    Q_PROPERTY(int x1 READ x1 WRITE setX1 NOTIFY x1Changed)
    Q_PROPERTY(int y1 READ y1 WRITE setY1 NOTIFY y1Changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString img READ img WRITE setImg NOTIFY imgChanged)
    Q_PROPERTY(QStringList submoduleNames READ submoduleNames WRITE setSubmoduleNames NOTIFY submoduleNamesChanged)
    Q_PROPERTY(QStringList commonModuleNames READ commonModuleNames WRITE setCommonModuleNames
                   NOTIFY commonModuleNamesChanged)
    Q_PROPERTY(QString submoduleName READ submoduleName WRITE setSubmoduleName NOTIFY submoduleNameChanged)
    Q_PROPERTY(KeyModel* keyModel READ keyModel NOTIFY keyModelChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(bool applyBtnEnabled READ applyBtnEnabled WRITE setApplyBtnEnabled NOTIFY applyBtnEnabledChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int combCurrentIndex READ combCurrentIndex WRITE setCombCurrentIndex NOTIFY combCurrentIndexChanged)
    Q_PROPERTY(CharModel* charModel READ charModel WRITE setCharModel NOTIFY charModelChanged)

public:
    // The chip type whose rollers take roller functions only and which has no
    // fire, sniper or DIY key.
    static constexpr int RollerOnlyChip = 13;
    // Longest name of an entry of the AI assistant's list that the page shows.
    static constexpr int MaxAiNameLength = 64;
    // Largest AI assistant's list read; a larger file is not read.
    static constexpr qint64 MaxAiListBytes = 1 << 20;
    static constexpr int PromptMs = 3000;

    MSRemapManager(QQuickView* view, BaseDevice* device, PromptManager* prompt, ReadDataHandler* reader,
                   const QString& deviceName, QObject* parent = nullptr);
    ~MSRemapManager() override;

    // The row "ms_remap_manager" of the program's page managers: one for every
    // mouse, its key and macro list reads wired to the data pipeline's worker.
    static PageManagerRow pageManagerRow();

    Q_INVOKABLE void loadInfo();
    // Shows the controls of key-function tab `index` in `item`: the ones made
    // there already stay, only those still missing are made.
    Q_INVOKABLE void instCharControls(int index, QQuickItem* item);
    // Makes at most `count` more of those controls, so that a hidden page can
    // have them ready a few at a time; true once every one is made.
    Q_INVOKABLE bool prepareCharControls(int index, QQuickItem* item, int count);
    Q_INVOKABLE void onCharControlClicked(QQuickItem* item);
    Q_INVOKABLE void onMacroControlClicked(QQuickItem* item);
    Q_INVOKABLE void showDuplicateRect(QQuickItem* item);
    Q_INVOKABLE void moveDraggedRect();
    Q_INVOKABLE void dragDuplicateRect();
    Q_INVOKABLE void onKeyDropped(QQuickItem* item);
    Q_INVOKABLE void onKeyCombiationControlDropped(QQuickItem* item);
    Q_INVOKABLE void onKeyCombiationControlRemove(QQuickItem* item);
    Q_INVOKABLE void onApplyBtnClicked(int currentIndex);
    Q_INVOKABLE void restoreKey(QQuickItem* item);
    Q_INVOKABLE void appendToItemList(QQuickItem* item);

    // Gives `button` the function `type` described by `payload`, when the remap
    // rules allow it and the mouse accepts it; shows it on the button. True when
    // the function was written.
    bool applyKeyFunction(QQuickItem* button, int type, const QVariantMap& payload);
    // The entry of the key-code table with this code, type and sub-type; an empty
    // record when none has them.
    KeyCodeInfo findCharInfo(int code, int type, int stype) const;

    MacroManager* macroManager() const;
    // The key-function controls of the shown tab, in catalogue order.
    QList<QQuickItem*> charControls() const;
    bool keyInfoLoaded() const { return m_keyInfoLoaded; }
    int maxCodeNum() const { return m_maxCodeNum; }
    int maxModifyNum() const { return m_maxModifyNum; }

    QQuickItem* draggedRect() const { return m_draggedRect; }
    void setDraggedRect(QQuickItem* item);
    bool dragActive() const { return m_dragActive; }
    void setDragActive(bool active);
    int x() const { return m_x; }
    void setX(int value);
    int y() const { return m_y; }
    void setY(int value);
    int x1() const { return m_x1; }
    void setX1(int value);
    int y1() const { return m_y1; }
    void setY1(int value);
    QString text() const { return m_text; }
    void setText(const QString& value);
    QString img() const { return m_img; }
    void setImg(const QString& value);
    QStringList submoduleNames() const { return m_submoduleNames; }
    void setSubmoduleNames(const QStringList& names);
    QStringList commonModuleNames() const { return m_commonModuleNames; }
    void setCommonModuleNames(const QStringList& names);
    QString submoduleName() const { return m_submoduleName; }
    void setSubmoduleName(const QString& name);
    KeyModel* keyModel() const;
    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& name);
    bool applyBtnEnabled() const { return m_applyBtnEnabled; }
    void setApplyBtnEnabled(bool enabled);
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    int combCurrentIndex() const { return m_combCurrentIndex; }
    void setCombCurrentIndex(int index);
    CharModel* charModel() const { return m_charModel; }
    void setCharModel(CharModel* model);

public slots:
    void slot_KeyInfoListChanged(QVariantMap map);
    void slot_macroInfoListChanged(QVariantMap map);
    void onScaleFactorChanged(float scaleFactor);
    void onMacroNameChanged(int id, QString name);

signals:
    void sig_getKeyInfoList(QVariantList list, int layerID);
    void sig_getMacroInfoList();
    void combCharAdded(QString text, int sIndex);
    void dragActiveChanged();
    void draggedRectChanged();
    void xChanged();
    void yChanged();
    void x1Changed();
    void y1Changed();
    void textChanged();
    void imgChanged();
    void submoduleNamesChanged();
    void submoduleNameChanged();
    void keyModelChanged();
    void deviceNameChanged();
    void applyBtnEnabledChanged();
    void currentIndexChanged();
    void combCurrentIndexChanged();
    void commonModuleNamesChanged();
    void charModelChanged();

private:
    // A key-function control with the catalogue rectangle and column it was placed by.
    struct PlacedControl
    {
        QPointer<QQuickItem> item;
        KeyRect rect;
        int column = 0;
    };

    void loadKeyLayout();
    // The tabs and submodules of the mouse as it is connected now.
    void loadTabs();
    void loadAiCharList();
    void requestKeyInfo();
    void clearCharControls();
    // True when the controls of tab `index` in `item` are the ones made, or being made.
    bool holdsCharControls(int index, QQuickItem* item) const;
    void startCharControls(int index, QQuickItem* item);
    bool makeCharControls(int count);
    bool skipsControl(const QString& keyword) const;
    QQuickItem* createCharControl();
    void place(const PlacedControl& control) const;
    // The character map of a pressed or clicked control.
    static QVariantMap charOf(const QQuickItem* item);
    bool checkCombinationLimits() const;
    static bool isModifierAlias(const QString& alias);
    static bool isRollerName(const QString& name);
    // The key button of key row `index`, null when the page registered none.
    QQuickItem* buttonAt(int index) const;
    QString keyRowName(int index) const;
    int keyRowCount() const;
    void decodeKeyInfo(QQuickItem* button, int row, const QVariantMap& entry);
    void showShortcutAfterChange(QQuickItem* button, const QVariantList& codes, const QVariantList& modifiers);
    void showShortcutAfterRead(QQuickItem* button, const QVariantList& codes, const QVariantList& modifiers);
    static void show(QQuickItem* button, const QString& state, const QString& caption);
    QString macroName(int id) const;
    void prompt(const QString& state, const char* text) const;
    bool isLwSeriesWithoutDiy() const;

    QPointer<QQuickView> m_view;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    QPointer<ReadDataHandler> m_reader;
    QHash<QString, KeyCodeInfo> m_keyFunctionTable;
    const QStringList m_charGroups{QStringLiteral("mouseBasic"), QStringLiteral("mouseMultimedia"),
                                   QStringLiteral("basic"), QStringLiteral("ai")};
    QPointer<KeyModel> m_keyModel;
    CharModel* m_charModel = nullptr;
    QPointer<MacroManager> m_macroManager;
    // Key buttons by key row.
    QList<QPointer<QQuickItem>> m_keyButtons;
    // The device's last answer for each key row: a button made after it (a page
    // made over several frames) shows its function as it registers.
    QHash<int, QVariantMap> m_keyInfo;
    QList<PlacedControl> m_charControls;
    // The tab whose controls are made in m_charParent, for the chip type they
    // were chosen by; the catalogue entries still to make from m_charNext on.
    QPointer<QQuickItem> m_charParent;
    int m_charChip = -1;
    bool m_charStarted = false;
    QList<KeyRect> m_charEntries;
    int m_charNext = 0;
    int m_charColumn = 0;
    // One component for every control, compiled once; the engine's child, which
    // may go before this manager.
    QPointer<QQmlComponent> m_charComponent;
    QVariantMap m_currentChar;
    QVariantMap m_combinationSlots;
    QPointer<QQuickItem> m_targetButton;
    bool m_keyInfoLoaded = false;
    int m_maxCodeNum = 3;
    int m_maxModifyNum = 3;
    QString m_connectType;
    int m_chipType = -1;
    float m_scaleFactor = 1;
    int m_charTab = 0;
    const int m_keyUnit[3] = {42, 40, 32};

    QPointer<QQuickItem> m_draggedRect;
    bool m_dragActive = false;
    int m_x = 0;
    int m_y = 0;
    int m_x1 = 0;
    int m_y1 = 0;
    QString m_text;
    QString m_img;
    QStringList m_submoduleNames;
    QStringList m_commonModuleNames;
    QString m_submoduleName;
    QString m_deviceName;
    bool m_applyBtnEnabled = false;
    int m_currentIndex = 0;
    int m_combCurrentIndex = 0;
};
