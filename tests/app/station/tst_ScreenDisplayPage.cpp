// The screen display page's manager on a simulated NQR8 PLUS with its screen
// controller in the running program: the read chain, uploads into a free slot
// and in place of a picture with the picture reaching the controller, the name
// rules, rename and delete, the library's size limit, imports into the library
// and their cells on the page, the play order payload with its rollbacks and
// the display times by slot.
#include "ConfigEngine.h"
#include "FakeFileDialogs.h"
#include "CustomDisplayTextModel.h"
#include "PicModel.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "ScreenPictureModel.h"
#include "SimPictureFiles.h"
#include "StationPagesRig.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImageReader>
#include <QPointer>
#include <QTemporaryDir>

namespace {

constexpr quint8 SetPlayOrderCode = 0x09;

QList<int> slotsOf(PicModel* model)
{
    QList<int> ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->get(row).value("id").toInt();
    return ids;
}

QList<int> orderOf(const QVariantList& list)
{
    QList<int> ids;
    for (const QVariant& entry : list)
        ids << entry.toMap().value("imgID").toInt();
    return ids;
}

// Runs the page's read chain (home background, names, play order, display
// times, one after the other) and waits until it is over: the page has taken
// the display times of a chain that ran after this call, and the reads that
// followed have been answered and handled. The pages' own chains, which
// entering the station starts, are over first: the worker gives only the
// latest kind of request its answer, so chains that overlap cut each other.
bool readChainDone(StationPagesRig& st)
{
    SRDisplayManager* display = st.display();
    return st.readsSettled()
        && st.readDone(display, &ReadDataHandler::emitGetScreenTimeList, [display] { display->loadInfo(25); });
}

// Uploads a picture to slot 7 by the station itself, past the page, and waits
// until the controller has it whole. The station's upload worker takes one
// picture at a time, so this upload reaches the controller after any other the
// page might have started.
bool uploadedPast(StationPagesRig& st, const QString& folder)
{
    const QString path = QDir(folder).filePath("past.png");
    if (!SimPictureFiles::writePng(path, 240, 135, Qt::green))
        return false;
    QSignalSpy completed(st.device, &BaseDevice::updatePictureCompleted);
    return st.device->sendPictureInfo(path, 7)
        && QTest::qWaitFor([&completed] { return completed.count() == 1; }, ProgramRig::WaitMs);
}

} // namespace

class tst_ScreenDisplayPage : public QObject
{
    Q_OBJECT

private slots:
    void readChainFillsTheLists();
    void uploadGoesToTheFreeSlot();
    void uploadRefusals_data();
    void uploadRefusals();
    void replaceTakesTheCurrentPicturesPlace();
    void renameAndDelete();
    void popupsWriteInThePagesFamily();
    void largeLibraryPicturesAreReduced();
    void importedPictureIsReadOffTheWindow();
    void importsWithinOneSecondKeepEveryPicture();
    void importedPicturesCellsShowThumbnails();
    void carouselCardsDecodeAtTheirSize();
    void playOrderPayloadAndRollbacks();
    void timesFollowTheirSlotAfterADeletion();

private:
    // Plugs the station with this screen and runs the read chain.
    bool loaded(StationPagesRig& st, const SimStation::Screen& screen);
    QString libraryFile(StationPagesRig& st, const QString& name, int width = 320);
    // Plugs a station with one picture and shows the screen page's "Picture" tab.
    QQuickItem* pictureTab(StationPagesRig& st);
    // The picture of the library's cell that shows this library entry; null when no cell shows it.
    static QQuickItem* cellPicture(QQuickItem* item, const QString& picturePath);
};

bool tst_ScreenDisplayPage::loaded(StationPagesRig& st, const SimStation::Screen& screen)
{
    st.station->setScreen(screen);
    if (!st.plug(true) || !st.display())
        return false;
    return readChainDone(st);
}

QQuickItem* tst_ScreenDisplayPage::pictureTab(StationPagesRig& st)
{
    if (!loaded(st, screenWith({{0, "Data"}}, {0}, 1)))
        return nullptr;
    QQuickItem* page = shownModule(st, 25, "SRDisplayPage");
    if (!page)
        return nullptr;
    page->setProperty("tabIndex", 1);
    return shownPage(st, "SrPicturePanel");
}

