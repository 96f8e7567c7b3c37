/*
 * Shows the functions of the mouse buttons and changes them. The factory layout gives the rows,
 * QML buttons register for a row through appendToItemList, and the device's key list is decoded
 * onto them; the macro list follows and fills in macro names. A click, drop, restore or applied
 * combination becomes a payload map, which applyKeyFunction checks, writes to the device, saves
 * and shows on the button. The property m_index ties button, layout row and device entry together,
 * and changes are refused until the key list has arrived. The function controls the user picks
 * from are QML items built here per tab.
 */
#include "MSRemapManager.h"
#include "LatestAnswer.h"

#include "BaseDevice.h"
#include "ConfigManager.h"
#include "DeviceRequestQueue.h"
#include "DeviceProfile.h"
#include "InteractiveManager.h"
#include "KeyModel.h"
#include "MacroInfoModel.h"
#include "MacroManager.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "VariantMaps.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QStandardPaths>

#include <cmath>
#include <limits>

using namespace VariantMaps;

namespace {

// Must equal the class name that tr() uses as its context, so that translated() and prompt() look
// in the same set of translations.
const char* const MSRemapTrContext = "MSRemapManager";
// Compared with a button's keyFuncName to count the left buttons in applyKeyFunction, so that
// property has to hold the untranslated alias.
const QString MouseLeftAlias = QStringLiteral("Left");
const QString MsCharControlUrl = QStringLiteral("qrc:/Controls/MsCharControl.qml");

// Captions of the shortcuts of the key-code table, by the entry's name.
QString shortcutCaption(const QString& name)
{
    // A name that is not listed gives an empty caption, and the button then shows its icon alone.
    static const QHash<QString, QString> captions{
        {QStringLiteral("Close window"), QStringLiteral("Alt+F4")},
        {QStringLiteral("Lock computer"), QStringLiteral("Win+L")},
        {QStringLiteral("Run"), QStringLiteral("Win+R")},
        {QStringLiteral("Show desktop"), QStringLiteral("Win+D")},
        {QStringLiteral("Zoom in"), QStringLiteral("Win++")},
        {QStringLiteral("Zoom out"), QStringLiteral("Win+-")},
        {QStringLiteral("Copy"), QStringLiteral("Ctrl+C")},
        {QStringLiteral("Paste"), QStringLiteral("Ctrl+V")},
        {QStringLiteral("Cut"), QStringLiteral("Ctrl+X")},
        {QStringLiteral("Select all"), QStringLiteral("Ctrl+A")},
    };
    return captions.value(name);
}

// The lookups answer a miss with a default-made KeyCodeInfo, whose keywords are empty; that is how
// a miss is told from a hit.
bool found(const KeyCodeInfo& info)
{
    return !info.keywords.isEmpty();
}

// For table texts known only at run time. The text itself is the lookup key, so an entry without a
// translation comes back unchanged.
QString translated(const QString& text)
{
    return QCoreApplication::translate(MSRemapTrContext, text.toUtf8().constData());
}

} // namespace

MSRemapManager::MSRemapManager(QQuickView* view, BaseDevice* device, PromptManager* prompt, ReadDataHandler* reader,
                               const QString& deviceName, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_device(device)
    , m_prompt(prompt)
    , m_reader(reader)
    , m_deviceName(deviceName)
{
    // A missing, zero or negative scale leaves the default factor, since the sizes in place() are
    // multiplied by it.
    if (view) {
        const QVariant scale = view->property("scale");
        if (scale.isValid() && scale.toFloat() > 0)
            m_scaleFactor = scale.toFloat();
    }
    // The macro manager and the key model have no parent and are deleted in the destructor; the
    // character model is a child of this object and goes with it.
    m_macroManager = new MacroManager(device, prompt, nullptr);
    m_macroManager->setWorker(reader);
    m_keyModel = new KeyModel;
    m_charModel = new CharModel(this);
    if (view)
        view->rootContext()->setContextProperty(QStringLiteral("ms_macro_manager"), m_macroManager.data());
    // Loaded before loadKeyLayout and loadAiCharList, which both look their entries up in this
    // table.
    m_keyFunctionTable
        = KeyBoardDataHandler::loadKeyCodeTable({{QStringLiteral("country"), QStringLiteral("standard")}});
    loadKeyLayout();
    // Known before the page is made, so that the page is made with its tabs and
    // its key-function controls can be ready before it is first shown.
    if (m_device) {
        loadTabs();
        setSubmoduleName(QStringLiteral("Common"));
    }
    loadAiCharList();

    MacroManager* macros = m_macroManager.data();
    // Without a reader the macro manager stays unconnected; the local connection for renamed
    // macros below is made in either case.
    if (reader) {
        connect(reader, &ReadDataHandler::emitMacroChanged, macros, &MacroManager::onMacroAtIndex);
        connect(macros, &MacroManager::emitGetMacroAtIndex, reader, &ReadDataHandler::requestMacro);
        connect(reader, &ReadDataHandler::emitGetMacros, macros, &MacroManager::onGetMacros);
        connect(macros, &MacroManager::emitGetMacros, reader, &ReadDataHandler::requestMacros);
    }
    connect(macros, &MacroManager::macroNameChanged, this, &MSRemapManager::onMacroNameChanged);
}

MSRemapManager::~MSRemapManager()
{
    // The controls go now, while the engine that made them is alive: the
    // program's end deletes that engine before the event loop turns again, and
    // a control left to it would be destroyed after the engine had gone.
    for (const PlacedControl& control : qAsConst(m_charControls))
        delete control.item.data();
    m_charControls.clear();
    delete m_charComponent.data();
    // The context property is cleared only while it still points at this object's macro manager: a
    // manager made later for another mouse may have put its own there. Clearing comes before the
    // delete, so that QML is not left with a pointer to a dead object.
    if (m_view && m_view->rootContext()->contextProperty(QStringLiteral("ms_macro_manager")).value<QObject*>()
                      == m_macroManager.data())
        m_view->rootContext()->setContextProperty(QStringLiteral("ms_macro_manager"), nullptr);
    delete m_macroManager.data();
    delete m_keyModel.data();
}

PageManagerRow MSRemapManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("ms_remap_manager");
    row.deviceTypes = {1};
    row.followsScale = true;
    row.create = [](const PageManagerContext& context) -> QObject* {
        // A context without a reader gives a null pointer, which the constructor accepts.
        ReadDataHandler* reader = context.reader ? context.reader->reader() : nullptr;
        return new MSRemapManager(context.view, context.device, context.prompt, reader, context.name, nullptr);
    };
    row.wire = [](QObject* manager, QObject* reader) {
        auto* remap = qobject_cast<MSRemapManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!remap || !worker)
            return;
        // The page's read chain goes on only while the user stays on the page.
        using R = ReadDataHandler;
        // Both answers are tied to the same set of read kinds, because the macro list is asked for
        // from within the handling of the key list and the two form one chain.
        const auto kinds = {int(R::ReadKeyInfoList), int(R::ReadMacroInfoList), int(R::ReadMacro), int(R::ReadMacros)};
        connect(remap, &MSRemapManager::sig_getKeyInfoList, worker, &ReadDataHandler::requestKeyInfoList);
        connectLatestAnswer(worker, &ReadDataHandler::emitKeyInfoListChanged, kinds, remap,
                            &MSRemapManager::slot_KeyInfoListChanged);
        connect(remap, &MSRemapManager::sig_getMacroInfoList, worker, &ReadDataHandler::requestMacroInfoList);
        connectLatestAnswer(worker, &ReadDataHandler::emitMacroInfoListChanged, kinds, remap,
                            &MSRemapManager::slot_macroInfoListChanged);
    };
    return row;
}

