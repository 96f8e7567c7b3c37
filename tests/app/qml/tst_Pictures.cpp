#include "BaseDevice.h"
#include "DeviceListManager.h"
#include "DeviceInfoManager.h"
#include "DeviceProfile.h"
#include "InteractiveManager.h"
#include "KeyBoardDataHandler.h"
#include "TestMain.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMultiMap>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

// Every picture that the pages, the tray and the managers name must decode from
// the program's resources: a missing file, a misspelt name or a missing image
// plugin (SVG is a plugin of its own) leaves a blank where the picture belongs.
// The pictures are gathered from the sources themselves: every complete resource
// path written in the QML, the scripts and the C++ of the program, every picture
// listed in its resource files, and the combinations of the paths the code puts
// together at run time.

namespace PicturesTest {

const QString SourceRoot = QStringLiteral(KBAY_SOURCE_DIR);

bool isPictureName(const QString& text)
{
    static const QRegularExpression picture(QStringLiteral("\\.(svg|png|ico|jpg|gif)(\\?.*)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return picture.match(text).hasMatch();
}

QString withoutQuery(const QString& path)
{
    const int query = path.indexOf(QLatin1Char('?'));
    return query < 0 ? path : path.left(query);
}

// "qrc:/a/b.svg" and ":/a/b.svg" name the resource ":/a/b.svg".
QString resourcePath(const QString& url)
{
    if (url.startsWith(QLatin1String("qrc:/")))
        return withoutQuery(url.mid(3));
    return withoutQuery(url);
}

QString relativeName(const QString& file)
{
    return QDir(SourceRoot).relativeFilePath(file);
}

QString readText(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The string literals of a C++, QML or JavaScript text, outside comments.
QStringList stringLiterals(const QString& text)
{
    QStringList literals;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('/')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString literal;
            ++i;
            while (i < n && text.at(i) != c && text.at(i) != QLatin1Char('\n')) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                literal += text.at(i);
                ++i;
            }
            ++i;
            literals << literal;
        } else {
            ++i;
        }
    }
    return literals;
}

QStringList sourceFiles(const QString& folder, const QStringList& patterns)
{
    QStringList files;
    QDirIterator it(QDir(SourceRoot).filePath(folder), patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

struct ResourceEntry
{
    QString resource; // ":/Pairing/PairInfo.qml"
    QString source;   // absolute path of the file it is built from
    QString qrcFile;
};

QVector<ResourceEntry> resourceEntries()
{
    QVector<ResourceEntry> entries;
    for (const QString& qrc : sourceFiles(QStringLiteral("app"), {QStringLiteral("*.qrc")})) {
        QFile file(qrc);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        QString prefix;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("qresource")) {
                prefix = xml.attributes().value(QLatin1String("prefix")).toString();
            } else if (xml.name() == QLatin1String("file")) {
                const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
                const QString name = xml.readElementText();
                const QString inResources = QDir::cleanPath(QLatin1Char('/') + prefix + QLatin1Char('/')
                                                            + (alias.isEmpty() ? name : alias));
                entries.append({QLatin1Char(':') + inResources,
                                QDir::cleanPath(QFileInfo(qrc).dir().filePath(name)), relativeName(qrc)});
            }
        }
    }
    return entries;
}

// Picture names that the code completes at run time, by the file that writes
// them: each is covered by one of the enumerations below. A new one must be
// added here together with the combinations it can produce.
struct BuiltPath
{
    const char* file;
    const char* fragment;
};
const BuiltPath BuiltPaths[] = {
    // device pictures: "<picture>.png" and "<picture>_<colour>.png"
    {"app/qml/DeviceList.qml", ".png?t="},
    {"app/qml/FirmwareUpdate/FirmwareTexts.js", ".png"},
    {"app/devices/DeviceListManager.cpp", ".png"},
    {"app/devices/DeviceProfile.cpp", ".png"},
    // the device page's module bar
    {"app/qml/DeviceManager.qml", "_pressed_day.svg"},
    {"app/qml/DeviceManager.qml", "_pressed_dark.svg"},
    {"app/qml/DeviceManager.qml", "_normal.svg"},
    // the overview's key-function pictures
    {"app/qml/Overview/OverviewSection.qml", "_day.svg"},
    {"app/qml/Overview/OverviewSection.qml", "_dark.svg"},
    // the thumbnails' type icons and the connection icons
    {"app/qml/DeviceList/DeviceListLogic.js", "day.png"},
    {"app/qml/DeviceList/DeviceListLogic.js", "dark.png"},
    {"app/qml/DeviceList/DeviceListLogic.js", "_day.svg"},
    {"app/qml/DeviceList/DeviceListLogic.js", "_dark.svg"},
    // the mouse performance page's polling-rate bars
    {"app/qml/MousePerformance/PerformancePictures.js", ".png"},
    {"app/qml/MousePerformance/PerformancePictures.js", ".svg"},
    // the mouse's DPI page: the mouse's picture and buttons, the slider handles
    // and the number fields' buttons
    {"app/qml/Mouse/MsDpiPage.qml", ".png"},
    {"app/qml/Mouse/MsDpiPage.qml", ".svg"},
    {"app/qml/Mouse/DPI/Controls/DPIXYSlider.qml", "_clicked.svg"},
    {"app/qml/Mouse/DPI/Controls/DPIXYSlider.qml", "_hovered.svg"},
    {"app/qml/Mouse/DPI/Controls/DPIXYSlider.qml", "_normal.svg"},
    {"app/qml/Mouse/DPI/Controls/ButtonAndTextField.qml", "_pressed.svg"},
    {"app/qml/Mouse/DPI/Controls/ButtonAndTextField.qml", "_hovered.svg"},
    {"app/qml/Mouse/DPI/Controls/ButtonAndTextField.qml", "_normal.svg"},
    // the mouse picture of the parameter page's "Telink83" layout
    {"app/qml/Mouse/Parameter/MsParameterPage.qml", ".png"},
    // the mouse's remap page: the mouse's picture and buttons, and the key-function
    // pictures of the table (the overview's) on the buttons, controls and drag image
    {"app/qml/Mouse/Remap/MsRemapPage.qml", ".png"},
    {"app/qml/Mouse/Remap/MsRemapPage.qml", ".svg"},
    {"app/qml/Mouse/Remap/MsRemapPage.qml", "_day.svg"},
    {"app/qml/Mouse/Remap/KeysPanel.qml", "_day.svg"},
    {"app/qml/Mouse/Remap/KeysPanel.qml", "_dark.svg"},
    {"app/qml/Controls/MsCharControl.qml", "_day.svg"},
    {"app/qml/Controls/MsCharControl.qml", "_dark.svg"},
    // the keyboard picture's photograph and the remap page's key, character,
    // profile and knob pictures
    {"app/qml/KeyBoard/Pane/KBTopPane.qml", ".png"},
    {"app/qml/Controls/KeyboardKeyControl.qml", "_day.svg"},
    {"app/qml/Controls/KbCharControl.qml", "_day.svg"},
    {"app/qml/Controls/KbCharControl.qml", "_dark.svg"},
    {"app/qml/KeyBoard/KBRemapPage.qml", "_day.svg"},
    {"app/qml/KeyBoard/Remap/ProfileSettingPanel.qml", "_day.svg"},
    {"app/qml/KeyBoard/Remap/KnobBox.qml", "_clicked.svg"},
    {"app/qml/KeyBoard/Remap/KnobBox.qml", "_normal.svg"},
    // the station lighting page's station pictures and the screen page's wallpapers
    {"app/qml/Station/STLightingPage.qml", "_0_rainbow.png"},
    {"app/qml/Station/STLightingPage.qml", "_0.png"},
    {"app/qml/Station/STLightingPage.qml", "_1.png"},
    {"app/qml/Station/Controls/SrParameterPanel.qml", ".png"},
    // the screen's picture library on disk (not resources) and the wallpaper of the home page
    {"app/station/SRDisplayManager.cpp", "*.jpg"},
    {"app/station/SRDisplayManager.cpp", "*.png"},
    {"app/station/SRDisplayManager.cpp", "*.gif"},
    {"app/station/SRDisplayManager.cpp", "Logo.png"},
    {"app/station/SRDisplayManager.cpp", "/default/screenPicture/Logo.png"},
    {"app/station/SRDisplayManager.cpp", "/temp_XXXXXX.jpg"},
    {"app/station/SRDisplayManager.cpp", "/compressed_XXXXXX.jpg"},
    {"app/station/SRDisplayManager.cpp", ".png"},
};

bool isBuiltPath(const QString& file, const QString& literal)
{
    for (const BuiltPath& built : BuiltPaths) {
        if (file == QLatin1String(built.file) && literal == QLatin1String(built.fragment))
            return true;
    }
    return false;
}

// What a station whose configuration says it has a screen answers: its menu
// shows every station module.
QVariantMap screenStationAnswer()
{
    return {{QStringLiteral("code"), QStringLiteral("1")},
            {QStringLiteral("DataMap"), QVariantMap{{QStringLiteral("isScreen"), true}}}};
}

// A number of a scenario file: a JSON number or a "0x.." text.
int scenarioNumber(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toInt();
    bool ok = false;
    const int number = value.toString().toInt(&ok, 0);
    return ok ? number : -1;
}

// The product ids a scenario's device description names: its own ("pid") and
// those it reports of other devices ("mousePid" of a receiver ...), at any depth.
void productIds(const QJsonValue& value, QSet<int>* ids)
{
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            productIds(element, ids);
        return;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key().compare(QLatin1String("pid"), Qt::CaseInsensitive) == 0 || it.key().endsWith(QLatin1String("Pid"))) {
            const int id = scenarioNumber(it.value());
            if (id > 0)
                ids->insert(id);
        } else if (it.value().isObject() || it.value().isArray()) {
            productIds(it.value(), ids);
        }
    }
}

