/*
 * Tests the start page for each product type, finding its widgets by object name. ProductType and
 * isSupportID3Edit are globals that shape the form, so each test sets what it needs before it
 * builds a GettingStartForm, and cleanup() puts the defaults back. The manager products show
 * pg_manager with the long tool bar, the transfer products pg_topc with the option tool bar, and
 * the step buttons on a page press the buttons of its bar. main() writes a product file and names
 * it in the environment before the application object exists, so the whole run belongs to one
 * edition.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "shell/gettingstartform.h"
#include "tracks/blongtoolbarform.h"
#include "tracks/boptiontoolbarform.h"

namespace {

// Asks isHidden() and not isVisible(), because most forms here are never shown and none of their
// widgets would be visible. A widget inside a hidden parent still counts as shown; a missing one
// does not.
bool shown(QWidget* root, const char* name)
{
    QWidget* widget = root->findChild<QWidget*>(QLatin1String(name));
    return widget && !widget->isHidden();
}

// A missing label gives a text with its name in it, so that a failed comparison tells which one
// was not found.
QString text(QWidget* root, const char* name)
{
    auto* label = root->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// What a user can tell of each widget of a form, depth first.
QStringList describe(QWidget* root)
{
    // findChildren() follows the order in which children were added, so two forms give equal lists
    // only if their widgets also stand in the same order.
    QStringList lines;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        // Names and texts go in through arg() calls with two strings, which are replaced in one
        // pass; a percent sign and digit in the first string are not taken for the second's place.
        lines << QStringLiteral("%1 %2 hidden=%3 enabled=%4 text=%5 sheet=%6")
                     .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                     .arg(widget->isHidden())
                     .arg(widget->isEnabled())
                     .arg(text, widget->styleSheet());
    }
    return lines;
}

}  // namespace

// The start page by product type. The whole run is the photo edition, whose
// manager page speaks of iPods only.
class TestGettingStartForm : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void pageFollowsTheProduct_data();
    void pageFollowsTheProduct();
    void stepButtonsPressTheBarsButtons_data();
    void stepButtonsPressTheBarsButtons();
    void picturesAreThereOnceTheFormIsShown();
    void aHiddenPageBuiltLateMatchesOneBuiltAtOnce_data();
    void aHiddenPageBuiltLateMatchesOneBuiltAtOnce();
};

// Runs after every test function and data row, failed ones included, so a product type cannot leak
// into the next.
void TestGettingStartForm::cleanup()
{
    ProductType = ProductFull;
    isSupportID3Edit = false;
}

void TestGettingStartForm::pageFollowsTheProduct_data()
{
    QTest::addColumn<int>("productType");
    QTest::addColumn<bool>("id3");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("shownFrames");
    QTest::addColumn<QStringList>("hiddenFrames");
    QTest::addColumn<QString>("stepTwo");

    // frmID3Note has to stay last: the row without ID3 takes the first five names and expects that
    // one to be hidden.
    const QStringList managerSteps {"frmConnectNote", "frmAddNote",      "frmToDevNote",
                                    "frmToPCNote",    "frmToiTunesNote", "frmID3Note"};
    QTest::newRow("manager") << int(ProductManager) << true << "pg_manager" << managerSteps << QStringList()
                             << QString();
    QTest::newRow("manager without ID3") << int(ProductManager) << false << "pg_manager" << managerSteps.mid(0, 5)
                                         << QStringList {"frmID3Note"} << QString();
    // The tag editor stays on here, so the iTunes step is the only one missing.
    QTest::newRow("manager without iTunes")
        << int(ProductManagerNoITunes) << true << "pg_manager"
        << QStringList {"frmConnectNote", "frmAddNote", "frmToDevNote", "frmToPCNote", "frmID3Note"}
        << QStringList {"frmToiTunesNote"} << QString();
    QTest::newRow("transfer") << int(ProductTransfer) << true << "pg_topc"
                              << QStringList {"frmConnectInfo", "frmCheckInfo", "frmClickInfo"}
                              << QStringList {"frmSMSInfo1", "frmSMSInfo2"}
                              << "2. Check the files you want to transfer to PC.";
    // This row and the next expect the same frames; only the order of SMS and Contacts in the
    // second step's text tells them apart.
    QTest::newRow("phone data") << int(ProductPhoneTransfer) << true << "pg_topc"
                                << QStringList {"frmSMSInfo1", "frmSMSInfo2", "frmClickInfo"}
                                << QStringList {"frmConnectInfo", "frmCheckInfo"}
                                << "2. Select SMS/Contacts and transfer to PC.";
    QTest::newRow("contacts first") << int(ProductContactsTransfer) << true << "pg_topc"
                                    << QStringList {"frmSMSInfo1", "frmSMSInfo2", "frmClickInfo"}
                                    << QStringList {"frmConnectInfo", "frmCheckInfo"}
                                    << "2. Select Contacts/SMS and transfer to PC.";
}

void TestGettingStartForm::pageFollowsTheProduct()
{
    QFETCH(int, productType);
    QFETCH(bool, id3);
    QFETCH(QString, page);
    QFETCH(QStringList, shownFrames);
    QFETCH(QStringList, hiddenFrames);
    QFETCH(QString, stepTwo);
    // Set before the form is built, since its constructor picks the page and the frames.
    ProductType = productType;
    isSupportID3Edit = id3;
    GettingStartForm form;
    // A language change puts the edition texts back over the plain ones.
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers the event before it returns, so the texts can be compared right away.
    QCoreApplication::sendEvent(&form, &change);

    auto* pages = form.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    QCOMPARE(pages->currentWidget()->objectName(), page);
    QCOMPARE(form.isTransferPage(), page == QLatin1String("pg_topc"));
    for (const QString& frame : shownFrames)
        QVERIFY2(shown(&form, frame.toLatin1().constData()), qPrintable(frame));
    for (const QString& frame : hiddenFrames)
        QVERIFY2(!shown(&form, frame.toLatin1().constData()), qPrintable(frame));

    if (!form.isTransferPage()) {
        QCOMPARE(text(&form, "lblConnectTip"), QStringLiteral("1. Please connect iPod."));
        QCOMPARE(text(&form, "label_24"), QStringLiteral(" to import file(s) to iPod."));
        QCOMPARE(text(&form, "label_30"),
                 QStringLiteral(" to export file(s) from iPod, iPhone or iPad to iTunes library."));
        auto* bar = form.findChild<BLongToolBarForm*>(QStringLiteral("frmWorkZone"));
        QVERIFY(bar);
        QCOMPARE(shown(bar, "btnToiTunes"), productType != ProductManagerNoITunes);
        // The second step's text belongs to the transfer page, which is why the manager rows leave
        // it empty.
        return;
    }
    // The phone products have their own set of step labels, so the second step is read from
    // another label there.
    const bool phone = isPhoneTransferProduct(productType);
    QCOMPARE(text(&form, phone ? "lblCheckTip_2" : "lblCheckTip"), stepTwo);
    if (phone)
        QCOMPARE(text(&form, "lblConnectTip_3"), QStringLiteral("1. Please connect your iPhone. "));
    auto* bar = form.findChild<BOptionToolBarForm*>(QStringLiteral("frmWorkZone_2"));
    QVERIFY(bar);
    QCOMPARE(shown(bar, "btnIPhoneTransfer_topc"), phone);
    QCOMPARE(shown(bar, "btnBackup_topc"), phone);
    QCOMPARE(shown(bar, "btnTransfer_topc"), !phone);
    // The button is there but off: nothing in this test gives the form a device.
    if (phone)
        QVERIFY(!bar->findChild<QWidget*>(QStringLiteral("btnIPhoneTransfer_topc"))->isEnabled());
    // No picture for the language: the plain one.
    const QString root = ZuResourceMgr::instance()->productResourceRoot() + QLatin1Char('/');
    // Makes sure that the fallback is what gets tested: with a picture for English the form could
    // rightly choose that one.
    QVERIFY(!QFile::exists(root + QStringLiteral("/nailpic_en.png")));
    // root already ends in a slash and the pattern adds another. The sheets are compared letter
    // for letter, so the double slash has to stay in the expected text.
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lblNailPic"))->styleSheet(),
             QStringLiteral("border-image: url(%1/nailpic.png);").arg(root));
}

void TestGettingStartForm::stepButtonsPressTheBarsButtons_data()
{
    QTest::addColumn<int>("productType");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("barButton");
    // Each row pairs a step button on the page with the bar button whose click it must cause.
    QTest::newRow("add") << int(ProductManager) << "lblBtnAdd"
                         << "btnAdd";
    QTest::newRow("to device") << int(ProductManager) << "lblBtnToDev"
                               << "btnToDevice";
    QTest::newRow("to PC") << int(ProductManager) << "lblBtnToPC"
                           << "btnToPC";
    QTest::newRow("to iTunes") << int(ProductManager) << "lblBtnToiTunes"
                               << "btnToiTunes";
    QTest::newRow("transfer") << int(ProductTransfer) << "btnTransferTip"
                              << "btnTransfer_topc";
}

void TestGettingStartForm::stepButtonsPressTheBarsButtons()
{
    QFETCH(int, productType);
    QFETCH(QString, step);
    QFETCH(QString, barButton);
    ProductType = productType;
    GettingStartForm form;
    // Despite their lbl prefix these are tool buttons; findChild() would return null if the type
    // did not fit.
    auto* stepButton = form.findChild<QToolButton*>(step);
    auto* target = form.findChild<QAbstractButton*>(barButton);
    QVERIFY(stepButton && target);
    // The spy sits on the bar's button, not on the step that is clicked, so it counts only presses
    // that were passed on.
    QSignalSpy pressed(target, &QAbstractButton::clicked);

    // With nothing to act on the bar's button is off, and so is the step.
    target->setEnabled(false);
    stepButton->click();
    QCOMPARE(pressed.count(), 0);
    target->setEnabled(true);
    target->setVisible(true);
    stepButton->click();
    QCOMPARE(pressed.count(), 1);
}

// The pictures come with the form's first polish, so a shown form has them.
void TestGettingStartForm::picturesAreThereOnceTheFormIsShown()
{
    GettingStartForm form;
    form.show();
    // Qt polishes a widget before it is first shown, so by the time the window is exposed the
    // style sheets are set.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString root = ZuResourceMgr::instance()->productResourceRoot() + QLatin1Char('/');
    // The selector limits the picture to the named frame; a sheet without one would put it on
    // every child widget too.
    QCOMPARE(form.findChild<QFrame*>(QStringLiteral("frmViewZone"))->styleSheet(),
             QStringLiteral("QFrame#frmViewZone{border-image: url(%1/getting_start_bg.png);}").arg(root));
    QCOMPARE(form.findChild<QFrame*>(QStringLiteral("frmViewZone_2"))->styleSheet(),
             QStringLiteral("QFrame#frmViewZone_2{border-image: url(%1/getting_start_bg.png);}").arg(root));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lblDevicePic"))->styleSheet(),
             QStringLiteral("border-image: url(%1/devicepic.png);").arg(root));
}

void TestGettingStartForm::aHiddenPageBuiltLateMatchesOneBuiltAtOnce_data()
{
    // late tells whether pg_topc is still missing right after the form is built.
    QTest::addColumn<int>("productType");
    QTest::addColumn<bool>("late");
    QTest::newRow("manager") << int(ProductManager) << true;
    QTest::newRow("manager without iTunes") << int(ProductManagerNoITunes) << true;
    // The transfer page is the one shown, so it is there from the start.
    QTest::newRow("transfer") << int(ProductTransfer) << false;
}

void TestGettingStartForm::aHiddenPageBuiltLateMatchesOneBuiltAtOnce()
{
    QFETCH(int, productType);
    QFETCH(bool, late);
    ProductType = productType;
    GettingStartForm atOnce;
    // The switch is static and counts for forms built while it is on. It goes off again at once so
    // that only later is affected.
    GettingStartForm::setBuildHiddenPageLate(true);
    GettingStartForm later;
    GettingStartForm::setBuildHiddenPageLate(false);
    QCOMPARE(later.findChild<QWidget*>(QStringLiteral("pg_topc")) == nullptr, late);
    // Both forms are shown first, so that both have been polished and the pictures in their style
    // sheets can be compared.
    for (GettingStartForm* form : {&atOnce, &later}) {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    // The late page joins a form that is already polished and on screen. It must still get the
    // same texts, states and style sheets, all of which describe() lists.
    later.ensureHiddenPage();
    QCOMPARE(describe(&later), describe(&atOnce));

    // The late page also has to hear of a language change, or its texts would stay behind.
    QEvent change(QEvent::LanguageChange);
    for (GettingStartForm* form : {&atOnce, &later})
        QCoreApplication::sendEvent(form, &change);
    QCOMPARE(describe(&later), describe(&atOnce));

    // Looked up only now, because in the manager rows the button does not exist before
    // ensureHiddenPage(). The click shows that the late page's step is connected to its bar.
    auto* target = later.findChild<QAbstractButton*>(QStringLiteral("btnTransfer_topc"));
    target->setEnabled(true);
    target->setVisible(true);
    QSignalSpy pressed(target, &QAbstractButton::clicked);
    later.findChild<QToolButton*>(QStringLiteral("btnTransferTip"))->click();
    QCOMPARE(pressed.count(), 1);
}

// Written out in place of QTEST_MAIN because the product file has to be ready before QApplication
// is created.
int main(int argc, char** argv)
{
    // Declared before the application, so the folder is destroyed after it and the product file
    // lasts for the whole run.
    QTemporaryDir folder;
    const QString productFile = folder.filePath(QStringLiteral("product.ini"));
    QFile file(productFile);
    if (file.open(QIODevice::WriteOnly))
        file.write("[Product]\nProductName=Harborline Photo\nProductNativeName=Harborline Photo\n");
    // Closing flushes the text to disk before anything reads the file.
    file.close();
    qputenv("HARBORLINE_PRODUCT_FILE", QFile::encodeName(productFile));
    QApplication app(argc, argv);
    TestGettingStartForm test;
    const int result = QTest::qExec(&test, argc, argv);
    // The singleton is released while the application object still exists; left to static
    // destruction it would outlive it.
    DeviceModel::release();
    return result;
}

#include "test_gettingstartform.moc"