QQuickItem* tst_ScreenDisplayPage::cellPicture(QQuickItem* item, const QString& picturePath)
{
    if (item->inherits("QQuickImage") && item->property("source").toUrl() == QUrl(picturePath))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = cellPicture(child, picturePath))
            return found;
    }
    return nullptr;
}

QString tst_ScreenDisplayPage::libraryFile(StationPagesRig& st, const QString& name, int width)
{
    QDir().mkpath(st.display()->pictureFolder());
    const QString path = st.display()->pictureFolder() + name;
    SimPictureFiles::writePng(path, width, width / 2, Qt::blue);
    return path;
}

// Faults caught: lists not in slot order, the home page without its wallpaper,
// the shown marks or times not taken from the station.
void tst_ScreenDisplayPage::readChainFillsTheLists()
{
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(loaded(st, screenWith({{0, "Data"}, {1, "alpha"}, {2, "beta"}, {4, "delta"}}, {0, 4, 1, 2, 3, 5, 6, 7}, 2)));
    SRDisplayManager* display = st.display();
    QCOMPARE(display->wallpapers().size(), 3);
    QCOMPARE(slotsOf(display->picModel()), QList<int>({0, 1, 2, 4}));
    QCOMPARE(display->picModel()->get(0).value("picPath").toString(),
             QStringLiteral("qrc:/Image/Function/screenDevice/blackParamager_common.png"));
    QCOMPARE(orderOf(display->playOrderList()), QList<int>({0, 4}));
    CustomDisplayTextModel* rows = display->customDisplayTextModel();
    QCOMPARE(rows->get(3).value("isShow").toBool(), true);
    QCOMPARE(rows->get(1).value("isShow").toBool(), false);
    QCOMPARE(rows->get(3).value("time").toInt(), 14);
    // The default picture is in the library.
    QVERIFY(QFileInfo::exists(display->pictureFolder() + "Logo.png"));
}

// Faults caught: the upload sent to a used slot, the library marked before the
// station took the name.
void tst_ScreenDisplayPage::uploadGoesToTheFreeSlot()
{
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(loaded(st, screenWith({{0, "Data"}, {1, "alpha"}, {2, "beta"}, {4, "delta"}}, {0, 1, 2, 4}, 4)));
    SRDisplayManager* display = st.display();
    libraryFile(st, "20260101_101010.png");
    QVERIFY(readChainDone(st));
    const int libraryId = display->devicePictureModel()->pictureIdByName("20260101_101010");
    QVERIFY(libraryId > 0);
    display->setAddMode(true);
    QSignalSpy done(display, &SRDisplayManager::uploadSuccess);
    display->uploadPictureFromFolder(libraryId, "gamma");
    QVERIFY(display->uploading());
    QVERIFY(!display->devicePictureModel()->get(display->devicePictureModel()->rowCount() - 1).value("isUploaded").toBool()
            || display->devicePictureModel()->pictureIdByName("gamma") != libraryId);
    QVERIFY(done.wait(ProgramRig::WaitMs));
    QCOMPARE(st.screenController->pictures().size(), 1);
    QCOMPARE(st.station->screen().names[3].left(5), QByteArray("gamma"));
    QCOMPARE(slotsOf(display->picModel()), QList<int>({0, 1, 2, 4, 3}));
    QVERIFY(!display->addMode());
    QVERIFY(QFileInfo::exists(display->pictureFolder() + "gamma.png"));
    QVERIFY(display->devicePictureModel()->get(display->devicePictureModel()->rowCount() - 1).value("isUploaded").toBool());
    QCOMPARE(orderOf(display->playOrderList()).last(), 3);
}

void tst_ScreenDisplayPage::uploadRefusals_data()
{
    QTest::addColumn<int>("usedSlots");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("limit");
    QTest::addColumn<QString>("prompt");
    const QString fileName = "A name cannot contain \"/\", \"\\\", \"..\" or control characters, nor begin with \".\".";
    QTest::newRow("eight pictures, adding") << 8 << "fresh" << true << QString();
    QTest::newRow("reserved name in capitals") << 3 << "DATA" << false
                                                << "Name cannot be the same as the home page name.";
    QTest::newRow("name leaving the folder") << 3 << "../x" << false << fileName;
    QTest::newRow("name with a slash") << 3 << "a/b" << false << fileName;
    QTest::newRow("hidden name") << 3 << ".x" << false << fileName;
}