// The colour variants of a profile, 1 always among them.
QList<int> colours(const QJsonObject& profile)
{
    QSet<int> keys{1};
    for (const QJsonValue& variant : profile.value(QStringLiteral("ProductColorType")).toArray())
        keys.insert(variant.toObject().value(QStringLiteral("key")).toInt());
    QList<int> sorted = keys.values();
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString undecodable(const QStringList& paths)
{
    QStringList missing;
    for (const QString& path : paths) {
        QImageReader reader(path);
        if (reader.read().isNull())
            missing << path + QStringLiteral(" (") + reader.errorString() + QLatin1Char(')');
    }
    return missing.join(QStringLiteral(", "));
}

} // namespace PicturesTest

class tst_Pictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodes_data();
    void decodes();
    void everyBuiltPathIsEnumerated();
    void scenarioModelsAreDrawn_data();
    void scenarioModelsAreDrawn();

private:
    // resource path -> where it is named
    void add(const QString& path, const QString& origin);
    void collectWrittenPaths();
    void collectResourceFiles();
    void collectDevicePictures();
    void collectModuleBar();
    void collectKeyFunctionPictures();
    void collectThumbnailIcons();
    void collectPerformanceBars();
    void collectDpiPagePictures();
    void collectParameterPictures();
    void collectKeyboardPictures();

    QMap<QString, QString> m_pictures;
    QStringList m_unresolved;
    QSet<QString> m_builtPathsSeen;
    QVector<PicturesTest::ResourceEntry> m_resources;
};