// ---- loading

void MSRemapManager::loadKeyLayout()
{
    // When the profile cannot be loaded the key model gets no rows; keyRowCount is then 0 and
    // applyKeyFunction refuses each change.
    QJsonObject profile;
    if (!DeviceProfile::load(m_deviceName, &profile))
        return;
    QVector<LayoutKeyInfo> keys;
    const QJsonArray layout = profile.value(QStringLiteral("layout")).toArray();
    for (int i = 0; i < layout.size(); ++i) {
        if (!layout.at(i).isObject())
            continue;
        const QJsonObject object = layout.at(i).toObject();
        LayoutKeyInfo key;
        key.id = i;
        key.layoutID = object.value(QStringLiteral("key")).toInt(-1);
        key.x = object.value(QStringLiteral("x")).toInt(-1);
        key.y = object.value(QStringLiteral("y")).toInt(-1);
        key.alignLeft = object.value(QStringLiteral("alignLeft")).toBool(true);
        // The row takes its factory function from the table. Its name is the function's alias,
        // which the roller and DIY rules compare later, so an alias changed in the table changes
        // those rules too. A keyword the table does not know leaves type, code and stype at 0 and
        // the name empty.
        const auto function = m_keyFunctionTable.constFind(object.value(QStringLiteral("keywords")).toString());
        if (function != m_keyFunctionTable.constEnd()) {
            key.type = function->type;
            key.code = function->code;
            key.stype = function->stype;
            key.name = function->alias;
            key.img = function->name;
        } else {
            key.type = 0;
            key.code = 0;
            key.stype = 0;
        }
        keys.append(key);
    }
    m_keyModel->setKeyList(keys);
}

// Runs when the page is opened: tabs first, then the combination limits, and the key list last. If
// the limits cannot be read the key list is not requested, and the limits keep their previous
// values.
void MSRemapManager::loadInfo()
{
    if (!m_device) {
        qDebug().noquote() << "MSRemapManager::loadInfo: the mouse has gone";
        return;
    }
    loadTabs();
    // Brings the page back to the first kind of click handling in onCharControlClicked, whatever
    // was chosen before.
    setSubmoduleName(QStringLiteral("Common"));

    const QVariantMap support = m_device->getKeySupportInfo();
    // A missing code also reads as 0 and counts as a failure.
    if (support.value(QStringLiteral("code")).toInt() == 0) {
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to get key information"));
        return;
    }
    const QVariantMap limits = support.value(QStringLiteral("DataMap")).toMap();
    m_maxCodeNum = limits.value(QStringLiteral("MaxCodeNum")).toInt();
    m_maxModifyNum = limits.value(QStringLiteral("MaxModifyNum")).toInt();
    loadAiCharList();
    requestKeyInfo();
}

// Needs m_device; both callers check it. The chip type stored here decides which controls
// skipsControl leaves out and whether holdsCharControls can keep the existing ones.
void MSRemapManager::loadTabs()
{
    const QVariantMap info = m_device->getDeviceInfo();
    const int deviceType = info.value(QStringLiteral("DeviceType")).toInt();
    m_connectType = info.value(QStringLiteral("ConnectType")).toString();
    m_chipType = info.value(QStringLiteral("ChipType")).toInt();
    setSubmoduleNames(InteractiveManager::getRemapTabList(deviceType, m_deviceName, m_connectType, m_chipType, false));
    setCommonModuleNames(InteractiveManager::getKeyTabList(m_deviceName));
}

void MSRemapManager::requestKeyInfo()
{
    // Locks applyKeyFunction until slot_KeyInfoListChanged has the new list, so that no change is
    // made against rows whose current function is unknown.
    m_keyInfoLoaded = false;
    QVariantList ids;
    for (const LayoutKeyInfo& key : m_keyModel->keyList())
        ids.append(key.layoutID);
    emit sig_getKeyInfoList(ids, 0);
}

// The list is built from scratch on each call, built-in entries first, so a second call does not
// double the entries. An entry the key-code table does not know keeps its keyword and gets an
// empty name.
void MSRemapManager::loadAiCharList()
{
    QVector<CharItem> rows;
    for (const KeyRect& entry : KeyBoardDataHandler::loadLayoutInfo(QStringLiteral("ai"), QStringLiteral("kb_common.json")).keys) {
        const KeyCodeInfo function = m_keyFunctionTable.value(entry.name);
        CharItem row;
        row.keyword = entry.name;
        row.name = function.name;
        row.alias = function.name;
        row.type = function.type;
        row.stype = function.stype;
        row.code = function.code;
        row.modifierCode = function.mCode;
        rows.append(row);
    }

    // The AI assistant, another program, keeps its list of further AI functions
    // beside our own data folder. Its entries reach the mouse as one byte and the
    // page as plain text: a key code outside 0-255 or a nameless entry is skipped
    // and names are cut to a bounded length; an oversized file is not read.
    const QString dataFolder = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).path();
    // The path of the AppData folder with its last part removed is the parent folder, so the other
    // program's folder is a neighbour of ours.
    const QString path = dataFolder + QStringLiteral("/zorvi-ai-assistant/third-party-ai.json");
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug().noquote() << "Failed to read " + path;
        } else if (file.size() > MaxAiListBytes) {
            qDebug().noquote() << "Not read, larger than" << MaxAiListBytes << "bytes:" << path;
        } else {
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
            if (error.error != QJsonParseError::NoError) {
                qDebug().noquote() << "Failed to parse third-party-ai.json: " + error.errorString();
            } else {
                for (const QJsonValue& value : document.object().value(QStringLiteral("sideBarAis")).toArray()) {
                    const QJsonObject object = value.toObject();
                    const QJsonValue keycode = object.value(QStringLiteral("keycode"));
                    const QString name = object.value(QStringLiteral("name")).toString().trimmed();
                    // The default -1 makes a value that is no number fail the range check as well.
                    // Examples: 12 passes, 12.5 differs from its floor, and 300 is above 255.
                    const double number = keycode.toDouble(-1);
                    if (!value.isObject() || !keycode.isDouble() || number != std::floor(number) || number < 0
                        || number > 255 || name.isEmpty()) {
                        // The logged entry is cut to 200 bytes, so a huge entry cannot flood the
                        // log.
                        qDebug().noquote() << "third-party-ai.json: entry skipped:"
                                           << QJsonDocument(object).toJson(QJsonDocument::Compact).left(200);
                        continue;
                    }
                    CharItem row;
                    row.keyword = row.name = row.alias = name.left(MaxAiNameLength);
                    // These entries differ by stype while code stays 0. A keycode of 12 is
                    // therefore written by applyKeyFunction as Type 0 and SubType 12, and
                    // decodeKeyInfo finds the row again by the same pair.
                    row.type = 55;
                    row.stype = int(number);
                    row.code = 0;
                    row.modifierCode = 0;
                    rows.append(row);
                }
            }
        }
    }
    m_charModel->setCharList(rows);
}