// Faults caught: a ninth picture sent, a picture named so that it writes outside
// the library or takes the home page's name.
void tst_ScreenDisplayPage::uploadRefusals()
{
    QFETCH(int, usedSlots);
    QFETCH(QString, name);
    QFETCH(bool, limit);
    QFETCH(QString, prompt);
    static const char* names[] = {"Data", "p1", "p2", "p3", "p4", "p5", "p6", "p7"};
    QMap<int, const char*> used;
    for (int slot = 0; slot < usedSlots; ++slot)
        used.insert(slot, names[slot]);
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(loaded(st, screenWith(used, {0}, 1)));
    SRDisplayManager* display = st.display();
    libraryFile(st, "source.png");
    QVERIFY(readChainDone(st));
    const int libraryId = display->devicePictureModel()->pictureIdByName("source");
    display->setAddMode(true);
    QSignalSpy full(display, &SRDisplayManager::pictureLimitReached);
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    display->uploadPictureFromFolder(libraryId, name);
    QCOMPARE(full.count(), limit ? 1 : 0);
    QVERIFY(!display->uploading());
    if (!limit)
        QCOMPARE(promptTexts(prompts), QStringList{prompt});
    QVERIFY(QFileInfo::exists(display->pictureFolder() + "source.png") || limit);
    QVERIFY(!QFileInfo::exists(QDir(display->pictureFolder()).filePath("../x.png")));
    // Nothing of the refused picture reaches the controller: behind it, only the
    // station's own upload arrives.
    QTemporaryDir past;
    QVERIFY(uploadedPast(st, past.path()));
    QCOMPARE(st.screenController->pictures().size(), 1);
    QCOMPARE(st.screenController->pictures().first().header.pictureId, 7);
}

// Faults caught: the replaced picture kept, the new one at its old row, the
// carousel left on a row that is gone.
void tst_ScreenDisplayPage::replaceTakesTheCurrentPicturesPlace()
{
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(loaded(st, screenWith({{0, "Data"}, {1, "p1"}, {2, "p2"}, {3, "p3"}, {4, "p4"}}, {0, 1, 2, 3, 4}, 5)));
    SRDisplayManager* display = st.display();
    libraryFile(st, "p3.png");
    libraryFile(st, "fresh.png");
    QVERIFY(readChainDone(st));
    display->picModel()->setCurrentIndex(3);
    QSignalSpy done(display, &SRDisplayManager::uploadSuccess);
    display->uploadPictureFromFolder(display->devicePictureModel()->pictureIdByName("fresh"), "fresh");
    QVERIFY(done.wait(ProgramRig::WaitMs));
    QCOMPARE(slotsOf(display->picModel()), QList<int>({0, 1, 2, 4, 3}));
    QCOMPARE(display->picModel()->get(4).value("name").toString(), QStringLiteral("fresh"));
    QCOMPARE(display->picModel()->currentIndex(), 2);
    QCOMPARE(orderOf(display->playOrderList()), QList<int>({0, 1, 2, 4, 3}));
    QCOMPARE(display->customDisplayTextModel()->indexOfName("p3"), -1);
    const int old = display->devicePictureModel()->pictureIdByName("p3");
    const int row = [&] {
        for (int r = 0; r < display->devicePictureModel()->rowCount(); ++r)
            if (display->devicePictureModel()->get(r).value("pictureId").toInt() == old)
                return r;
        return -1;
    }();
    QVERIFY(!display->devicePictureModel()->get(row).value("isUploaded").toBool());
}