void tst_Pictures::initTestCase()
{
    QVERIFY2(QImageReader::supportedImageFormats().contains("svg"),
             "Qt's SVG image plugin is missing (Debian package libqt5svg5): every SVG picture stays blank");
    m_resources = PicturesTest::resourceEntries();
    QVERIFY(!m_resources.isEmpty());
    collectWrittenPaths();
    collectResourceFiles();
    collectDevicePictures();
    collectModuleBar();
    collectKeyFunctionPictures();
    collectThumbnailIcons();
    collectPerformanceBars();
    collectDpiPagePictures();
    collectParameterPictures();
    collectKeyboardPictures();
}

// The keyboard pages: the photograph of every keyboard profile in both themes,
// the profile buttons enabled and disabled, the knob actions in both states.
void tst_Pictures::collectKeyboardPictures()
{
    for (const QString& file : QDir(DeviceProfile::profileFolder()).entryList({QStringLiteral("*.json")})) {
        QJsonObject profile;
        QVERIFY2(DeviceProfile::load(QFileInfo(file).completeBaseName(), &profile), qPrintable(file));
        const QString src = profile.value(QStringLiteral("image")).toObject().value(QStringLiteral("src")).toString();
        if (src.isEmpty() || !profile.value(QStringLiteral("layout")).toArray().first().isArray())
            continue;
        for (const char* flag : {"_0.png", "_1.png"})
            add(QStringLiteral(":/Image/BackImage/") + src + QLatin1String(flag), QStringLiteral("keyboard picture"));
    }
    for (int n = 1; n <= 4; ++n) {
        for (const char* state : {"", "_disabled"})
            add(QStringLiteral(":/Image/Function/Remap/Characters/profile%1%2_day.svg").arg(n).arg(QLatin1String(state)),
                QStringLiteral("profile button"));
    }
    for (const char* action : {"leftRoller", "rightRoller", "clicked", "forwordRoller", "backRoller"}) {
        for (const char* state : {"_normal.svg", "_clicked.svg"})
            add(QStringLiteral(":/Image/Function/Remap/") + QLatin1String(action) + QLatin1String(state),
                QStringLiteral("knob action"));
    }
}