// ---- key-function controls

QList<QQuickItem*> MSRemapManager::charControls() const
{
    QList<QQuickItem*> items;
    for (const PlacedControl& control : m_charControls) {
        if (control.item)
            items.append(control.item.data());
    }
    return items;
}

// The items leave the page at once through setParentItem, while deleteLater keeps the objects
// alive until control returns to the event loop, so a handler of a control that is still running
// can finish.
void MSRemapManager::clearCharControls()
{
    for (const PlacedControl& control : qAsConst(m_charControls)) {
        if (!control.item)
            continue;
        control.item->setParentItem(nullptr);
        QQmlEngine::setObjectOwnership(control.item.data(), QQmlEngine::CppOwnership);
        control.item->deleteLater();
    }
    m_charControls.clear();
}

// The match is case-sensitive and looks anywhere in the name. Two places depend on it:
// skipsControl hides the DIY control for these models, and restoreKey gives their DIY button
// another factory function.
bool MSRemapManager::isLwSeriesWithoutDiy() const
{
    return m_deviceName.contains(QLatin1String("LW")) && !m_deviceName.contains(QLatin1String("LW760 NL"));
}

bool MSRemapManager::skipsControl(const QString& keyword) const
{
    if (keyword == QLatin1String("Fn"))
        return true;
    if (keyword == QLatin1String("DIY"))
        return m_deviceName == QLatin1String("RQM612MAX") || isLwSeriesWithoutDiy() || m_chipType == RollerOnlyChip;
    if (keyword == QLatin1String("Sniper button") || keyword == QLatin1String("Fire button"))
        return m_chipType == RollerOnlyChip;
    // A list of chips that have the function, unlike the tests above: a chip number not named here
    // does not get the control.
    if (keyword == QLatin1String("Dongle cycle"))
        return !(m_chipType == 1 || m_chipType == 3 || m_chipType == 6 || m_chipType == 11);
    return false;
}

QQuickItem* MSRemapManager::createCharControl()
{
    if (!m_view || !m_view->engine())
        return nullptr;
    // One component serves all controls, so the QML source is loaded once. The engine is its
    // parent, and the pointer reads null after the engine has deleted it, so a new one is then
    // made.
    if (!m_charComponent)
        m_charComponent = new QQmlComponent(m_view->engine(), QUrl(MsCharControlUrl), m_view->engine());
    QObject* object = m_charComponent->create();
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qDebug().noquote() << "MSRemapManager: cannot create" << MsCharControlUrl << m_charComponent->errorString();
        // create() may return an object that is not an item, or null; deleting null does nothing.
        delete object;
        return nullptr;
    }
    // Keeps the engine's garbage collector from deleting a control that is still in
    // m_charControls; this class deletes its controls itself.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

void MSRemapManager::place(const PlacedControl& control) const
{
    // m_charTab is the index into m_keyUnit, so a tab outside 0-2 has to stop here.
    if (!control.item || m_charTab < 0 || m_charTab > 2)
        return;
    const double s = m_scaleFactor;
    const double u = m_keyUnit[m_charTab];
    // Tab 0 is laid out by running column, so a skipped control leaves no gap; the other tabs use
    // the x from the layout. Example for tab 0: with unit 20, column 2 and scale 1.5, x is (3 * 20
    // + 1) * 2 * 1.5 = 183. The 1 is a gap that scales along with the key.
    const double x = m_charTab == 0 ? (3 * u + 1) * control.column * s : u * control.rect.x * s;
    control.item->setX(x);
    control.item->setY(u * control.rect.y * s);
    control.item->setWidth(u * control.rect.w * s);
    control.item->setHeight(u * control.rect.h * s);
}

// True when the controls made so far can be kept or continued. The chip counts because
// skipsControl depends on it, and one control destroyed elsewhere makes the set incomplete, so a
// fresh start is needed.
bool MSRemapManager::holdsCharControls(int index, QQuickItem* item) const
{
    if (!m_charStarted || index != m_charTab || item != m_charParent.data() || m_chipType != m_charChip)
        return false;
    for (const PlacedControl& control : m_charControls) {
        if (!control.item)
            return false;
    }
    return true;
}

// Resets the progress that makeCharControls continues from. For an index outside 0-2 the entries
// stay empty, so makeCharControls reports completion at once, and m_charStarted stays false, so
// the next call starts anew.
void MSRemapManager::startCharControls(int index, QQuickItem* item)
{
    clearCharControls();
    m_charTab = index;
    m_charParent = item;
    m_charChip = m_chipType;
    m_charNext = 0;
    m_charColumn = 0;
    m_charEntries.clear();
    m_charStarted = index >= 0 && index <= 2;
    if (m_charStarted)
        m_charEntries = KeyBoardDataHandler::loadLayoutInfo(m_charGroups.at(index), QStringLiteral("kb_common.json")).keys;
}

// Makes up to count further controls and tells whether the tab is complete; m_charNext remembers
// the place between calls. Skipped entries do not use up the count. Example: five plain entries
// with count 2 take three calls, which stop at 2, 4 and 5, and the third returns true.
bool MSRemapManager::makeCharControls(int count)
{
    static const char* const styles[] = {"basic", "multimedia", "keyboard"};
    for (; m_charNext < m_charEntries.size() && count > 0; ++m_charNext) {
        const KeyRect& entry = m_charEntries.at(m_charNext);
        // This entry starts a new row on the laid-out tab. The reset stands before the skip test,
        // so the row would start over even if the entry itself were skipped.
        if (entry.name == QLatin1String("DPI+"))
            m_charColumn = 0;
        if (skipsControl(entry.name))
            continue;
        QQuickItem* control = createCharControl();
        // A control that could not be made uses neither count nor column, and its entry is not
        // tried again in this round.
        if (!control)
            continue;
        --count;
        const KeyCodeInfo function = m_keyFunctionTable.value(entry.name);
        control->setProperty("keyword", entry.name);
        control->setProperty("name", function.name);
        control->setProperty("alias", function.alias);
        control->setProperty("img", function.image);
        control->setProperty("code", function.code);
        control->setProperty("mCode", function.mCode);
        control->setProperty("type", function.type);
        control->setProperty("stype", function.stype);
        // Translated by the control, so that it follows a change of language.
        control->setProperty("tip", function.tip);
        control->setProperty("style", QString::fromLatin1(styles[m_charTab]));
        PlacedControl placed{control, entry, m_charColumn};
        // Position and size are set before the control gets its parent, so it first appears in its
        // final place.
        place(placed);
        control->setParentItem(m_charParent);
        m_charControls.append(placed);
        // Reached for placed controls only, so the column counts what is visible and not the
        // entries of the layout.
        ++m_charColumn;
    }
    return m_charNext >= m_charEntries.size();
}