// Faults caught: a rename that leaves the library file or the play order under
// the old name, a delete that leaves the picture in a list.
void tst_ScreenDisplayPage::renameAndDelete()
{
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(loaded(st, screenWith({{0, "Data"}, {1, "p1"}, {2, "p2"}}, {0, 1, 2}, 3)));
    SRDisplayManager* display = st.display();
    libraryFile(st, "p1.png");
    QVERIFY(readChainDone(st));
    display->picModel()->setCurrentIndex(1);
    display->renameDisplayedPic("renamed");
    QCOMPARE(st.station->screen().names[1].left(7), QByteArray("renamed"));
    QCOMPARE(display->playOrderList().at(1).toMap().value("name").toString(), QStringLiteral("renamed"));
    QVERIFY(QFileInfo::exists(display->pictureFolder() + "renamed.png"));
    QVERIFY(!QFileInfo::exists(display->pictureFolder() + "p1.png"));

    display->picModel()->setCurrentIndex(2);
    QVERIFY(display->deleteDisplayedPic());
    QCOMPARE(display->replaceId(), 2);
    QCOMPARE(slotsOf(display->picModel()), QList<int>({0, 1}));
    QCOMPARE(orderOf(display->playOrderList()), QList<int>({0, 1}));
    QCOMPARE(display->customDisplayTextModel()->rowCount(), 2);
    // The home page stays.
    display->picModel()->setCurrentIndex(0);
    QVERIFY(!display->deleteDisplayedPic());
}

// Faults caught: a popup of the page without the page's fonts, whose title and
// prompt fall to whatever family the system matches for none (a math font here).
void tst_ScreenDisplayPage::popupsWriteInThePagesFamily()
{
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(loaded(st, screenWith({{0, "Data"}}, {0}, 1)));
    QQuickItem* page = shownModule(st, 25, "SRDisplayPage");
    QVERIFY(page);
    QObject* fonts = page->property("fonts").value<QObject*>();
    QVERIFY(fonts);
    const QString family = fonts->property("oppoSansM").toString();
    QVERIFY(!family.isEmpty());
    int popups = 0;
    for (QQuickItem* child : page->childItems()) {
        if (!child->property("m_prompt").isValid())
            continue;
        ++popups;
        for (const char* part : {"title", "prompt"}) {
            QQuickItem* text = child->findChild<QQuickItem*>(QLatin1String(part));
            QVERIFY2(text, part);
            QCOMPARE(text->property("font").value<QFont>().family(), family);
        }
    }
    // Delete, limit reached, list error, unsaved text.
    QCOMPARE(popups, 4);
}

// Faults caught: the chosen picture decoded and reduced on the window's thread
// (a large one freezes the window for up to a second), the page not showing that
// the import runs, a second import started meanwhile, an unreadable file added to
// the library or failing without a word, the import cell's hint running past the cell.
void tst_ScreenDisplayPage::importedPictureIsReadOffTheWindow()
{
    auto* dialogs = new FakeFileDialogs;
    StationPagesRig st(nqr8Plus(), true, [dialogs](KbayProgram::Platform& platform) { platform.fileDialogs = dialogs; });
    QQuickItem* panel = pictureTab(st);
    QVERIFY(panel);
    // The import cell's hint lies within the cell.
    QQuickItem* cell = ProgramRig::shownIn(panel, "importCell");
    QQuickItem* hint = ProgramRig::shownIn(panel, "importHint");
    QVERIFY(cell && hint);
    QVERIFY(hint->property("contentWidth").toReal() <= hint->width());
    const QRectF hintArea = hint->mapRectToItem(cell, QRectF(0, 0, hint->width(), hint->property("contentHeight").toReal()));
    QVERIFY2(QRectF(0, 0, cell->width(), cell->height()).contains(hintArea),
             qPrintable(QStringLiteral("%1,%2 %3 x %4").arg(hintArea.x()).arg(hintArea.y()).arg(hintArea.width()).arg(hintArea.height())));
    SRDisplayManager* display = st.display();
    QTemporaryDir chosen;
    // Larger than the library keeps as it is: reduced on the way in.
    const QString large = chosen.filePath("large.png");
    QVERIFY(SimPictureFiles::writePng(large, 3840, 2160, Qt::darkCyan));
    QFile padded(large);
    QVERIFY(padded.open(QIODevice::Append));
    padded.write(QByteArray(int(SRDisplayManager::LargestPicture + 1 - padded.size()), '\0'));
    padded.close();
    const QString unreadable = chosen.filePath("notes.png");
    QVERIFY(QFile(unreadable).open(QIODevice::WriteOnly));
    dialogs->fileAnswers << large << unreadable;
    const int before = display->devicePictureModel()->rowCount();

    display->addPictureWithDialog();
    // The call came back with the picture still on its way.
    QVERIFY(display->importing());
    QCOMPARE(display->devicePictureModel()->rowCount(), before);
    QQuickItem* busy = ProgramRig::shownIn(panel, "pictureImporting");
    QVERIFY(busy);
    QTRY_VERIFY_WITH_TIMEOUT(busy->isVisible(), ProgramRig::WaitMs);
    // No second import while the first runs: no dialog either.
    display->addPictureWithDialog();
    QCOMPARE(dialogs->asked.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!display->importing(), ProgramRig::WaitMs);
    QCOMPARE(display->devicePictureModel()->rowCount(), before + 1);
    QVERIFY(!busy->isVisible());
    const QString stored =
        QUrl(display->devicePictureModel()->get(before).value("picturePath").toString()).toLocalFile();
    QVERIFY(QFileInfo(stored).size() <= SRDisplayManager::LargestPicture);
    QImageReader reader(stored);
    reader.setDecideFormatFromContent(true);
    QVERIFY(reader.size().width() <= 960 && reader.size().height() <= 540);

    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    display->addPictureWithDialog();
    QTRY_VERIFY_WITH_TIMEOUT(!display->importing(), ProgramRig::WaitMs);
    QCOMPARE(display->devicePictureModel()->rowCount(), before + 1);
    QCOMPARE(promptTexts(prompts), QStringList{QStringLiteral("The picture could not be opened.")});
}