void tst_Pictures::add(const QString& path, const QString& origin)
{
    if (!m_pictures.contains(path))
        m_pictures.insert(path, origin);
}

// Complete paths written in the sources; a path relative to a QML file is
// resolved against that file's place in the resources. A theme names the
// pictures of every page, also of pages this program does not have yet: a theme
// picture counts once some page reads its property.
void tst_Pictures::collectWrittenPaths()
{
    QHash<QString, QString> resourceOfSource;
    for (const PicturesTest::ResourceEntry& entry : qAsConst(m_resources))
        resourceOfSource.insert(entry.source, entry.resource);

    const QStringList scripts
        = PicturesTest::sourceFiles(QStringLiteral("app/qml"), {QStringLiteral("*.qml"), QStringLiteral("*.js")});
    QString pages;
    for (const QString& file : scripts) {
        if (!file.contains(QLatin1String("/Theme/")))
            pages += PicturesTest::readText(file);
    }
    static const QRegularExpression themeProperty(
        QStringLiteral("property\\s+\\w+\\s+(\\w+)\\s*:\\s*\"([^\"]*)\""));

    QStringList files = scripts;
    files << PicturesTest::sourceFiles(QStringLiteral("app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")});
    for (const QString& file : qAsConst(files)) {
        const QString text = PicturesTest::readText(file);
        const QString name = PicturesTest::relativeName(file);
        QSet<QString> themePictures;
        if (name.startsWith(QLatin1String("app/qml/Theme/"))) {
            auto it = themeProperty.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                const QRegularExpression read(QStringLiteral("\\.%1\\b").arg(match.captured(1)));
                if (PicturesTest::isPictureName(match.captured(2)) && !read.match(pages).hasMatch())
                    themePictures.insert(match.captured(2));
            }
        }
        for (const QString& literal : PicturesTest::stringLiterals(text)) {
            if (!PicturesTest::isPictureName(literal) || themePictures.contains(literal))
                continue;
            if (literal.startsWith(QLatin1String("qrc:/")) || literal.startsWith(QLatin1String(":/"))) {
                add(PicturesTest::resourcePath(literal), name);
            } else if (PicturesTest::isBuiltPath(name, literal)) {
                m_builtPathsSeen.insert(name + QLatin1Char(' ') + literal);
            } else if (resourceOfSource.contains(file)) {
                const QUrl base(QStringLiteral("qrc") + resourceOfSource.value(file));
                add(PicturesTest::resourcePath(base.resolved(QUrl(literal)).toString()), name);
            } else {
                m_unresolved << name + QStringLiteral(": \"") + literal + QLatin1Char('"');
            }
        }
    }
}

