/*
 * Exercises FfVideoView together with its model, header and cell delegates, by sending real mouse,
 * key, drop and menu events and reading back geometry, pixels, signals and model data. Media
 * files, a cue sheet and two profiles are made once; a fresh model and an unconnected view are
 * made for each test. A test then sets skin images if it needs them, attaches the model, adds
 * files and shows the view before it measures or clicks. Positions to click are asked from the
 * delegates, so the tests follow the layout code instead of repeating its numbers.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "ffaddfileprocessingdlg.h"
#include "ffaddfileresultdlg.h"
#include "ffcheckboxheaderview.h"
#include "ffcueitem.h"
#include "ffskinthumbnails.h"
#include "ffvideoiteminputdelegate.h"
#include "ffvideoitemoperationdelegate.h"
#include "ffvideoitemoutputdelegate.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "mediagen.h"
#include "presetrybox.h"
#include "presetrymodel.h"
#include "zuresourcemgr.h"
#include "zutestseam.h"

#include "../plainaviprofile.h"

namespace {

using Item = FfVideoModelItem;

// Runs the event loop in short turns until the condition holds or the time is up. The condition is
// asked once more at the end, so success in the last turn still counts.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A picture whose nine parts have colours of their own: corners red, the
// top and bottom edges green, the left and right edges yellow, the centre
// `centre`; 4 pixels of border on each side of a 12 x 12 picture.
QString ninePartPicture(const QString& path, const QColor& centre)
{
    QImage image(12, 12, QImage::Format_RGB32);
    // The whole picture takes the centre colour first; what the later rectangles leave over is the
    // square from 4,4 to 7,7.
    image.fill(centre);
    QPainter p(&image);
    p.fillRect(QRect(4, 0, 4, 4), Qt::green);
    p.fillRect(QRect(4, 8, 4, 4), Qt::green);
    p.fillRect(QRect(0, 4, 4, 4), Qt::yellow);
    p.fillRect(QRect(8, 4, 4, 4), Qt::yellow);
    for (const QPoint corner : {QPoint(0, 0), QPoint(8, 0), QPoint(0, 8), QPoint(8, 8)})
        p.fillRect(QRect(corner, QSize(4, 4)), Qt::red);
    // Painting has to be finished before the image is written to disk.
    p.end();
    image.save(path);
    // Returning the path lets a call stand inside an image text joined with "*", which writes the
    // file while the text is being built.
    return path;
}

QString plainPicture(const QString& path, QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// Lists the keys in logical column order, which stays the same when the header shows the sections
// in another order.
QStringList columnKeys(const FfVideoModel& model)
{
    QStringList keys;
    for (int column = 0; column < model.columnCount(); ++column)
        keys << QString::fromLatin1(model.columnKey(column));
    return keys;
}

QPoint centreOf(const QRect& rect)
{
    return rect.center();
}

}  // namespace

// The view is declared after the model and so is destroyed before it, the same order that
// cleanup() keeps.
class TestVideoView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void setModelShowsTheColumnsInKeyOrder_data();
    void setModelShowsTheColumnsInKeyOrder();
    void listWidthsFollowTheViewport();
    void reportWidthsKeepTheUsersSizes();
    void headerBoxFollowsAndSetsTheChecks();
    void rowHeightsAndNinePartBackgrounds();
    void rowButtonsActOnTheClickedRowLater();
    void playButtonPausesOnlyTheSoleSelectedRow();
    void dropHandsOverLocalFilesOnce();
    void outputEditorTakesOnlyFileNames_data();
    void outputEditorTakesOnlyFileNames();
    void profileCellOpensItsEditorWithOneClick();
    void contextMenuSelectsTheRowUnderTheCursor();
    void styleTextsReadBackAndDefaultsComeFromTheSkin();
    void defaultThumbnailsReachLoadedRows();

private:
    // Adds the files through the model's add flow, its dialogs answered.
    void add(const QStringList& files);
    // Cells are addressed by column key, so a test does not depend on column numbers, which shift
    // when the trimmed length column is left out.
    QModelIndex row(int r, const char* key = Item::ffvideo_column_name, const QModelIndex& parent = {}) const;
    int column(const char* key) const { return m_model->keyColumn(key); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void showView(QSize size = QSize(800, 500));

    QTemporaryDir m_dir;
    PresetryModel m_profiles;
    QModelIndex m_profile;
    QModelIndex m_otherProfile;
    std::unique_ptr<FfVideoModel> m_model;
    std::unique_ptr<FfVideoView> m_view;
};

void TestVideoView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(mediagen::writeVideo(path("clip.mp4"), 1500, QSize(160, 120), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeVideo(path("second.mp4"), 1200, QSize(160, 90), 25, {}, &error), qPrintable(error));
    QVERIFY2(mediagen::writeTone(path("tone.wav"), 1000, 440, {}, &error), qPrintable(error));
    QVERIFY(QDir(m_dir.path()).mkdir("album"));
    QVERIFY2(mediagen::writeTone(path("album/album.wav"), 6000, 330, {}, &error), qPrintable(error));
    QFile sheet(path("album/album.cue"));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    // The three tracks start at 0, 2 and 4 seconds of a tone that lasts 6, so each gets two
    // seconds. Tests count on three child rows below the sheet's own row.
    sheet.write("TITLE \"Album\"\nFILE \"album.wav\" WAVE\n"
                "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 00:02:00\n"
                "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 00:04:00\n");
    sheet.close();
    QVERIFY(m_profiles.loadProfileFromDB(QString(), 1, QString(), path("u.xml"), path("r.xml")));
    m_profile = addPlainAviProfile(m_profiles, QSize(320, 240));
    // A second profile with another size gives the profile editor test something different to
    // choose.
    m_otherProfile = addPlainAviProfile(m_profiles, QSize(640, 480));
    QVERIFY(m_profile.isValid() && m_otherProfile.isValid());
    // The row heights, column widths and picture sizes expected below are unscaled pixels, so they
    // hold at a zoom of 1 only.
    QCOMPARE(ZuResourceMgr::getZoomDPI(), 1.0);
}

// The model is not attached here: tests put images or column choices into the view before they
// call setModel.
void TestVideoView::init()
{
    m_model = std::make_unique<FfVideoModel>();
    m_model->setProfileModel(&m_profiles);
    m_view = std::make_unique<FfVideoView>();
}

// The view refers to the model and clears the model's link back to itself when it goes, so it is
// destroyed first. The reset then drops the dialog responder that add() installed.
void TestVideoView::cleanup()
{
    m_view.reset();
    m_model.reset();
    ZuTestSeam::reset();
}

void TestVideoView::add(const QStringList& files)
{
    // Answers the dialogs of the add flow so that no modal window blocks the test. The result
    // dialog is accepted; for other contents the responder just returns 0.
    ZuTestSeam::setDialogResponder([](QDialog*, QWidget* content) {
        if (auto* result = qobject_cast<FfAddFileResultDlg*>(content))
            result->accept();
        return 0;
    });
    QSignalSpy appended(m_model.get(), &FfVideoModel::filesAppended);
    QStringList paths;
    for (const QString& file : files)
        paths << path(file);
    QVERIFY(m_model->appendFiles(paths, false, m_profile, nullptr));
    // Loading goes on after appendFiles has returned, and rows may be read once this signal has
    // come. Tests rely on the rows standing in the order of the given names.
    QVERIFY(appended.wait(20000));
}

QModelIndex TestVideoView::row(int r, const char* key, const QModelIndex& parent) const
{
    return m_model->index(r, m_model->keyColumn(key), parent);
}

void TestVideoView::showView(QSize size)
{
    m_view->resize(size);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // Lets pending layout and resize events run, so that the geometry read next is settled.
    QCoreApplication::processEvents();
}

void TestVideoView::setModelShowsTheColumnsInKeyOrder_data()
{
    QTest::addColumn<bool>("trimmed");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("all") << true << QStringList {"File Name", "Original Length", "Trimmed Length",
                                                 "Profile",   "Operation",       "Output Name"};
    QTest::newRow("without trimmed length")
        << false << QStringList {"File Name", "Original Length", "Profile", "Operation", "Output Name"};
}

void TestVideoView::setModelShowsTheColumnsInKeyOrder()
{
    QFETCH(bool, trimmed);
    QFETCH(QStringList, keys);
    // Called ahead of setModel, and the expected keys show the effect: the column is missing from
    // the model, not just hidden in the view.
    if (!trimmed)
        m_view->hideTrimmedLengthColumn();
    QStandardItemModel other;
    m_view->setModel(&other);
    // A model of another type is refused, and the view stays without one.
    QCOMPARE(m_view->model(), nullptr);
    m_view->setModel(m_model.get());
    QCOMPARE(m_view->ffVideoModel(), m_model.get());
    QCOMPARE(m_model->view(), m_view.get());
    m_view->setModel(&other);
    // A refused model does not push out the one already attached.
    QCOMPARE(m_view->model(), m_model.get());
    QCOMPARE(columnKeys(*m_model), keys);
    showView();

    const int duration = column(Item::ffvideo_column_duration);
    // Negative when the column was left out, which is why the checks on it below first test the
    // sign.
    const int trimmedColumn = column(Item::ffvideo_column_trimmed_length);
    const int operation = column(Item::ffvideo_column_operation);
    QCOMPARE(m_view->viewMode(), FfVideoView::ViewMode_List);
    QVERIFY(m_view->header()->isHidden());
    QVERIFY(m_view->isColumnHidden(duration));
    QVERIFY(trimmedColumn < 0 || m_view->isColumnHidden(trimmedColumn));
    QVERIFY(!m_view->isColumnHidden(operation));
    const char* const listOrder[] = {Item::ffvideo_column_name, Item::ffvideo_column_output,
                                     Item::ffvideo_column_profile, Item::ffvideo_column_operation};
    // The list view has a visual order of its own, with the output name in second place. Logical
    // columns stay as they were, so the header has to translate.
    for (int position = 0; position < 4; ++position)
        QCOMPARE(m_view->header()->visualIndex(column(listOrder[position])), position);

    m_view->setViewMode(FfVideoView::ViewMode_Report);
    QVERIFY(m_view->header()->isVisible());
    QVERIFY(!m_view->isColumnHidden(duration));
    QVERIFY(trimmedColumn < 0 || !m_view->isColumnHidden(trimmedColumn));
    QVERIFY(m_view->isColumnHidden(operation));
    // In the report the duration is back in second place, so switching modes changes the section
    // order and not just which sections are hidden.
    QCOMPARE(m_view->header()->visualIndex(column(Item::ffvideo_column_duration)), 1);

    // Destroying the view has to clear the model's pointer to it; otherwise the model would be
    // left with a dangling one.
    m_view.reset();
    QCOMPARE(m_model->view(), nullptr);
}

void TestVideoView::listWidthsFollowTheViewport()
{
    m_view->setModel(m_model.get());
    showView(QSize(900, 400));
    const int width = m_view->viewport()->width();
    // Profile and operation have fixed widths of 82 and 36. The output column gets half of what is
    // left after the indentation and 125 more pixels are set aside for the name. With a viewport
    // of 900 and an indentation of 20 that is (900 - 145 - 36 - 82) / 2 = 318, cut from 318.5.
    const int output = (width - (m_view->indentation() + 125) - 36 - 82) / 2;
    QCOMPARE(m_view->columnWidth(column(Item::ffvideo_column_profile)), 82);
    QCOMPARE(m_view->columnWidth(column(Item::ffvideo_column_operation)), 36);
    QCOMPARE(m_view->columnWidth(column(Item::ffvideo_column_output)), output);
    // The name column takes the rest, including an odd pixel: 900 - 318 - 36 - 82 = 464 in the
    // same example.
    QCOMPARE(m_view->columnWidth(column(Item::ffvideo_column_name)), width - output - 36 - 82);

    m_view->resize(600, 400);
    QCoreApplication::processEvents();
    // At the new size the four visible columns must again fill the viewport exactly, without a gap
    // or a horizontal scroll range.
    QCOMPARE(m_view->columnWidth(column(Item::ffvideo_column_name))
                 + m_view->columnWidth(column(Item::ffvideo_column_output)) + 82 + 36,
             m_view->viewport()->width());
}

void TestVideoView::reportWidthsKeepTheUsersSizes()
{
    m_view->setModel(m_model.get());
    showView(QSize(600, 400));
    m_view->setViewMode(FfVideoView::ViewMode_Report);
    QHeaderView* header = m_view->header();
    const int available = m_view->viewport()->width();
    // The defaults share the width 20 : 6 : 6 : 16 : 12.
    QCOMPARE(header->sectionSize(column(Item::ffvideo_column_name)), 20 * available / 60);
    // 60 is the sum of the five shares; the operation column is hidden in the report and has none.
    // A viewport of 600 gives the name 200 and the profile 160.
    QCOMPARE(header->sectionSize(column(Item::ffvideo_column_profile)), 16 * available / 60);

    // Stands in for the user dragging a section border.
    header->resizeSection(column(Item::ffvideo_column_name), 300);
    QCOMPARE(header->sectionSize(column(Item::ffvideo_column_name)), 300);
    // A resize without a change of size leaves the user's widths alone.
    QResizeEvent same(m_view->size(), m_view->size());
    // Sent straight to the view with equal old and new sizes, a case in which the default widths
    // must not be dealt out again.
    QCoreApplication::sendEvent(m_view.get(), &same);
    QCOMPARE(header->sectionSize(column(Item::ffvideo_column_name)), 300);

    // Hidden sections are stored as 0 to keep the list in step with the section numbers.
    QList<int> stored;
    for (int section = 0; section < header->count(); ++section)
        stored << (header->isSectionHidden(section) ? 0 : header->sectionSize(section));
    // A narrower view shrinks no section below the width it was given.
    m_view->resize(250, 400);
    QCoreApplication::processEvents();
    for (int section = 0; section < header->count(); ++section)
        QVERIFY2(header->sectionSize(section) >= stored.at(section) || header->isSectionHidden(section),
                 qPrintable(QString::number(section)));

    // The state is kept while the view shows the list.
    m_view->setViewMode(FfVideoView::ViewMode_List);
    QCOMPARE(m_view->columnWidth(column(Item::ffvideo_column_profile)), 82);
    m_view->setViewMode(FfVideoView::ViewMode_Report);
    // The list mode set widths of its own on the same header, so the user's 300 must have been
    // saved on leaving the report and restored on return.
    QVERIFY(header->sectionSize(column(Item::ffvideo_column_name)) >= 300);
}

void TestVideoView::headerBoxFollowsAndSetsTheChecks()
{
    m_view->setModel(m_model.get());
    showView();
    m_view->setViewMode(FfVideoView::ViewMode_Report);
    auto* header = qobject_cast<FfCheckBoxHeaderView*>(m_view->header());
    QVERIFY(header);
    QCOMPARE(header->objectName(), QStringLiteral("ffCheckBoxHeaderView"));
    // The states are 0 for no row checked, 1 for some and 2 for all. An empty list counts as 2.
    QCOMPARE(header->checkState(), 2);
    QCOMPARE(header->checkSection(), column(Item::ffvideo_column_name));

    add({"clip.mp4", "second.mp4"});
    // Added files start out checked, so the state does not change.
    QCOMPARE(header->checkState(), 2);
    m_model->uncheckIndex(row(0));
    QCOMPARE(header->checkState(), 1);
    m_model->uncheckIndex(row(1));
    QCOMPARE(header->checkState(), 0);

    const int section = header->checkSection();
    // checkBoxRect expects the section's rectangle in viewport coordinates, so it is put together
    // from the position and size of the section and the full header height.
    const QRect hit(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                    header->viewport()->height());
    const QPoint box = header->checkBoxRect(hit).center();
    const auto checks = [&] {
        return QList<int> {row(0).data(Qt::CheckStateRole).toInt(), row(1).data(Qt::CheckStateRole).toInt()};
    };
    // Starts counting at state 0. The changes that follow are 0 to 1 through the model, then 1 to
    // 2, 2 to 0 and 0 to 2 by clicks, which makes the four signals expected below.
    QSignalSpy changed(header, &FfCheckBoxHeaderView::checkStateChanged);
    m_model->checkIndex(row(0));
    QCOMPARE(header->checkState(), 1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
    // A click on the partly checked box checks everything; it takes a full box to uncheck.
    QCOMPARE(header->checkState(), 2);
    QCOMPARE(checks(), QList<int>({Qt::Checked, Qt::Checked}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(header->checkState(), 0);
    QCOMPARE(checks(), QList<int>({Qt::Unchecked, Qt::Unchecked}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(header->checkState(), 2);
    QCOMPARE(changed.count(), 4);

    // Only a press and a release both inside the box count.
    const QPoint outside(hit.right() - 4, hit.center().y());
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, box);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, outside);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, outside);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(header->checkState(), 2);
    // Setting the state it already has must not send a signal, so the count stays at 4.
    header->setCheckState(2);
    QCOMPARE(changed.count(), 4);

    // A row's own box and Space keep the header in step.
    auto* input = qobject_cast<FfVideoItemInputDelegate*>(m_view->itemDelegateForColumn(section));
    QVERIFY(input);
    // Rebuilds the option the view would hand to the delegate, so that layoutFor returns the box
    // where it is really drawn.
    QStyleOptionViewItem option;
    option.initFrom(m_view->viewport());
    option.widget = m_view.get();
    option.rect = m_view->visualRect(row(1));
    const QRect rowBox = input->layoutFor(option, row(1)).checkBox;
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, rowBox.center());
    QCOMPARE(row(1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(header->checkState(), 1);
    m_view->setCurrentIndex(row(1));
    // The key goes to the view and acts on the current row, which is why row 1 is made current
    // first.
    QTest::keyClick(m_view.get(), Qt::Key_Space);
    QCOMPARE(row(1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(header->checkState(), 2);

    // Emptied, the list shows the box checked.
    m_model->uncheckAll();
    // Brings the state to 0 first, so the 2 after removeAll is a real change and not a leftover.
    QCOMPARE(header->checkState(), 0);
    QVERIFY(m_model->removeAll());
    QCOMPARE(header->checkState(), 2);
}

// An image text holds three pictures joined by "*". The checks show the first on an unselected row
// and the third on a selected one, hence the different centre colours.
void TestVideoView::rowHeightsAndNinePartBackgrounds()
{
    m_view->setItemBgImage(ninePartPicture(path("bg.png"), Qt::blue) + "*" + path("bg.png") + "*"
                           + ninePartPicture(path("bg_sel.png"), Qt::magenta));
    m_view->setItemBgImageBorder("4,4,4,4");
    m_view->setOpenItemBgTopImage(path("bg.png") + "*" + path("bg.png") + "*" + path("bg.png"));
    m_view->setOpenItemBgTopImageBorder("4,4,4,4");
    m_view->setSubItemBgImage(plainPicture(path("sub.png"), QSize(8, 8), Qt::cyan) + "*" + path("sub.png") + "*"
                              + path("sub.png"));
    m_view->setFirstSubItemBgImage(path("sub.png") + "*" + path("sub.png") + "*" + path("sub.png"));
    m_view->setOpenItemBgBottomImage(plainPicture(path("strip.png"), QSize(8, 8), Qt::darkGreen) + "*"
                                     + path("strip.png") + "*" + path("strip.png"));
    // The third number is the bottom border. Its 6 pixels make the last row of an open group
    // taller: 58 + 6 = 64.
    m_view->setOpenItemBgBottomImageBorder("0,0,6,0");
    m_view->setModel(m_model.get());
    add({"clip.mp4", "album/album.cue"});
    showView(QSize(700, 500));
    const QModelIndex album = row(1);
    QVERIFY(m_model->rowCount(album) == 3);
    m_view->expand(album);
    // The row grows once the view has worked out that it ends the open group, so the new height is
    // waited for.
    QVERIFY(waitFor([&] { return m_view->visualRect(row(2, Item::ffvideo_column_name, album)).height() == 64; }));

    // File and group rows are 76 high in the list and the rows inside a group 58, with the last of
    // them being the 64 awaited above.
    QCOMPARE(m_view->visualRect(row(0)).height(), 76);
    QCOMPARE(m_view->visualRect(album).height(), 76);
    QCOMPARE(m_view->visualRect(row(0, Item::ffvideo_column_name, album)).height(), 58);
    QCOMPARE(m_view->visualRect(row(1, Item::ffvideo_column_name, album)).height(), 58);
    QVERIFY(m_view->isItemVisibleGroupLastItem(row(2, Item::ffvideo_column_name, album)));
    QVERIFY(!m_view->isItemVisibleGroupLastItem(album));

    m_view->setCurrentIndex(row(0, Item::ffvideo_column_name, album));
    // Selecting the first row takes the selection away from the group, whose row is needed
    // unselected for the blue check.
    m_view->selectItem(row(0));
    QCoreApplication::processEvents();
    const QImage shot = m_view->viewport()->grab().toImage();
    // The last pixel column of the viewport, as coordinates count from 0.
    const int right = m_view->viewport()->width() - 1;
    const QRect first = m_view->visualRect(row(0));
    const auto at = [&](int x, int y) { return shot.pixelColor(x, y); };
    // The selected first row: corners at their own size, edges stretched, the centre both ways.
    QCOMPARE(at(0, first.top()), QColor(Qt::red));
    QCOMPARE(at(3, first.top() + 3), QColor(Qt::red));
    QCOMPARE(at(right, first.bottom()), QColor(Qt::red));
    QCOMPARE(at(right / 2, first.top() + 1), QColor(Qt::green));
    QCOMPARE(at(1, first.center().y()), QColor(Qt::yellow));
    QCOMPARE(at(right - 1, first.center().y()), QColor(Qt::yellow));
    // Five pixels down lies past the 4 pixel top edge, so this point belongs to the stretched
    // centre.
    QCOMPARE(at(right / 2 + 40, first.top() + 5), QColor(Qt::magenta));
    // The unselected group row takes the normal picture.
    QCOMPARE(at(right / 2 + 40, m_view->visualRect(album).top() + 5), QColor(Qt::blue));
    // The group's last row carries the bottom strip below its own background.
    const QRect last = m_view->visualRect(row(2, Item::ffvideo_column_name, album));
    // The strip covers the lowest 6 pixel rows, from bottom - 5 to bottom. So bottom - 2 lies in
    // the strip and bottom - 8 in the row's own background.
    QCOMPARE(at(right / 2, last.bottom() - 2), QColor(Qt::darkGreen));
    QCOMPARE(at(right / 2, last.bottom() - 8), QColor(Qt::cyan));

    m_view->collapse(album);
    m_view->setViewMode(FfVideoView::ViewMode_Report);
    // Report rows share one height of 40, whether they are files or groups.
    QVERIFY(waitFor([&] { return m_view->visualRect(row(0)).height() == 40; }));
    QCOMPARE(m_view->visualRect(album).height(), 40);
}

void TestVideoView::rowButtonsActOnTheClickedRowLater()
{
    // The delegate takes the button sizes from the pictures. The two pairs differ in height, 14
    // and 12, so a mix-up would show in the stacking checks.
    for (const char* name : {"setting", "delete"})
        plainPicture(path(QString::fromLatin1(name) + ".png"), QSize(16, 14), Qt::darkBlue);
    for (const char* name : {"up", "up_off", "down", "down_off"})
        plainPicture(path(QString::fromLatin1(name) + ".png"), QSize(16, 12), Qt::darkGray);
    m_view->setItemProfileSettingImage(path("setting.png") + "*" + path("setting.png"));
    m_view->setItemDeleteImage(path("delete.png") + "*" + path("delete.png"));
    m_view->setItemMoveUpImage(path("up.png") + "*" + path("up.png") + "*" + path("up_off.png"));
    m_view->setItemMoveDownImage(path("down.png") + "*" + path("down.png") + "*" + path("down_off.png"));
    m_view->setModel(m_model.get());
    add({"clip.mp4", "second.mp4", "tone.wav"});
    showView();

    auto* operations = qobject_cast<FfVideoItemOperationDelegate*>(
        m_view->itemDelegateForColumn(column(Item::ffvideo_column_operation)));
    QVERIFY(operations);
    // Asks the delegate for the button rectangles of a row, using the same cell rectangle the view
    // paints and clicks with.
    const auto buttons = [&](int r) {
        QStyleOptionViewItem option;
        option.initFrom(m_view->viewport());
        option.rect = m_view->visualRect(row(r, Item::ffvideo_column_operation));
        return operations->buttonsFor(option, row(r, Item::ffvideo_column_operation));
    };
    const FfVideoItemOperationDelegate::Buttons top = buttons(0);
    // Stacked in order, profile first, centred on the cell.
    QCOMPARE(top.profile.size(), QSize(16, 14));
    // QRect::bottom() is the last row inside the rectangle, so the next button starts at bottom()
    // + 1 and the stack has no gaps.
    QCOMPARE(top.remove.top(), top.profile.bottom() + 1);
    QCOMPARE(top.moveUp.top(), top.remove.bottom() + 1);
    QCOMPARE(top.moveDown.top(), top.moveUp.bottom() + 1);
    // The four buttons add up to 14 + 14 + 12 + 12 = 52 pixels, so the stack starts 26 above the
    // centre of the cell.
    QCOMPARE(top.profile.top(),
             m_view->visualRect(row(0)).center().y() - (top.moveDown.bottom() - top.profile.top() + 1) / 2);

    QSignalSpy up(m_view.get(), &FfVideoView::triggerCurItemMoveUp);
    QSignalSpy down(m_view.get(), &FfVideoView::triggerCurItemMoveDown);
    QSignalSpy remove(m_view.get(), &FfVideoView::triggerCurItemDelete);
    QSignalSpy setting(m_view.get(), &FfVideoView::triggerCurItemProfileSetting);
    // A first row cannot move up; a last row cannot move down.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, centreOf(top.moveUp));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, centreOf(buttons(2).moveDown));
    // The signals of the buttons come with a delay, so a wrong one needs time to arrive before the
    // counts mean anything.
    QTest::qWait(300);
    QCOMPARE(up.count() + down.count(), 0);

    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, centreOf(buttons(1).remove));
    // Right after the click the row is already current but the signal is still to come. Whoever
    // receives it can therefore act on the current row.
    QCOMPARE(remove.count(), 0);
    QCOMPARE(m_view->currentIndex().row(), 1);
    QVERIFY(remove.wait(1000));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, centreOf(buttons(0).moveDown));
    QVERIFY(down.wait(1000));
    QCOMPARE(m_view->currentIndex().row(), 0);
    // The click replaces the earlier selection and does not add to it.
    QCOMPARE(m_view->selectedItems().size(), 1);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, centreOf(buttons(2).profile));
    QVERIFY(setting.wait(1000));
    QCOMPARE(m_view->currentIndex().row(), 2);
}

void TestVideoView::playButtonPausesOnlyTheSoleSelectedRow()
{
    plainPicture(path("play.png"), QSize(24, 24), Qt::darkRed);
    m_view->setListItemPlayImage(path("play.png") + "*" + path("play.png"));
    m_view->setListItemPauseImage(path("play.png") + "*" + path("play.png"));
    m_view->setModel(m_model.get());
    add({"clip.mp4", "second.mp4"});
    showView();
    auto* input = qobject_cast<FfVideoItemInputDelegate*>(m_view->itemDelegateForColumn(0));
    QStyleOptionViewItem option;
    option.initFrom(m_view->viewport());
    option.rect = m_view->visualRect(row(0));
    const FfVideoItemInputDelegate::Layout layout = input->layoutFor(option, row(0));
    QVERIFY(layout.thumbnail.contains(layout.playButton.center()));
    // The button has the size of its picture and is centred somewhere inside the thumbnail, so a
    // click there lands on both.
    QCOMPARE(layout.playButton.size(), QSize(24, 24));

    QSignalSpy play(m_view.get(), &FfVideoView::triggerCurItemPlay);
    QSignalSpy pause(m_view.get(), &FfVideoView::triggerCurItemPause);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, layout.playButton.center());
    // Play is delayed like the other row buttons; the signal must not be sent from within the
    // click.
    QCOMPARE(play.count(), 0);
    QVERIFY(play.wait(1000));

    Item* item = m_model->itemByModelIndex(row(0));
    // There is no player in this test, so the state that makes the button mean pause is set by
    // hand.
    item->setPlayState(Item::PlayState_Playing);
    // Adds row 1 to the selection that the click made, so two rows are selected when the event is
    // triggered.
    m_view->selectionModel()->select(row(1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_view->triggerItemPlayEvent(row(0));
    QTest::qWait(300);
    QCOMPARE(pause.count(), 0);
    // Still the one signal from the first click: with two rows selected a playing row is neither
    // paused nor started again.
    QCOMPARE(play.count(), 1);

    m_view->selectItem(row(0));
    m_view->triggerItemPlayEvent(row(0));
    // Unlike play, pause is sent at once, before triggerItemPlayEvent returns.
    QCOMPARE(pause.count(), 1);
    QTest::qWait(300);
    QCOMPARE(play.count(), 1);
}

void TestVideoView::dropHandsOverLocalFilesOnce()
{
    m_view->setModel(m_model.get());
    showView();
    QSignalSpy dropped(m_view.get(), &FfVideoView::fileDropped);
    const QPoint centre = m_view->viewport()->rect().center();

    QMimeData urls;
    // Two local entries, one of them a folder, are mixed with two remote addresses. The local ones
    // must come through in the order given.
    urls.setUrls({QUrl::fromLocalFile(path("clip.mp4")), QUrl("https://example.org/movie.mp4"),
                  QUrl::fromLocalFile(path("album")), QUrl("ftp://example.org/a.wav")});
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &urls, Qt::LeftButton, Qt::NoModifier);
    // Drag events of an item view arrive at its viewport, so they are sent there.
    QCoreApplication::sendEvent(m_view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    // Move is on offer too, but the view picks copy, so the source has no reason to remove its
    // files.
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(centre, Qt::CopyAction | Qt::MoveAction, &urls, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    // One signal carries the whole list, not one signal per file.
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.first().first().toStringList(), QStringList({path("clip.mp4"), path("album")}));

    QMimeData text;
    text.setText("clip.mp4");
    QDragEnterEvent textEnter(centre, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Starts out refused, so the event ends up accepted only if the view accepts it.
    textEnter.ignore();
    QCoreApplication::sendEvent(m_view->viewport(), &textEnter);
    QVERIFY(!textEnter.isAccepted());
    QDropEvent textDrop(centre, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    textDrop.ignore();
    QCoreApplication::sendEvent(m_view->viewport(), &textDrop);
    QMimeData web;
    web.setUrls({QUrl("https://example.org/movie.mp4")});
    QDropEvent webDrop(centre, Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->viewport(), &webDrop);
    // Neither plain text nor a drop made up of remote addresses sends a signal, not even one with
    // an empty list.
    QCOMPARE(dropped.count(), 1);
    // The view just reports the dropped paths; adding them is left to the receiver, so the model
    // stays empty.
    QCOMPARE(m_model->rowCount(), 0);
}

void TestVideoView::outputEditorTakesOnlyFileNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("spaces around") << "  holiday film  "
                                   << "holiday film";
    // With nothing left after trimming, the stored name falls back to the file's own base name.
    QTest::newRow("only spaces") << "   "
                                 << "clip";
    QTest::newRow("slash refused") << "a/b"
                                   << "ab";
    QTest::newRow("every refused character") << "x?\\/:\"|*<>y"
                                             << "xy";
    // The limit is 50 characters; the 51st key press has no effect.
    QTest::newRow("51st character refused") << QString(51, QLatin1Char('n')) << QString(50, QLatin1Char('n'));
}

void TestVideoView::outputEditorTakesOnlyFileNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const QRegularExpressionValidator check(QRegularExpression(FfVideoItemOutputDelegate::namePattern()));
    QString probe = QStringLiteral("a/b");
    int position = 0;
    // The answer has to be Invalid and not Intermediate, because a line edit drops a key press
    // just for Invalid.
    QCOMPARE(check.validate(probe, position), QValidator::Invalid);

    m_view->setModel(m_model.get());
    add({"clip.mp4"});
    showView();
    const QModelIndex output = row(0, Item::ffvideo_column_output);
    QCOMPARE(output.data(Qt::EditRole).toString(), QStringLiteral("clip"));
    m_view->setCurrentIndex(output);
    m_view->edit(output);
    // While a cell is being edited, indexWidget() returns its open editor, so it also tells
    // whether an editor is there.
    auto* editor = qobject_cast<QLineEdit*>(m_view->indexWidget(output));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("clip"));
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    // The keys arrive one at a time and a refused one leaves the text as it was. Typing a/b gives
    // a, then still a, then ab.
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits the text, but the editor is removed later by the event loop.
    QVERIFY(waitFor([&] { return !m_view->indexWidget(output); }));
    QCOMPARE(output.data(Qt::EditRole).toString(), stored);
}

void TestVideoView::profileCellOpensItsEditorWithOneClick()
{
    m_view->setModel(m_model.get());
    add({"clip.mp4"});
    showView();
    const QModelIndex profile = row(0, Item::ffvideo_column_profile);
    const QPoint cell = m_view->visualRect(profile).center();

    QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, cell);
    // The right button belongs to the context menu and must not open the editor.
    QCOMPARE(m_view->indexWidget(profile), nullptr);

    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, cell);
    auto* box = qobject_cast<PresetryBox*>(m_view->indexWidget(profile));
    QVERIFY(box);
    QCOMPARE(box->showMode(), int(PresetryBox::ListMode));
    // The editor starts with the profile of the row and not with the first entry.
    QCOMPARE(box->currentItemIndex(), m_profile);
    QTreeView* tree = box->findChild<QTreeView*>();
    // The tree sits in a popup window, so its being visible shows that the one click opened the
    // cell and the list together.
    QVERIFY(tree && tree->window()->isVisible());

    // The choice reaches the row at once; the view takes the focus back at the next move.
    box->setCurrentItemIndex(m_otherProfile);
    // Read back before the editor has closed, so the choice must be written on selection and not
    // on commit.
    QCOMPARE(m_model->itemByModelIndex(profile)->profileIndex(), m_otherProfile);
    box->hidePopup();
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), m_view->viewport()->mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->viewport(), &move);
    // The mouse move with the popup gone is what closes the editor; the chosen profile has to
    // survive that.
    QVERIFY(waitFor([&] { return !m_view->indexWidget(profile); }));
    QCOMPARE(m_model->itemByModelIndex(profile)->profileIndex(), m_otherProfile);
}

void TestVideoView::contextMenuSelectsTheRowUnderTheCursor()
{
    m_view->setModel(m_model.get());
    add({"clip.mp4", "second.mp4", "tone.wav"});
    showView(QSize(700, 600));
    QSignalSpy requested(m_view.get(), &QWidget::customContextMenuRequested);
    QSignalSpy selection(m_view.get(), &FfVideoView::selectedItemsChanged);
    // The event goes to the viewport, where a real right click would deliver it, with the matching
    // global position.
    const auto menuAt = [&](const QPoint& at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(m_view->viewport(), &event);
    };
    const auto selectedRows = [&] {
        QList<int> rows;
        for (const QModelIndex& index : m_view->selectedItems())
            rows << index.row();
        // The selection does not promise row order, so the rows are sorted before they are
        // compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    m_view->selectItem(row(0));
    m_view->selectionModel()->select(row(1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(selection.last().first().value<QModelIndexList>().size(), 2);

    menuAt(m_view->visualRect(row(1)).center());
    // A row that is already part of the selection leaves it alone, so the menu can act on several
    // rows.
    QCOMPARE(selectedRows(), QList<int>({0, 1}));
    menuAt(m_view->visualRect(row(2)).center());
    QCOMPARE(selectedRows(), QList<int>({2}));
    // A point 40 pixels below the last row lies on empty ground. The selection is cleared there,
    // and the menu is still requested.
    menuAt(QPoint(20, m_view->visualRect(row(2)).bottom() + 40));
    QCOMPARE(selectedRows(), QList<int>());
    QCOMPARE(requested.count(), 3);
}

void TestVideoView::styleTextsReadBackAndDefaultsComeFromTheSkin()
{
    QCOMPARE(m_view->itemBgImageBorder(), QStringLiteral("0,-1,-1,0"));
    m_view->setSubItemBgImageBorder("4,3,2,1");
    QCOMPARE(m_view->subItemBgImageBorder(), QStringLiteral("4,3,2,1"));
    // Three numbers instead of four and an empty text are both ignored, so the last good border
    // stays.
    m_view->setSubItemBgImageBorder("7,7,7");
    m_view->setSubItemBgImageBorder(QString());
    QCOMPARE(m_view->subItemBgImageBorder(), QStringLiteral("4,3,2,1"));
    m_view->setOpenItemBgBottomImageBorder("0,0,9,0");
    // The height of the bottom strip is not stored apart; it follows the third number of the
    // border.
    QCOMPARE(m_view->openItemBottomHeight(), 9);

    // An image text with too few parts is kept, its pictures are not replaced.
    plainPicture(path("a.png"), QSize(5, 5), Qt::red);
    plainPicture(path("b.png"), QSize(7, 7), Qt::red);
    m_view->setListItemPlayImage(path("a.png") + "*" + path("a.png"));
    m_view->setListItemPlayImage(path("b.png"));
    QCOMPARE(m_view->listItemPlayImage(), path("b.png"));
    // The text is replaced but the picture still measures 5 x 5, so the getter of the text does
    // not tell what is being painted.
    QCOMPARE(m_view->imgListItemPlayImage().size(), QSize(5, 5));

    const QImage skinDVD = FfSkinThumbnails::instance()->defaultThumbnail(FfDefaultThumbnails::DVD, false);
    QVERIFY(!skinDVD.isNull());
    QCOMPARE(m_view->imgThumbDVDImage(), skinDVD);
    m_view->setThumbDVDImage(plainPicture(path("dvd.png"), QSize(30, 20), Qt::darkCyan));
    QCOMPARE(m_view->imgThumbDVDImage().size(), QSize(30, 20));
    m_view->setThumbDVDImage(path("missing.png"));
    // A file that cannot be loaded brings back the skin's picture, not the 30 x 20 one set before.
    QCOMPARE(m_view->imgThumbDVDImage(), skinDVD);
    QVERIFY(m_view->imgThumbChapterImage().isNull());

    // Style sheets reach the properties by name.
    m_view->setStyleSheet(
        QStringLiteral("FfVideoView { qproperty-itemOffsetY: 3; qproperty-itemFontColorS: #123456; }"));
    // Style sheet properties are applied when a widget is polished. This view is not shown, so
    // that has to be asked for.
    m_view->ensurePolished();
    QCOMPARE(m_view->itemOffsetY(), 3);
    QCOMPARE(m_view->itemFontColorS(), QColor("#123456"));
}

void TestVideoView::defaultThumbnailsReachLoadedRows()
{
    for (int kind = 0; kind < FfDefaultThumbnails::KindCount; ++kind) {
        const QImage image = FfSkinThumbnails::instance()->defaultThumbnail(FfDefaultThumbnails::Kind(kind), true);
        // Chapter is the one kind without a default picture, in line with the null image checked
        // in the style test.
        QCOMPARE(image.isNull(), kind == FfDefaultThumbnails::Chapter);
    }
    // The sheet's tracks are made on the loader's thread, which reads the defaults there.
    m_model->setDefaultThumbnails(FfSkinThumbnails::instance());
    // Attached before files are added, so that the row insertions made by the add flow are checked
    // as well.
    QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_view->setModel(m_model.get());
    add({"tone.wav", "album/album.cue"});
    const QImage audio = FfSkinThumbnails::instance()->defaultThumbnail(FfDefaultThumbnails::Audio, false);
    const QImage cue = FfSkinThumbnails::instance()->defaultThumbnail(FfDefaultThumbnails::Cue, false);
    Item* tone = m_model->itemByModelIndex(row(0));
    QCOMPARE(tone->thumbnail(), audio);
    // A default picture fills the thumbnail but must not pass for one taken from the file itself.
    QVERIFY(!tone->isRealThumbnail());
    QCOMPARE(tone->decorationThumbnail().size(), QSize(48, 36));
    Item* sheet = m_model->itemByModelIndex(row(1));
    QCOMPARE(sheet->thumbnail(), cue);
    // The sheet's own row shows the cue picture, while its tracks count as audio and show that
    // one.
    for (int i = 0; i < sheet->itemCount(); ++i)
        QCOMPARE(sheet->item(i)->thumbnail(), audio);
}

QTEST_MAIN(TestVideoView)
#include "test_videoview.moc"