// Completes the tab in one go. Controls already made by prepareCharControls for the same tab,
// parent and chip are kept, and only the rest is added.
void MSRemapManager::instCharControls(int index, QQuickItem* item)
{
    if (!holdsCharControls(index, item))
        startCharControls(index, item);
    makeCharControls(std::numeric_limits<int>::max());
}

// Does the same in portions, so that a caller can spread the work over several calls until it
// returns true.
bool MSRemapManager::prepareCharControls(int index, QQuickItem* item, int count)
{
    if (!holdsCharControls(index, item))
        startCharControls(index, item);
    return makeCharControls(count);
}

void MSRemapManager::onScaleFactorChanged(float scaleFactor)
{
    if (qFuzzyCompare(scaleFactor, m_scaleFactor))
        return;
    // The stored column and rectangle of each control are enough to place it again, so nothing has
    // to be recreated.
    m_scaleFactor = scaleFactor;
    for (const PlacedControl& control : qAsConst(m_charControls))
        place(control);
}

// ---- press, drag and click

QVariantMap MSRemapManager::charOf(const QQuickItem* item)
{
    QVariantMap map{{QStringLiteral("code"), item->property("code").toInt()},
                    {QStringLiteral("type"), item->property("type").toInt()},
                    {QStringLiteral("stype"), item->property("stype").toInt()},
                    {QStringLiteral("alias"), item->property("alias").toString()},
                    {QStringLiteral("img"), item->property("img").toString()}};
    // applyKeyFunction reads a combination from its two lists and not from code, so a ready-made
    // shortcut carries its one key and one modifier as lists of length one.
    if (map.value(QStringLiteral("type")).toInt() == 15) {
        map.insert(QStringLiteral("codeList"), QVariantList{item->property("code").toInt()});
        map.insert(QStringLiteral("mCodeList"), QVariantList{item->property("mCode").toInt()});
    }
    return map;
}

// Starts a drag: the payload is kept for onKeyDropped, and one control at a time is marked as
// dragged. The text shown while dragging is translated, but the payload keeps the plain alias,
// which later becomes the button's keyFuncName and is compared with "Left".
void MSRemapManager::showDuplicateRect(QQuickItem* item)
{
    if (!item)
        return;
    m_currentChar = charOf(item);
    for (const PlacedControl& control : qAsConst(m_charControls)) {
        if (control.item)
            control.item->setProperty("dragged", false);
    }
    item->setProperty("dragged", true);
    setText(translated(item->property("alias").toString()));
    setImg(item->property("img").toString());
}

// QCursor gives global screen coordinates, not positions inside the window.
void MSRemapManager::moveDraggedRect()
{
    const QPoint cursor = QCursor::pos();
    setX(cursor.x());
    setY(cursor.y());
}

void MSRemapManager::dragDuplicateRect()
{
    const QPoint cursor = QCursor::pos();
    setX1(cursor.x());
    setY1(cursor.y());
}

// Uses the payload stored by showDuplicateRect, so a drag has to start there. A null item is
// refused by applyKeyFunction.
void MSRemapManager::onKeyDropped(QQuickItem* item)
{
    m_targetButton = item;
    applyKeyFunction(item, m_currentChar.value(QStringLiteral("type")).toInt(), m_currentChar);
}

void MSRemapManager::onCharControlClicked(QQuickItem* item)
{
    if (!item)
        return;
    // On this tab a click changes the selected button at once. On the combination tab it fills the
    // current slot, and nothing reaches the device before onApplyBtnClicked. On the other tabs a
    // click does nothing.
    if (m_submoduleName == QLatin1String("Common")) {
        m_currentChar = charOf(item);
        m_targetButton = buttonAt(m_currentIndex);
        if (!m_targetButton)
            return;
        applyKeyFunction(m_targetButton, item->property("type").toInt(), m_currentChar);
    } else if (m_submoduleName == QLatin1String("Combination")) {
        m_currentChar = {{QStringLiteral("code"), item->property("code").toInt()},
                         {QStringLiteral("type"), item->property("type").toInt()},
                         {QStringLiteral("alias"), item->property("alias").toString()},
                         {QStringLiteral("img"), item->property("img").toString()}};
        if (!checkCombinationLimits())
            return;
        m_combinationSlots.insert(QString::number(m_combCurrentIndex), m_currentChar);
        emit combCharAdded(m_currentChar.value(QStringLiteral("alias")).toString(), m_combCurrentIndex);
        setApplyBtnEnabled(true);
    }
}

// The payload carries the macro's row in the macro model, not its ID; applyKeyFunction has the
// macro manager turn the row into the data for the mouse.
void MSRemapManager::onMacroControlClicked(QQuickItem* item)
{
    if (!item)
        return;
    m_targetButton = buttonAt(m_currentIndex);
    if (!m_targetButton)
        return;
    applyKeyFunction(m_targetButton, item->property("type").toInt(),
                     {{QStringLiteral("index"), item->property("macroIndex").toInt()}});
}

// Puts the factory function of the layout back. It goes through applyKeyFunction like a choice by
// the user, so the same rules, prompts and saving apply.
void MSRemapManager::restoreKey(QQuickItem* item)
{
    if (!item)
        return;
    const int row = item->property("m_index").toInt();
    if (row < 0 || row >= keyRowCount())
        return;
    const LayoutKeyInfo& key = m_keyModel->keyList().at(row);
    m_targetButton = item;
    QVariantMap payload;
    if (key.name == QLatin1String("DIY") && isLwSeriesWithoutDiy()) {
        // The DIY button of these models is a DPI cycle- key from the factory.
        payload = {{QStringLiteral("code"), 4}, {QStringLiteral("type"), 50}, {QStringLiteral("stype"), 0},
                   {QStringLiteral("alias"), QStringLiteral("DPI cycle-")}, {QStringLiteral("img"), QString()}};
    } else {
        payload = {{QStringLiteral("code"), key.code}, {QStringLiteral("type"), key.type},
                   {QStringLiteral("stype"), key.stype}, {QStringLiteral("alias"), key.name},
                   {QStringLiteral("img"), key.img}};
    }
    m_currentChar = payload;
    applyKeyFunction(item, payload.value(QStringLiteral("type")).toInt(), payload);
}