// Faults caught: a picture imported within the second of another (or onto a
// name already in the library) lost, or written over the one already there.
void tst_ScreenDisplayPage::importsWithinOneSecondKeepEveryPicture()
{
    auto* dialogs = new FakeFileDialogs;
    StationPagesRig st(nqr8Plus(), true, [dialogs](KbayProgram::Platform& platform) { platform.fileDialogs = dialogs; });
    QVERIFY(pictureTab(st));
    SRDisplayManager* display = st.display();
    // Every name the next minute gives is taken already: an import during it
    // meets a picture of its own name, as the second of two imports in one
    // second does.
    const QDateTime now = QDateTime::currentDateTime();
    QMap<QString, QByteArray> taken;
    for (int second = 0; second <= 60; ++second) {
        const QString path = display->pictureFolder() + now.addSecs(second).toString("yyyyMMdd_HHmmss") + ".png";
        QVERIFY(SimPictureFiles::writePng(path, 64 + second, 32, Qt::red));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        taken.insert(path, file.readAll());
    }
    QTemporaryDir chosen;
    const QString picture = chosen.filePath("holiday.png");
    QVERIFY(SimPictureFiles::writePng(picture, 320, 180, Qt::darkGreen));
    dialogs->fileAnswers << picture << picture;
    const int before = display->devicePictureModel()->rowCount();
    QSignalSpy prompts(st.rig.window()->promptManager(), &PromptManager::displayPromptPopup);
    for (int import = 1; import <= 2; ++import) {
        display->addPictureWithDialog();
        QTRY_VERIFY_WITH_TIMEOUT(!display->importing(), ProgramRig::WaitMs);
        QCOMPARE(display->devicePictureModel()->rowCount(), before + import);
    }
    QCOMPARE(promptTexts(prompts), QStringList());
    QStringList names;
    for (int row = before; row < before + 2; ++row) {
        const QVariantMap entry = display->devicePictureModel()->get(row);
        const QString stored = QUrl(entry.value("picturePath").toString()).toLocalFile();
        QVERIFY2(!taken.contains(stored), qPrintable(stored));
        QCOMPARE(QImageReader(stored).size(), QSize(320, 180));
        QCOMPARE(QFileInfo(stored).baseName(), entry.value("pictureName").toString());
        names << QFileInfo(stored).baseName();
    }
    QVERIFY(names[0] != names[1]);
    for (const QString& name : names)
        QVERIFY2(QDateTime::fromString(name.left(15), "yyyyMMdd_HHmmss").isValid(), qPrintable(name));
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
        QFile file(it.key());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), it.value());
    }
}