void tst_Pictures::collectResourceFiles()
{
    for (const PicturesTest::ResourceEntry& entry : qAsConst(m_resources)) {
        if (PicturesTest::isPictureName(entry.resource))
            add(entry.resource, entry.qrcFile);
    }
}

// The device list, the overview and the firmware popups show
// "<picture>.png" and "<picture>_<colour>.png" of every built-in profile: colour 1
// until the user picks a colour variant of the profile.
void tst_Pictures::collectDevicePictures()
{
    const QStringList profiles = QDir(DeviceProfile::profileFolder()).entryList({QStringLiteral("*.json")});
    QVERIFY(!profiles.isEmpty());
    for (const QString& file : profiles) {
        const QString model = QFileInfo(file).completeBaseName();
        QJsonObject profile;
        QVERIFY2(DeviceProfile::load(model, &profile), qPrintable(file));
        const QString picture = DeviceProfile::imageName(model);
        const QString origin = QStringLiteral("device profile ") + file;
        add(QStringLiteral(":/Image/Device/%1.png").arg(picture), origin);
        QSet<int> colours{1};
        for (const QJsonValue& variant : profile.value(QStringLiteral("ProductColorType")).toArray())
            colours.insert(variant.toObject().value(QStringLiteral("key")).toInt());
        for (int colour : qAsConst(colours))
            add(QStringLiteral(":/Image/Device/%1_%2.png").arg(picture).arg(colour), origin);
    }
}

// The module bar of the device page: one picture per module and state.
void tst_Pictures::collectModuleBar()
{
    const QVariantMap screenStation = PicturesTest::screenStationAnswer();
    QSet<QString> images;
    const QStringList names{QStringLiteral("KX9PRO"), QStringLiteral("Y700diy-98"), QStringLiteral("TZ6"),
                            QStringLiteral("TZ4"), QStringLiteral("U6 PLUS"), QStringLiteral("LW760"),
                            QStringLiteral("LW760AI"), QStringLiteral("NQR6"), QStringLiteral("H83")};
    for (int type : {0, 1, 3, 4, 5, 6}) {
        for (const QString& name : names) {
            for (int chip = 0; chip <= 20; ++chip) {
                for (const char* link : {"wired", "wireless", "ble"}) {
                    for (const QVariantMap& config : {QVariantMap(), screenStation}) {
                        const QVariantList menu =
                            InteractiveManager::getMenuList(type, name, chip, QLatin1String(link), config, 1);
                        for (const QVariant& module : menu)
                            images.insert(module.toMap().value(QStringLiteral("img")).toString());
                    }
                }
            }
        }
    }
    QVERIFY(images.size() > 10);
    for (const QString& image : qAsConst(images)) {
        for (const char* state : {"_pressed_day.svg", "_pressed_dark.svg", "_normal.svg"})
            add(QStringLiteral(":/Image/Function/") + image + QLatin1String(state), QStringLiteral("module bar"));
    }
}

// The overview's key-mapping rows show the picture of a key function from the
// key-code table and the pictures of the profile-switching functions.
void tst_Pictures::collectKeyFunctionPictures()
{
    QSet<QString> images{QStringLiteral("nextProfile"), QStringLiteral("previousProfile"), QStringLiteral("profile1"),
                         QStringLiteral("profile2"), QStringLiteral("profile3"), QStringLiteral("profile4")};
    const auto table = KeyBoardDataHandler::loadKeyCodeTable({{QStringLiteral("country"), QStringLiteral("standard")}});
    QVERIFY(!table.isEmpty());
    for (const KeyCodeInfo& function : table) {
        if (!function.image.isEmpty())
            images.insert(function.image);
    }
    for (const QString& image : qAsConst(images)) {
        for (const char* theme : {"_day.svg", "_dark.svg"})
            add(QStringLiteral(":/Image/Function/Remap/Characters/") + image + QLatin1String(theme),
                QStringLiteral("overview key mapping"));
    }
}