// Buttons may register in any order, because the list grows with empty entries up to the button's
// row: if row 3 comes first, the list has four entries and 0 to 2 stay null until their buttons
// arrive. A button without a usable m_index goes to the end.
void MSRemapManager::appendToItemList(QQuickItem* item)
{
    if (!item)
        return;
    bool ok = false;
    const int row = item->property("m_index").toInt(&ok);
    if (!ok || row < 0) {
        m_keyButtons.append(item);
        return;
    }
    while (m_keyButtons.size() <= row)
        m_keyButtons.append(QPointer<QQuickItem>());
    m_keyButtons[row] = item;
    // A button made after the key list arrived gets its function from the stored entries, since no
    // further answer would come for it.
    if (m_keyInfoLoaded && m_keyInfo.contains(row) && row < keyRowCount())
        decodeKeyInfo(item, row, m_keyInfo.value(row));
}

// Null stands for an index out of range, a row whose button has not registered and a button that
// has been destroyed, so callers need a single check.
QQuickItem* MSRemapManager::buttonAt(int index) const
{
    return index >= 0 && index < m_keyButtons.size() ? m_keyButtons.at(index).data() : nullptr;
}

// ---- combinations

bool MSRemapManager::isModifierAlias(const QString& alias)
{
    static const QStringList modifiers{QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("Alt"),
                                       QStringLiteral("Win"), QStringLiteral("Cmd")};
    return modifiers.contains(alias);
}

bool MSRemapManager::checkCombinationLimits() const
{
    // Works on a copy with the new character already in its slot, so that replacing a key does not
    // count both the old and the new one. Example: with one modifier allowed and Ctrl in slot 0,
    // Shift may replace it in slot 0, but in slot 1 it makes two modifiers and is refused.
    QVariantMap filled = m_combinationSlots;
    filled.insert(QString::number(m_combCurrentIndex), m_currentChar);
    int modifiers = 0;
    int others = 0;
    for (const QVariant& slot : qAsConst(filled)) {
        if (isModifierAlias(slot.toMap().value(QStringLiteral("alias")).toString()))
            ++modifiers;
        else
            ++others;
    }
    if (modifiers > m_maxModifyNum) {
        prompt(QStringLiteral("error"), QT_TR_NOOP("Cannot add more standard keyboard keys."));
        return false;
    }
    if (others > m_maxCodeNum) {
        prompt(QStringLiteral("error"), QT_TR_NOOP("Cannot add more function keys."));
        return false;
    }
    return true;
}

void MSRemapManager::onKeyCombiationControlDropped(QQuickItem* item)
{
    if (!item)
        return;
    m_combinationSlots.insert(QString::number(item->property("m_index").toInt()), m_currentChar);
    item->setProperty("text", m_currentChar.value(QStringLiteral("alias")).toString());
    setApplyBtnEnabled(true);
}

// The apply button goes off with the last filled slot; while another slot is still filled it stays
// as it was.
void MSRemapManager::onKeyCombiationControlRemove(QQuickItem* item)
{
    if (!item)
        return;
    m_combinationSlots.remove(QString::number(item->property("m_index").toInt()));
    item->setProperty("text", QString());
    if (m_combinationSlots.isEmpty())
        setApplyBtnEnabled(false);
}

// Sorts the three slots into modifiers and keys, in slot order. Example: Ctrl in slot 0 and C in
// slot 1 give one entry in each list. The payload has no alias, because the caption is joined from
// the slots later; the slots keep their content after applying.
void MSRemapManager::onApplyBtnClicked(int currentIndex)
{
    m_targetButton = buttonAt(currentIndex);
    if (!m_targetButton)
        return;
    QVariantList codes;
    QVariantList modifiers;
    for (const char* slot : {"0", "1", "2"}) {
        const QVariantMap character = m_combinationSlots.value(QLatin1String(slot)).toMap();
        if (character.isEmpty())
            continue;
        if (isModifierAlias(character.value(QStringLiteral("alias")).toString()))
            modifiers.append(character.value(QStringLiteral("code")).toInt());
        else
            codes.append(character.value(QStringLiteral("code")).toInt());
    }
    applyKeyFunction(m_targetButton, 15,
                     {{QStringLiteral("mCodeList"), modifiers}, {QStringLiteral("codeList"), codes},
                      {QStringLiteral("type"), 15}, {QStringLiteral("img"), QString()}});
}

// ---- the remap rules

bool MSRemapManager::isRollerName(const QString& name)
{
    return name == QLatin1String("Roller forward") || name == QLatin1String("Roller back")
           || name == QLatin1String("Roller left") || name == QLatin1String("Roller right");
}

int MSRemapManager::keyRowCount() const
{
    return m_keyModel ? m_keyModel->keyList().size() : 0;
}

QString MSRemapManager::keyRowName(int index) const
{
    return index >= 0 && index < keyRowCount() ? m_keyModel->keyList().at(index).name : QString();
}

// A miss returns a default KeyCodeInfo, to be tested with found().
KeyCodeInfo MSRemapManager::findCharInfo(int code, int type, int stype) const
{
    // Several entries may share a code (a key of two keyboard layouts); the first
    // by keyword answers, so that the caption does not change from run to run.
    const KeyCodeInfo* best = nullptr;
    for (const KeyCodeInfo& info : m_keyFunctionTable) {
        if (info.code == code && info.type == type && info.stype == stype
            && (!best || info.keywords < best->keywords))
            best = &info;
    }
    return best ? *best : KeyCodeInfo();
}