// Faults caught: the library's cells made again for every import (the model
// reset instead of a row inserted, each cell's picture decoded once more), a
// cell of an imported picture missing or without its picture, a library picture
// decoded at its own size on the window's thread rather than at the cell's off it.
void tst_ScreenDisplayPage::importedPicturesCellsShowThumbnails()
{
    auto* dialogs = new FakeFileDialogs;
    StationPagesRig st(nqr8Plus(), true, [dialogs](KbayProgram::Platform& platform) { platform.fileDialogs = dialogs; });
    QQuickItem* panel = pictureTab(st);
    QVERIFY(panel);
    SRDisplayManager* display = st.display();
    ScreenPictureModel* library = display->devicePictureModel();
    QTemporaryDir chosen;
    // Small on disk, so the library keeps them at their own 4K size.
    for (const char* name : {"first.png", "second.png"}) {
        QVERIFY(SimPictureFiles::writePng(chosen.filePath(name), 3840, 2160, Qt::darkMagenta));
        QVERIFY(QFileInfo(chosen.filePath(name)).size() < SRDisplayManager::LargestPicture);
        dialogs->fileAnswers << chosen.filePath(name);
    }
    const int before = library->rowCount();
    QVERIFY(before >= 1);
    const QString shownBefore = library->get(0).value("picturePath").toString();
    QPointer<QQuickItem> kept = cellPicture(panel, shownBefore);
    QVERIFY(kept);
    QList<QPointer<QQuickItem>> imported;
    for (int import = 1; import <= 2; ++import) {
        display->addPictureWithDialog();
        QTRY_VERIFY_WITH_TIMEOUT(!display->importing(), ProgramRig::WaitMs);
        QCOMPARE(library->rowCount(), before + import);
        const QString path = library->get(before + import - 1).value("picturePath").toString();
        QCOMPARE(QImageReader(QUrl(path).toLocalFile()).size(), QSize(3840, 2160));
        QQuickItem* picture = cellPicture(panel, path);
        QVERIFY2(picture, qPrintable(path));
        imported << picture;
        QVERIFY(picture->property("asynchronous").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(picture->property("status").toInt(), 1, ProgramRig::WaitMs);
        // Decoded at about the cell's size (Qt keeps the aspect and may pass the
        // cell on one side), nowhere near the picture's 3840 x 2160.
        const QSizeF cell = QSizeF(160, 96) * panel->property("s").toReal();
        const QSizeF decoded(picture->implicitWidth(), picture->implicitHeight());
        QVERIFY2(decoded.width() > 0 && decoded.width() <= 2 * cell.width() && decoded.height() <= 2 * cell.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(decoded.width()).arg(decoded.height())));
    }
    // The cells shown before each import are the same ones after it.
    QVERIFY(kept);
    QCOMPARE(cellPicture(panel, shownBefore), kept.data());
    QVERIFY(imported.first());
    QCOMPARE(cellPicture(panel, library->get(before).value("picturePath").toString()), imported.first().data());
}