// The thumbnails: the type icon of every listed device type and connection in
// each state and theme, and the connection icons.
void tst_Pictures::collectThumbnailIcons()
{
    for (int type : {0, 1, 3, 4, 5, 6}) {
        for (const char* link : {"wired", "wireless", "ble"}) {
            const QString prefix = DeviceListManager::typeIconPrefix(type, QLatin1String(link));
            for (const char* state : {"0_", "1_", "2_"}) {
                for (const char* theme : {"day.png", "dark.png"})
                    add(QStringLiteral(":/Image/Icon/") + prefix + QLatin1String(state) + QLatin1String(theme),
                        QStringLiteral("thumbnail type icon"));
            }
        }
        for (const char* link : {"wired", "wireless", "ble"}) {
            for (const char* theme : {"_day.svg", "_dark.svg"})
                add(QStringLiteral(":/Image/Icon/image_") + QLatin1String(link) + QLatin1String(theme),
                    QStringLiteral("thumbnail connection icon"));
        }
    }
}

// The polling-rate bars of the performance pages: every rate of each panel in
// every mode, chosen and not, as the page's own script names them.
void tst_Pictures::collectPerformanceBars()
{
    const QString file
        = QDir(PicturesTest::SourceRoot).filePath(QStringLiteral("app/qml/MousePerformance/PerformancePictures.js"));
    QString script = PicturesTest::readText(file);
    QVERIFY(!script.isEmpty());
    script.remove(QStringLiteral(".pragma library"));
    QJSEngine engine;
    const QJSValue loaded = engine.evaluate(script, file);
    QVERIFY2(!loaded.isError(), qPrintable(loaded.toString()));
    const QJSValue global = engine.globalObject();
    const QList<int> gameRates{125, 250, 500, 1000, 2000, 4000, 8000};
    const QList<int> cafeRates{125, 250, 500, 1000};
    const QList<int> cafe54Rates{1000, 2000, 4000, 8000};
    const auto addBar = [this](const QJSValue& name) {
        QVERIFY2(!name.isError(), qPrintable(name.toString()));
        add(PicturesTest::resourcePath(name.toString()), QStringLiteral("performance page bar"));
    };
    for (int mode = -1; mode <= 6; ++mode) {
        for (bool chosen : {false, true}) {
            for (int rate : gameRates)
                addBar(global.property(QStringLiteral("gameBar")).call({rate, mode, chosen}));
            for (int rate : cafe54Rates)
                addBar(global.property(QStringLiteral("cybercafe54Bar")).call({rate, mode, chosen}));
        }
        for (int rate : cafeRates)
            addBar(global.property(QStringLiteral("cybercafeBar")).call({rate, mode}));
    }
}

// The DPI page: the picture of every mouse profile (one key layout of buttons) in
// each colour, the picture of each button's factory function, the handles of the
// double slider and the number fields' buttons in each state.
void tst_Pictures::collectDpiPagePictures()
{
    const auto table = KeyBoardDataHandler::loadKeyCodeTable({{QStringLiteral("country"), QStringLiteral("standard")}});
    int mice = 0;
    for (const QString& file : QDir(DeviceProfile::profileFolder()).entryList({QStringLiteral("*.json")})) {
        const QString model = QFileInfo(file).completeBaseName();
        QJsonObject profile;
        QVERIFY2(DeviceProfile::load(model, &profile), qPrintable(file));
        QStringList functions;
        for (const QJsonValue& element : profile.value(QStringLiteral("layout")).toArray()) {
            const QJsonObject key = element.toObject();
            if (element.isObject() && key.contains(QStringLiteral("keywords")))
                functions << table.value(key.value(QStringLiteral("keywords")).toString()).name;
        }
        if (functions.isEmpty())
            continue;
        ++mice;
        const QString folder = QStringLiteral(":/Image/Keys/") + DeviceProfile::imageName(model);
        const QString origin = QStringLiteral("DPI page of ") + file;
        QSet<int> colours{1};
        for (const QJsonValue& variant : profile.value(QStringLiteral("ProductColorType")).toArray())
            colours.insert(variant.toObject().value(QStringLiteral("key")).toInt());
        for (int colour : qAsConst(colours))
            add(folder + QStringLiteral("/background_%1.png").arg(colour), origin);
        for (const QString& function : qAsConst(functions))
            add(folder + QLatin1Char('/') + function + QStringLiteral(".svg"), origin);
    }
    QVERIFY(mice > 0);
    for (const char* axis : {"x", "y"}) {
        for (const char* state : {"_normal.svg", "_hovered.svg", "_clicked.svg"})
            add(QStringLiteral(":/Image/Function/DPI/handler_") + QLatin1String(axis) + QLatin1String(state),
                QStringLiteral("DPI slider handles"));
    }
    for (const char* button : {"addBtn", "reduceBtn", "addBtn_sec", "reduceBtn_sec"}) {
        for (const char* state : {"_normal.svg", "_hovered.svg", "_pressed.svg"})
            add(QStringLiteral(":/Image/Function/DPI/") + QLatin1String(button) + QLatin1String(state),
                QStringLiteral("DPI number fields"));
    }
}