// The one way from a choice to the device. Nothing is saved and the button stays as it was unless
// setKey accepts the change; false covers a refusal by a rule as well as a failed write. Missing
// payload entries are read as 0 or empty, so a payload has to carry the entries its type uses.
bool MSRemapManager::applyKeyFunction(QQuickItem* button, int type, const QVariantMap& payload)
{
    if (!button || !m_keyInfoLoaded || !m_device)
        return false;
    const int index = button->property("m_index").toInt();
    if (index < 0 || index >= keyRowCount())
        return false;
    const LayoutKeyInfo row = m_keyModel->keyList().at(index);
    const int code = intOf(payload, "code");

    // Roller functions go to rollers only.
    if ((type == 6 || type == 7) && !isRollerName(row.name)) {
        prompt(QStringLiteral("normal"), QT_TR_NOOP("Only the roller supports roller-related functions"));
        return false;
    }
    // ID is the row in the layout, the same number by which slot_KeyInfoListChanged finds the
    // button when the list is read back; KeyID is the layout's own key number.
    QVariantMap keyMap{{QStringLiteral("ID"), index}, {QStringLiteral("KeyID"), row.layoutID},
                       {QStringLiteral("LayoutID"), 0}, {QStringLiteral("KeyType"), type}};

    if (row.name.contains(QLatin1String("Roller"))) {
        // With this chip a roller takes nothing but roller functions. With other chips it takes
        // everything except the functions refused below, so a keyboard key of type 1 passes.
        if (m_chipType == RollerOnlyChip) {
            if (type != 6 && type != 7) {
                prompt(QStringLiteral("normal"), QT_TR_NOOP("Only the roller supports roller-related functions"));
                return false;
            }
        } else {
            const char* refusal = nullptr;
            if (type == 50)
                refusal = QT_TR_NOOP("The roller can't be set as DPI-related functions");
            else if (type == 8)
                refusal = QT_TR_NOOP("The roller doesn't supports macro functions");
            else if (type == 51 && code == 1)
                refusal = QT_TR_NOOP("The roller can't be set as Sniper button");
            else if (type == 51 && code == 2)
                refusal = QT_TR_NOOP("The roller can't be set as Fire button");
            else if (type == 52 && code == 0)
                refusal = QT_TR_NOOP("The roller doesn't supports DIY function");
            else if (type == 52 && code == 2)
                refusal = QT_TR_NOOP("The roller doesn't supports Config cycle");
            else if (type == 52 && code == 3)
                refusal = QT_TR_NOOP("The roller doesn't supports Dongle cycle");
            if (refusal) {
                prompt(QStringLiteral("normal"), refusal);
                return false;
            }
        }
    }

    // At least one button stays the left button.
    int lefts = 0;
    // Counted by caption over the registered buttons. Example: with two buttons captioned "Left",
    // either may change; with one, that button is refused while the others stay free to change.
    bool thisIsLeft = false;
    for (const QPointer<QQuickItem>& key : qAsConst(m_keyButtons)) {
        if (key && key->property("keyFuncName").toString() == MouseLeftAlias) {
            ++lefts;
            thisIsLeft = thisIsLeft || key.data() == button;
        }
    }
    if (lefts == 1 && thisIsLeft) {
        prompt(QStringLiteral("normal"), QT_TR_NOOP("Please retain at least one key as the \"Mouse left\" function"));
        return false;
    }

    const QVariantList codeList = payload.value(QStringLiteral("codeList")).toList();
    const QVariantList modifierList = payload.value(QStringLiteral("mCodeList")).toList();
    QVariantMap macro;
    // The shape of KeyInfo depends on the type, and decodeKeyInfo reads the same field names back.
    // A change to a field here has to be made there too.
    switch (type) {
    case 0:
        keyMap.insert(QStringLiteral("KeyInfo"), QVariantMap{{QStringLiteral("KeyCode"), 0}});
        break;
    case 1:
        keyMap.insert(QStringLiteral("KeyInfo"), QVariantMap{{QStringLiteral("KeyCodeList"), QVariantList{code}}});
        break;
    case 2:
    case 50:
    case 51:
    case 52:
    case 53:
        keyMap.insert(QStringLiteral("KeyInfo"), QVariantMap{{QStringLiteral("KeyCode"), code}});
        break;
    case 4:
        keyMap.insert(QStringLiteral("KeyInfo"),
                      QVariantMap{{QStringLiteral("MouseKeyList"), QVariantList{code}}, {QStringLiteral("X"), 0},
                                  {QStringLiteral("Y"), 0}, {QStringLiteral("VerticalRoller"), 0},
                                  {QStringLiteral("HorizontalRoller"), 0}});
        break;
    // The two types share one shape and differ in the field that gets the code: type 6 sets the
    // vertical roller, type 7 the horizontal one, and the other field stays 0.
    case 6:
    case 7:
        keyMap.insert(QStringLiteral("KeyInfo"),
                      QVariantMap{{QStringLiteral("MouseKeyList"), QVariantList()}, {QStringLiteral("X"), 0},
                                  {QStringLiteral("Y"), 0}, {QStringLiteral("VerticalRoller"), type == 6 ? code : 0},
                                  {QStringLiteral("HorizontalRoller"), type == 7 ? code : 0}});
        break;
    case 8:
        // The macro manager has told the user already when the macro is blank.
        macro = m_macroManager ? m_macroManager->getMacroRemapInfo(intOf(payload, "index")) : QVariantMap();
        if (macro.isEmpty())
            return false;
        keyMap.insert(QStringLiteral("KeyInfo"), macro);
        break;
    case 15: {
        // The chip type is asked from the device at this moment instead of using m_chipType. For
        // the four chips named next, a combination needs at least one modifier; the others accept
        // keys alone. Modifiers without a key are refused for all chips.
        const int chip = m_device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt();
        const bool needsModifier = chip == 0 || chip == 7 || chip == 9 || chip == 10;
        if (codeList.isEmpty() || (modifierList.isEmpty() && needsModifier)) {
            prompt(QStringLiteral("normal"),
                   QT_TR_NOOP("The combination keys need to be set completely before they can take effect"));
            return false;
        }
        keyMap.insert(QStringLiteral("KeyInfo"), QVariantMap{{QStringLiteral("KeyCodeList"), codeList},
                                                             {QStringLiteral("ModifyKeyList"), modifierList}});
        break;
    }
    // The function's code travels as Type and its stype as SubType; decodeKeyInfo passes them back
    // to findChar in the same order.
    case 55:
        keyMap.insert(QStringLiteral("KeyInfo"), QVariantMap{{QStringLiteral("Type"), code},
                                                             {QStringLiteral("SubType"), intOf(payload, "stype")}});
        break;
    default:
        break;
    }

    if (!m_device->setKey(keyMap)) {
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to set key"));
        return false;
    }
    // Saved after the device accepted the change, so the profile does not record a refused one.
    // Without a config manager the change still counts as a success.
    if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
        config->saveConfig(QStringLiteral("key"), keyMap);
    else
        qDebug().noquote() << "MSRemapManager: key" << row.layoutID << "set, no profile to save it in";

    const QString alias = payload.value(QStringLiteral("alias")).toString();
    // A choice equal to the row's factory function in type, code and stype is shown as "default",
    // whichever way it was chosen. Type 53 is shown so without a comparison.
    if (type == 53 || (code == row.code && type == row.type && intOf(payload, "stype") == row.stype)) {
        show(button, QStringLiteral("default"), alias);
        return true;
    }
    switch (type) {
    case 0:
        show(button, QStringLiteral("disable"), QString());
        break;
    case 8: {
        const int macroIndex = intOf(payload, "index");
        const MacroKeyName entry = m_macroManager && m_macroManager->macroInfoModel()
                                       ? m_macroManager->macroInfoModel()->get(macroIndex)
                                       : MacroKeyName();
        // The ID is kept on the button, so that onMacroNameChanged and slot_macroInfoListChanged
        // can find it and renew its caption.
        button->setProperty("macroID", QString::number(entry.id));
        show(button, QStringLiteral("macro"), entry.name);
        break;
    }
    case 2:
        // The icon is set before the state that displays it; the empty caption keeps an old name
        // from staying behind.
        button->setProperty("keyFuncIcon", payload.value(QStringLiteral("img")).toString());
        show(button, QStringLiteral("multimedia"), QString());
        break;
    case 15:
        showShortcutAfterChange(button, codeList, modifierList);
        break;
    case 1:
        show(button, QStringLiteral("keyboard"), alias);
        break;
    case 4:
    case 6:
    case 7:
    case 50:
    case 51:
    case 52:
    case 55:
        show(button, QStringLiteral("mouse"), alias);
        break;
    default:
        show(button, QStringLiteral("mouse"), QString());
        break;
    }
    return true;
}