// Faults caught: the carousel's card decoding the station's picture at its own
// size on the window's thread (a 4K library picture under the size limit).
void tst_ScreenDisplayPage::carouselCardsDecodeAtTheirSize()
{
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(loaded(st, screenWith({{0, "Data"}, {1, "big"}}, {0, 1}, 2)));
    SRDisplayManager* display = st.display();
    const QString big = libraryFile(st, "big.png", 3840);
    QVERIFY(QFileInfo(big).size() < SRDisplayManager::LargestPicture);
    QVERIFY(readChainDone(st));
    QQuickItem* page = shownModule(st, 25, "SRDisplayPage");
    QVERIFY(page);
    PicModel* pictures = display->picModel();
    QCOMPARE(pictures->get(1).value("name").toString(), QStringLiteral("big"));
    pictures->setCurrentIndex(1);
    QQuickItem* card = ProgramRig::shownIn(page, "centreCard");
    QVERIFY(card);
    QQuickItem* picture = ProgramRig::shownIn(card, "cardPicture");
    QVERIFY(picture);
    QTRY_COMPARE_WITH_TIMEOUT(picture->property("source").toUrl(), QUrl::fromLocalFile(QFileInfo(big).absoluteFilePath()),
                              ProgramRig::WaitMs);
    QVERIFY(picture->property("asynchronous").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(picture->property("status").toInt(), 1, ProgramRig::WaitMs);
    // Cropped to the card: the decoded picture covers it, nowhere near 3840 x 1920.
    const QSizeF decoded(picture->implicitWidth(), picture->implicitHeight());
    QVERIFY2(decoded.width() >= card->width() - 1 && decoded.height() >= card->height() - 1
                 && decoded.width() <= 3 * card->width() && decoded.height() <= 3 * card->height(),
             qPrintable(QStringLiteral("%1 x %2 for a %3 x %4 card").arg(decoded.width()).arg(decoded.height())
                            .arg(card->width()).arg(card->height())));
}

// Faults caught: a picture of exactly the limit reduced, one byte more kept,
// or reduced on the window's thread while the page loads (the load waiting for
// it), or left without its cell once reduced.
void tst_ScreenDisplayPage::largeLibraryPicturesAreReduced()
{
    StationPagesRig st(nqr8Plus(), true);
    QQuickItem* panel = pictureTab(st);
    QVERIFY(panel);
    SRDisplayManager* display = st.display();
    ScreenPictureModel* library = display->devicePictureModel();
    for (const auto& [name, size] : {std::pair<QString, qint64>{"exact.png", SRDisplayManager::LargestPicture},
                                     std::pair<QString, qint64>{"over.png", SRDisplayManager::LargestPicture + 1}}) {
        const QString path = libraryFile(st, name, 1920);
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.size() < size);
        file.write(QByteArray(int(size - file.size()), '\0'));
        file.close();
        QCOMPARE(QFileInfo(path).size(), size);
    }
    const auto cellsNamed = [library](const QString& name) {
        int count = 0;
        for (int row = 0; row < library->rowCount(); ++row)
            count += library->get(row).value("pictureName").toString() == name;
        return count;
    };
    // The station holds "over" and shows it second.
    st.station->setScreen(screenWith({{0, "Data"}, {1, "over"}}, {0, 1}, 2));
    // What the page held when the first load of the library was over.
    int loads = 0;
    bool busyAtLoad = false;
    int exactAtLoad = 0;
    int overAtLoad = 0;
    const QMetaObject::Connection watch =
        connect(display, &SRDisplayManager::emitGetPlayOrderList, display, [&] {
            if (loads++ > 0)
                return;
            busyAtLoad = display->importing();
            exactAtLoad = cellsNamed("exact");
            overAtLoad = cellsNamed("over");
        });
    QVERIFY(readChainDone(st));
    disconnect(watch);
    QVERIFY(loads > 0);
    // The load came back before the large picture was reduced, and the page showed it worked.
    QCOMPARE(exactAtLoad, 1);
    QCOMPARE(overAtLoad, 0);
    QVERIFY(busyAtLoad);
    QTRY_VERIFY_WITH_TIMEOUT(!display->importing(), ProgramRig::WaitMs);
    QCOMPARE(cellsNamed("over"), 1);
    QCOMPARE(cellsNamed("exact"), 1);
    // Its cell, its uploaded mark, its card and its place in the play order have the reduced picture.
    const QString overUrl = QUrl::fromLocalFile(QFileInfo(display->pictureFolder() + "over.png").absoluteFilePath()).toString();
    QVERIFY(cellPicture(panel, overUrl));
    for (int row = 0; row < library->rowCount(); ++row) {
        if (library->get(row).value("pictureName").toString() == "over")
            QVERIFY(library->get(row).value("isUploaded").toBool());
    }
    QCOMPARE(display->picModel()->get(1).value("name").toString(), QStringLiteral("over"));
    QCOMPARE(display->picModel()->get(1).value("picPath").toString(), overUrl);
    QStringList orderPaths;
    for (const QVariant& entry : display->playOrderList()) {
        if (entry.toMap().value("name").toString() == "over")
            orderPaths << entry.toMap().value("path").toString();
    }
    QCOMPARE(orderPaths, QStringList{overUrl});
    QCOMPARE(QFileInfo(display->pictureFolder() + "exact.png").size(), SRDisplayManager::LargestPicture);
    QFile over(display->pictureFolder() + "over.png");
    QVERIFY(over.open(QIODevice::ReadOnly));
    QVERIFY(over.size() < SRDisplayManager::LargestPicture);
    QCOMPARE(over.read(2), QByteArray("\xFF\xD8"));
    QCOMPARE(QImage(over.fileName()).width(), 960);
}