// The parameter page of a Telink 83 mouse (chip type 13) shows
// "Keys/<picture>/background_<colour>.png" of the model, for each model the
// program has a profile of.
void tst_Pictures::collectParameterPictures()
{
    const DeviceInfoManager::Table models = DeviceInfoManager::getDeviceInfoTable(0);
    for (const QString& file : QDir(DeviceProfile::profileFolder()).entryList({QStringLiteral("*.json")})) {
        QJsonObject profile;
        QVERIFY2(DeviceProfile::load(QFileInfo(file).completeBaseName(), &profile), qPrintable(file));
        const QString model = profile.value(QStringLiteral("deviceName")).toString();
        const DeviceModelRecord record = models.value(model);
        if (record.deviceType != 1 || (record.chipType != 13 && record.wirelessChipType != 13))
            continue;
        QSet<int> colours{1};
        for (const QJsonValue& variant : profile.value(QStringLiteral("ProductColorType")).toArray())
            colours.insert(variant.toObject().value(QStringLiteral("key")).toInt());
        for (int colour : qAsConst(colours))
            add(QStringLiteral(":/Image/Keys/%1/background_%2.png").arg(DeviceProfile::imageName(model)).arg(colour),
                QStringLiteral("parameter page of ") + model);
    }
}

void tst_Pictures::decodes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("origin");
    for (auto it = m_pictures.constBegin(); it != m_pictures.constEnd(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

void tst_Pictures::decodes()
{
    QFETCH(QString, path);
    QFETCH(QString, origin);
    QImageReader reader(path);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(QStringLiteral("%1, named in %2: %3").arg(path, origin, reader.errorString())));
    QVERIFY2(!image.size().isEmpty(), qPrintable(path));
}

// Fault caught: a picture path that the code completes at run time and that no
// enumeration of this test covers, or a relative path that no resource file
// places, so that nobody checks the pictures it names.
void tst_Pictures::everyBuiltPathIsEnumerated()
{
    QVERIFY2(m_unresolved.isEmpty(), qPrintable(QStringLiteral("picture names built at run time or outside the "
                                                               "resources: ") + m_unresolved.join(QStringLiteral(", "))));
    for (const PicturesTest::BuiltPath& built : PicturesTest::BuiltPaths) {
        const QString key = QLatin1String(built.file) + QLatin1Char(' ') + QLatin1String(built.fragment);
        QVERIFY2(m_builtPathsSeen.contains(key), qPrintable(QStringLiteral("no longer in the code: ") + key));
    }
}

// Every model that a device of a simulator scenario enumerates as (its product
// id on the cable, through its receiver or over Bluetooth LE, or a product id it
// reports of a paired device) and that the device pages draw: keyboards, mice
// and headsets; the stations draw themselves on pages of their own.
void tst_Pictures::scenarioModelsAreDrawn_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("deviceType");
    QMultiMap<int, QString> modelsOfId;
    const DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(0);
    QHash<QString, int> typeOf;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        // The device layer shows a revision's row ("KX9PRO HSDM_B") under the model's name.
        const QString model = it.key().section(QLatin1Char('_'), 0, 0);
        typeOf.insert(model, it.value().deviceType);
        for (int id : {int(it.value().productId), int(it.value().wirelessProductId), int(it.value().bleProductId)}) {
            if (id != 0 && !modelsOfId.contains(id, model))
                modelsOfId.insert(id, model);
        }
    }
    const QStringList scenarios = PicturesTest::sourceFiles(QStringLiteral("sim/scenarios"), {QStringLiteral("*.json")});
    QVERIFY(!scenarios.isEmpty());
    QSet<QString> rows;
    for (const QString& file : scenarios) {
        const QJsonDocument document = QJsonDocument::fromJson(PicturesTest::readText(file).toUtf8());
        QVERIFY2(document.isArray(), qPrintable(file));
        QSet<int> found;
        PicturesTest::productIds(document.array(), &found);
        QList<int> ids = found.values();
        std::sort(ids.begin(), ids.end());
        for (int id : qAsConst(ids)) {
            for (const QString& model : modelsOfId.values(id)) {
                const int type = typeOf.value(model);
                if (type != 0 && type != 1 && type != 3)
                    continue;
                const QString row = QFileInfo(file).fileName() + QStringLiteral(": ") + model;
                if (!rows.contains(row)) {
                    rows.insert(row);
                    QTest::newRow(qPrintable(row)) << model << type;
                }
            }
        }
    }
    QVERIFY(!rows.isEmpty());
}