void MSRemapManager::show(QQuickItem* button, const QString& state, const QString& caption)
{
    // The caption is replaced in every state, so that a button that no longer has
    // a function is not counted by its old one (a disabled former left button).
    button->setProperty("keyFuncName", caption);
    button->setProperty("state", state);
}

void MSRemapManager::showShortcutAfterChange(QQuickItem* button, const QVariantList& codes,
                                             const QVariantList& modifiers)
{
    // One key with one modifier may be a known shortcut, which gets its icon and a fixed caption:
    // the entry "Copy" shows "Ctrl+C". Other combinations are captioned from the slots the user
    // filled, for example "Ctrl+Shift+A".
    if (codes.size() == 1 && modifiers.size() == 1 && m_macroManager) {
        const KeyCodeInfo shortcut = m_macroManager->findCharInfo(codes.first().toInt(), 15, modifiers.first().toInt());
        if (found(shortcut)) {
            button->setProperty("keyFuncIcon", shortcut.image);
            show(button, QStringLiteral("multimedia"), shortcutCaption(shortcut.name));
            return;
        }
    }
    QStringList aliases;
    for (const char* slot : {"0", "1", "2"}) {
        const QVariantMap character = m_combinationSlots.value(QLatin1String(slot)).toMap();
        if (!character.isEmpty())
            aliases << character.value(QStringLiteral("alias")).toString();
    }
    show(button, QStringLiteral("keyboard"), aliases.join(QLatin1Char('+')));
}

void MSRemapManager::showShortcutAfterRead(QQuickItem* button, const QVariantList& codes,
                                           const QVariantList& modifiers)
{
    // Zero codes are filler and are left out, so that a list such as one key followed by two zeros
    // still counts as a single key and can match a shortcut.
    QVariantList keys;
    for (const QVariant& code : codes) {
        if (code.toInt() != 0)
            keys.append(code);
    }
    if (keys.size() == 1 && modifiers.size() == 1 && m_macroManager) {
        const KeyCodeInfo shortcut = m_macroManager->findCharInfo(keys.first().toInt(), 15, modifiers.first().toInt());
        if (found(shortcut)) {
            button->setProperty("keyFuncIcon", shortcut.image);
            show(button, QStringLiteral("multimedia"), shortcutCaption(shortcut.name));
            return;
        }
    }
    // Modifiers first, then the keys.
    QString caption;
    // The slots hold what the user is composing and not what the mouse reported, so the caption is
    // built from the codes. A code without an alias in the table is left out. Example: modifiers
    // Ctrl and Shift with key A give "Ctrl+Shift+A+", and the last plus is cut off below.
    for (const QVariantList* list : {&modifiers, &codes}) {
        for (const QVariant& code : *list) {
            const QString alias = findCharInfo(code.toInt(), 1, 0).alias;
            if (!alias.isEmpty())
                caption += alias + QLatin1Char('+');
        }
    }
    caption.chop(1);
    show(button, QStringLiteral("mouse"), caption);
}

// ---- the device's key list

void MSRemapManager::slot_KeyInfoListChanged(QVariantMap map)
{
    // On failure m_keyInfoLoaded stays false after requestKeyInfo, so the buttons cannot be
    // changed until a later read succeeds.
    if (map.value(QStringLiteral("code")).toInt() == 0) {
        prompt(QStringLiteral("error"), QT_TR_NOOP("Failed to get key information"));
        return;
    }
    m_keyInfo.clear();
    for (const QVariant& value : map.value(QStringLiteral("DataList")).toList()) {
        const QVariantMap entry = value.toMap();
        const int row = entry.value(QStringLiteral("ID")).toInt();
        // Stored even when the button does not exist yet; appendToItemList decodes the entry when
        // the button registers.
        m_keyInfo.insert(row, entry);
        QQuickItem* button = buttonAt(row);
        if (!button || row >= keyRowCount())
            continue;
        decodeKeyInfo(button, row, entry);
    }
    // From here on applyKeyFunction accepts changes and appendToItemList decodes late buttons.
    m_keyInfoLoaded = true;
    // The macro list is asked for after the buttons are decoded, because its handler looks for
    // buttons already in the "macro" state. Over a "ble" connection it is not requested.
    if (m_connectType != QLatin1String("ble"))
        emit sig_getMacroInfoList();
}

// Turns one entry of the device's list into the button's state, caption and icon, the reverse of
// the KeyInfo built in applyKeyFunction. The row must lie inside the layout; both callers check
// that.
void MSRemapManager::decodeKeyInfo(QQuickItem* button, int rowIndex, const QVariantMap& entry)
{
    const LayoutKeyInfo row = m_keyModel->keyList().at(rowIndex);
    const int type = entry.value(QStringLiteral("KeyType")).toInt();
    const QVariantMap info = entry.value(QStringLiteral("KeyInfo")).toMap();
    // An empty or missing list gives -1, which is then looked up like a code; without a table
    // entry for it the button shows no caption.
    auto firstOf = [&info](const char* key) {
        const QVariantList list = info.value(QLatin1String(key)).toList();
        return list.isEmpty() ? -1 : list.first().toInt();
    };
    // Factory functions show as "default", others as "mouse"; a function the
    // table does not know shows as "mouse" without a caption.
    auto showFound = [&](const KeyCodeInfo& function) {
        const bool factory = found(function) && function.type == row.type && function.code == row.code;
        show(button, factory ? QStringLiteral("default") : QStringLiteral("mouse"), function.alias);
    };
    // Shows the fallback and returns true for a function the table does not know, so the caller
    // can stop there.
    auto unknown = [&](const KeyCodeInfo& function) {
        if (found(function))
            return false;
        show(button, QStringLiteral("mouse"), QString());
        return true;
    };
    switch (type) {
    case 0:
        show(button, QStringLiteral("disable"), QString());
        break;
    case 1: {
        const KeyCodeInfo function = findCharInfo(firstOf("KeyCodeList"), 1, 0);
        if (!unknown(function))
            show(button, QStringLiteral("keyboard"), function.alias);
        break;
    }
    case 2: {
        const KeyCodeInfo function = findCharInfo(intOf(info, "KeyCode"), 2, 0);
        if (unknown(function))
            break;
        button->setProperty("keyFuncIcon", function.image);
        show(button, QStringLiteral("multimedia"), QString());
        break;
    }
    case 4:
        showFound(findCharInfo(firstOf("MouseKeyList"), 4, 0));
        break;
    case 6:
        showFound(findCharInfo(intOf(info, "VerticalRoller"), 6, 0));
        break;
    case 7:
        showFound(findCharInfo(intOf(info, "HorizontalRoller"), 7, 0));
        break;
    case 8:
        // The caption comes with the macro list.
        button->setProperty("macroID", QString::number(intOf(info, "MacroID")));
        show(button, QStringLiteral("macro"), QString());
        break;
    case 15:
        showShortcutAfterRead(button, info.value(QStringLiteral("KeyCodeList")).toList(),
                              info.value(QStringLiteral("ModifyKeyList")).toList());
        break;
    case 50:
    case 52:
        showFound(findCharInfo(intOf(info, "KeyCode"), type, 0));
        break;
    case 51:
        // No comparison with the factory function here: this type is shown as "mouse" even on the
        // button that has it from the factory.
        show(button, QStringLiteral("mouse"), findCharInfo(intOf(info, "KeyCode"), 51, 0).alias);
        break;
    case 55: {
        // Looked up in the character model and not in the key-code table, because the entries read
        // from the AI assistant's file exist only there.
        const CharItem function = m_charModel->findChar(55, intOf(info, "Type"), intOf(info, "SubType"));
        const bool factory = function.type == row.type && function.code == row.code && function.stype == row.stype;
        show(button, factory ? QStringLiteral("default") : QStringLiteral("mouse"), function.alias);
        break;
    }
    default:
        show(button, QStringLiteral("mouse"), QString());
        break;
    }
}