// Faults caught: a payload that does not list all eight slots in the station's
// order, a count that includes pictures not put first, a refused write left in
// the lists.
void tst_ScreenDisplayPage::playOrderPayloadAndRollbacks()
{
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(loaded(st, screenWith({{0, "Data"}, {1, "p1"}, {2, "p2"}, {5, "p5"}}, {0, 2, 1, 3, 4, 5, 6, 7}, 2)));
    SRDisplayManager* display = st.display();
    QCOMPARE(orderOf(display->playOrderList()), QList<int>({0, 2}));
    const QVariantList payload = display->buildPlayOrderPayload();
    QCOMPARE(orderOf([&] {
                 QVariantList mapped;
                 for (const QVariant& v : payload)
                     mapped << QVariantMap{{"imgID", v.toMap().value("ImgID")}};
                 return mapped;
             }()),
             QList<int>({0, 2, 3, 4, 6, 7, 1, 5}));
    QCOMPARE(display->shownCount(), 2);

    // Showing p5 (row 3) writes the order with it last among the shown.
    display->addToPlayOrder(3);
    QCOMPARE(st.station->screen().shown, quint8(3));
    QCOMPARE(st.station->screen().order.mid(0, 3), QList<quint8>({0, 2, 5}));
    display->swapPlayOrderItems(1, 2);
    QCOMPARE(st.station->screen().order.mid(0, 3), QList<quint8>({0, 5, 2}));
    display->swapPlayOrderItems(1, 1);
    display->swapPlayOrderItems(1, 9);

    // A refused write puts every change back.
    st.station->refuseScreenCommand(SetPlayOrderCode);
    display->addToPlayOrder(1);
    QCOMPARE(orderOf(display->playOrderList()), QList<int>({0, 5, 2}));
    QVERIFY(!display->customDisplayTextModel()->get(1).value("isShow").toBool());
    display->removeFromPlayOrder(2);
    QCOMPARE(orderOf(display->playOrderList()), QList<int>({0, 5, 2}));
    QVERIFY(display->customDisplayTextModel()->get(2).value("isShow").toBool());
    display->swapPlayOrderItems(0, 2);
    QCOMPARE(orderOf(display->playOrderList()), QList<int>({0, 5, 2}));
}

// Faults caught: a time written to the row number's slot after a slot between
// was freed, a row showing another slot's time.
void tst_ScreenDisplayPage::timesFollowTheirSlotAfterADeletion()
{
    StationPagesRig st(nqr8Plus(), true);
    QVERIFY(loaded(st, screenWith({{0, "Data"}, {1, "p1"}, {2, "p2"}, {3, "p3"}}, {0, 1, 2, 3}, 4)));
    SRDisplayManager* display = st.display();
    display->picModel()->setCurrentIndex(2);
    QVERIFY(display->deleteDisplayedPic());
    QVERIFY(readChainDone(st));
    CustomDisplayTextModel* rows = display->customDisplayTextModel();
    QCOMPARE(rows->get(2).value("id").toInt(), 3);
    QCOMPARE(rows->get(2).value("time").toInt(), 13);
    display->setScreenTime(2, 30);
    QCOMPARE(int(st.station->screen().times[3]), 30);
    QCOMPARE(int(st.station->screen().times[2]), 12);
    QCOMPARE(rows->get(2).value("time").toInt(), 30);
    QCOMPARE(display->screenTimes().value(3), 30);
}

KBAY_TEST_MAIN(tst_ScreenDisplayPage)
#include "tst_ScreenDisplayPage.moc"