// Faults caught: a model that a scenario shows without its device profile (no
// key list on the remap page, no layout on the parameter page, blank pictures),
// or with a profile whose pictures are missing from the resources: the device
// list's picture in every colour, a mouse's page picture in every colour and
// the highlight of each of its buttons, a keyboard's picture in both themes.
void tst_Pictures::scenarioModelsAreDrawn()
{
    QFETCH(QString, model);
    QFETCH(int, deviceType);
    QJsonObject profile;
    QString parseError;
    QVERIFY2(DeviceProfile::load(model, &profile, &parseError),
             qPrintable(QStringLiteral("no device profile %1 %2").arg(DeviceProfile::resourcePath(model), parseError)));
    const QString picture = profile.value(QStringLiteral("image")).toObject().value(QStringLiteral("src")).toString();
    QVERIFY2(!picture.isEmpty(), "the profile names no picture");
    QStringList pictures{QStringLiteral(":/Image/Device/%1.png").arg(picture)};
    const QList<int> colours = PicturesTest::colours(profile);
    for (int colour : colours)
        pictures << QStringLiteral(":/Image/Device/%1_%2.png").arg(picture).arg(colour);

    const QJsonArray layout = profile.value(QStringLiteral("layout")).toArray();
    if (deviceType == 1) {
        QVERIFY2(!layout.isEmpty(), "a mouse profile without buttons: the remap page lists no keys");
        const auto table = KeyBoardDataHandler::loadKeyCodeTable({{QStringLiteral("country"), QStringLiteral("standard")}});
        for (const QJsonValue& element : layout) {
            const QString keyword = element.toObject().value(QStringLiteral("keywords")).toString();
            QVERIFY2(element.isObject() && table.contains(keyword),
                     qPrintable(QStringLiteral("button without a function of the key-code table: ") + keyword));
            pictures << QStringLiteral(":/Image/Keys/%1/%2.svg").arg(picture, table.value(keyword).name);
        }
        for (int colour : colours)
            pictures << QStringLiteral(":/Image/Keys/%1/background_%2.png").arg(picture).arg(colour);
    } else if (deviceType == 0) {
        QVERIFY2(!layout.isEmpty() && layout.first().isArray(), "a keyboard profile without key rows");
        for (const char* theme : {"_0.png", "_1.png"})
            pictures << QStringLiteral(":/Image/BackImage/") + picture + QLatin1String(theme);
    }
    const QString missing = PicturesTest::undecodable(pictures);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("pictures that do not decode: ") + missing));
}

KBAY_TEST_MAIN(tst_Pictures)
#include "tst_Pictures.moc"