// ---- macros

QString MSRemapManager::macroName(int id) const
{
    MacroInfoModel* macros = m_macroManager ? m_macroManager->macroInfoModel() : nullptr;
    if (!macros)
        return QString();
    for (int i = 0; i < macros->rowCount(); ++i) {
        const MacroKeyName entry = macros->get(i);
        if (entry.id == id)
            return entry.name;
    }
    return QString();
}

void MSRemapManager::slot_macroInfoListChanged(QVariantMap map)
{
    const QVariantList list = map.value(QStringLiteral("DataList")).toList();
    // The model is filled before the captions, and also when no button uses a macro, since
    // applyKeyFunction takes macro names from it.
    if (m_macroManager)
        m_macroManager->setMacroInfoList(list);
    for (const QPointer<QQuickItem>& button : qAsConst(m_keyButtons)) {
        if (!button || button->property("state").toString() != QLatin1String("macro"))
            continue;
        QString name;
        for (const QVariant& value : list) {
            const QVariantMap entry = value.toMap();
            // IDs are compared as text because the button keeps its macroID as a string. A macro
            // missing from the list leaves the name empty, which clears an old caption.
            if (entry.value(QStringLiteral("ID")).toString() == button->property("macroID").toString())
                name = entry.value(QStringLiteral("Name")).toString();
        }
        button->setProperty("keyFuncName", name);
    }
}

// Several buttons may run the same macro, so the search does not stop at the first match. Buttons
// that have left the "macro" state may still carry an old macroID, which is why the state is
// tested too.
void MSRemapManager::onMacroNameChanged(int id, QString name)
{
    for (const QPointer<QQuickItem>& button : qAsConst(m_keyButtons)) {
        if (button && button->property("state").toString() == QLatin1String("macro")
            && button->property("macroID").toString() == QString::number(id))
            button->setProperty("keyFuncName", name);
    }
}

// Callers pass the source text marked with QT_TR_NOOP; it is translated here, so the prompt
// follows the language in use when it is shown.
void MSRemapManager::prompt(const QString& state, const char* text) const
{
    if (m_prompt)
        m_prompt->showPrompt(state, tr(text), PromptMs);
}

// ---- properties

MacroManager* MSRemapManager::macroManager() const
{
    return m_macroManager.data();
}

KeyModel* MSRemapManager::keyModel() const
{
    return m_keyModel.data();
}

void MSRemapManager::setDraggedRect(QQuickItem* item)
{
    if (m_draggedRect == item)
        return;
    m_draggedRect = item;
    emit draggedRectChanged();
}

void MSRemapManager::setDragActive(bool active)
{
    if (m_dragActive == active)
        return;
    m_dragActive = active;
    emit dragActiveChanged();
}

// Emits even for an unchanged value, as setY does, so handlers run on each call of
// moveDraggedRect; setX1 and setY1 stay quiet when the cursor has not moved.
void MSRemapManager::setX(int value)
{
    m_x = value;
    emit xChanged();
}

void MSRemapManager::setY(int value)
{
    m_y = value;
    emit yChanged();
}

void MSRemapManager::setX1(int value)
{
    if (m_x1 == value)
        return;
    m_x1 = value;
    emit x1Changed();
}

void MSRemapManager::setY1(int value)
{
    if (m_y1 == value)
        return;
    m_y1 = value;
    emit y1Changed();
}

void MSRemapManager::setText(const QString& value)
{
    if (m_text == value)
        return;
    m_text = value;
    emit textChanged();
}

void MSRemapManager::setImg(const QString& value)
{
    if (m_img == value)
        return;
    m_img = value;
    emit imgChanged();
}

void MSRemapManager::setSubmoduleNames(const QStringList& names)
{
    if (m_submoduleNames == names)
        return;
    m_submoduleNames = names;
    emit submoduleNamesChanged();
}

void MSRemapManager::setCommonModuleNames(const QStringList& names)
{
    if (m_commonModuleNames == names)
        return;
    m_commonModuleNames = names;
    emit commonModuleNamesChanged();
}

// The name is the untranslated tab name that onCharControlClicked compares to choose between
// changing a button at once and filling a slot.
void MSRemapManager::setSubmoduleName(const QString& name)
{
    if (m_submoduleName == name)
        return;
    m_submoduleName = name;
    emit submoduleNameChanged();
}

// The key layout was loaded under the name given to the constructor; a new name counts from here
// on for the tabs and the rules that depend on the model.
void MSRemapManager::setDeviceName(const QString& name)
{
    if (m_deviceName == name)
        return;
    m_deviceName = name;
    emit deviceNameChanged();
}

void MSRemapManager::setApplyBtnEnabled(bool enabled)
{
    if (m_applyBtnEnabled == enabled)
        return;
    m_applyBtnEnabled = enabled;
    emit applyBtnEnabledChanged();
}

// Selects the layout row whose button the next click on a control or macro changes; an index
// without a button makes such a click do nothing.
void MSRemapManager::setCurrentIndex(int index)
{
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

// The number becomes the text key of the slot the next click fills, and onApplyBtnClicked reads
// the keys "0", "1" and "2".
void MSRemapManager::setCombCurrentIndex(int index)
{
    if (m_combCurrentIndex == index)
        return;
    m_combCurrentIndex = index;
    emit combCurrentIndexChanged();
}

// A null model is ignored, because decodeKeyInfo and loadAiCharList use m_charModel without a
// check.
void MSRemapManager::setCharModel(CharModel* model)
{
    if (m_charModel == model || !model)
        return;
    m_charModel = model;
    emit charModelChanged();
}
