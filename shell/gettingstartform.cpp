/*
 * Builds the start page as a stack of up to two pages, each a picture zone with numbered steps
 * above a live tool bar, and lets the step buttons press the buttons of that bar. The constructor
 * builds, translates, applies the product's texts and connects, in that order; the background
 * pictures wait for the first Polish event. The transfer page may be left out at first and added
 * by ensureHiddenPage, so a null m_pgToPC means "not built yet" and is tested wherever that page
 * is touched. A language change runs the texts again, the general ones before the product's.
 */
#include "shell/gettingstartform.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "picturedecoder.h"
#include "standardicons.h"
#include "zuresourcemgr.h"
#include "zushowwithwindow.h"

#include "core/controller/deviceadmission.h"
#include "core/controller/devicemodel.h"
#include "core/services/isoneof.h"
#include "core/settings/productswitches.h"
#include "tracks/blongtoolbarform.h"
#include "tracks/boptiontoolbarform.h"

namespace {

// Set by the main window before it makes its forms.
bool buildHiddenPageLate = false;

// The decoder and the style sheets of both zones take the path from here, so they name the same
// file.
QString backgroundPath(const QString& resourceFolder)
{
    return resourceFolder + QStringLiteral("/getting_start_bg.png");
}

QGridLayout* centredGrid(QFrame* frame, const char* name)
{
    // Expanding spacers fill the middle cells of the four sides of a 3 by 3 grid. The centre cell
    // (1, 1) stays free for the caller, and what is put there keeps to the middle as the frame
    // grows.
    auto* grid = new QGridLayout(frame);
    grid->setObjectName(QLatin1String(name));
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    return grid;
}

template <class W> W* named(QWidget* parent, const char* name)
{
    // The object names are more than labels: the style sheets set in this file select the picture
    // zones by name, and pressBarButton finds its targets the same way.
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QToolButton* stepButton(QWidget* parent, const char* name)
{
    auto* button = named<QToolButton>(parent, name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QHBoxLayout* tightRow(QFrame* frame)
{
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

// A page of the stack: the picture zone with the step block centred in it,
// above the tool bar that the caller adds to `layout`.
struct StepPage
{
    // Plain pointers handed back by value; the widgets and layouts belong to their Qt parents, so
    // dropping the struct frees nothing.
    QWidget* page;
    QVBoxLayout* layout;
    QFrame* zone;
    QFrame* info;
    QVBoxLayout* steps;
};

StepPage addStepPage(QStackedWidget* stack, const char* pageName, const char* layoutName, const char* zoneName,
                     const char* gridName, const char* infoName, const char* stepsName)
{
    StepPage built;
    built.page = named<QWidget>(stack, pageName);
    // In the stack before it is filled: the stack shows its first page at
    // once, which works out the style of everything the page holds by then.
    stack->addWidget(built.page);
    built.layout = new QVBoxLayout(built.page);
    built.layout->setObjectName(QLatin1String(layoutName));
    built.layout->setContentsMargins(0, 0, 0, 0);
    built.layout->setSpacing(0);
    built.zone = named<QFrame>(built.page, zoneName);
    QGridLayout* grid = centredGrid(built.zone, gridName);
    built.info = named<QFrame>(built.zone, infoName);
    built.steps = new QVBoxLayout(built.info);
    built.steps->setObjectName(QLatin1String(stepsName));
    built.steps->setSpacing(10);
    grid->addWidget(built.info, 1, 1);
    // The zone goes in first, so the tool bar the caller adds to the layout lands below it.
    built.layout->addWidget(built.zone);
    return built;
}

}  // namespace

GettingStartForm::GettingStartForm(QWidget* parent)
    : QFrame(parent)
{
    // Decides which page is shown for the whole life of the form; it is not worked out again.
    onTransferPage =
        isOneOf(ProductType, {ProductTransfer, ProductTransferLite, ProductPhoneTransfer, ProductContactsTransfer});
    // The page that will be shown is always built here. With late building set and a product
    // outside the four above, only the manager page exists after this; with a transfer product
    // both are built, whatever the setting.
    setupUi(onTransferPage || !buildHiddenPageLate);
    retranslateUi();
    // Has to be known before applyProductTexts, which makes the path of the checking step's
    // picture from it.
    resourceFolder = ZuResourceMgr::instance()->productResourceRoot() + QLatin1Char('/');
    m_background = std::make_unique<PictureDecoder>(backgroundPath(resourceFolder));

    m_stackedWidget->setCurrentWidget(onTransferPage ? m_pgToPC : m_pgManager);
    // Must follow retranslateUi, which would otherwise put the general texts back over the
    // product's.
    applyProductTexts();

    ZuShowWithWindow::setShown(m_id3Step.frame, isSupportID3Edit);
    m_frmWorkZone->updateButtonStatus();
    if (ProductType == ProductManagerNoITunes)
        m_toiTunesStep.frame->hide();
    connectSteps();
    if (m_pgToPC)
        finishTransferPage();
}

GettingStartForm::~GettingStartForm() = default;

void GettingStartForm::setBuildHiddenPageLate(bool late)
{
    buildHiddenPageLate = late;
}

void GettingStartForm::ensureHiddenPage()
{
    // Makes repeated calls harmless. A second pass would add another page and another set of
    // widgets to the stack.
    if (m_pgToPC)
        return;
    // Brings the late page to the state the constructor gives an early one. Adding it does not
    // change the page the stack is showing.
    setupTransferPage();
    retranslateTransferPage();
    applyTransferPageTexts();
    // If the form has been polished already, event() will not set the pictures again, so it is
    // done here; otherwise event() finds the page and does it.
    if (m_picturesSet)
        setTransferPagePictures();
    finishTransferPage();
}

void GettingStartForm::finishTransferPage()
{
    // The first two steps exist in two wordings with the same numbers, and one of each pair is
    // shown. The parent of each label is the row frame made by addTextStep, so the whole row comes
    // or goes and not just its text.
    const bool phone = isPhoneTransferProduct(ProductType);
    ZuShowWithWindow::setShown(m_lblConnectTip2->parentWidget(), !phone);
    ZuShowWithWindow::setShown(m_lblCheckTip->parentWidget(), !phone);
    ZuShowWithWindow::setShown(m_lblConnectTip3->parentWidget(), phone);
    ZuShowWithWindow::setShown(m_lblCheckTip2->parentWidget(), phone);
    m_frmWorkZone2->updateButtonStatus();
    m_frmWorkZone2->showPhoneDataButtons(1);
    BOptionToolBarForm* optionBar = m_frmWorkZone2;
    // Connected once for each built page; a second connection would press the bar's button twice
    // for one click.
    connect(m_btnTransferTip, &QToolButton::clicked, this,
            [optionBar] { pressBarButton(optionBar, "btnTransfer_topc"); });
}

// Makes a row that reads as one sentence, such as "2. Click [Add] to import file(s)...", with the
// button between two labels. The texts and icons are set later through the returned pointers. The
// closing spacer keeps the row to the left.
GettingStartForm::Step GettingStartForm::addStep(QWidget* parent, QVBoxLayout* layout, const char* frameName,
                                                 const char* beforeName, const char* buttonName, const char* afterName)
{
    Step step;
    step.frame = named<QFrame>(parent, frameName);
    QHBoxLayout* row = tightRow(step.frame);
    step.before = named<QLabel>(step.frame, beforeName);
    step.button = stepButton(step.frame, buttonName);
    step.button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    step.after = named<QLabel>(step.frame, afterName);
    row->addWidget(step.before);
    row->addWidget(step.button);
    row->addWidget(step.after);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(step.frame);
    return step;
}

QLabel* GettingStartForm::addTextStep(QWidget* parent, QVBoxLayout* layout, const char* frameName,
                                      const char* labelName)
{
    auto* frame = named<QFrame>(parent, frameName);
    QHBoxLayout* row = tightRow(frame);
    auto* label = named<QLabel>(frame, labelName);
    row->addWidget(label);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(frame);
    // Only the label is returned. finishTransferPage reaches the row through
    // label->parentWidget(), so the label must stay a direct child of its frame.
    return label;
}

void GettingStartForm::setupUi(bool withTransferPage)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GettingStartForm"));
    resize(570, 424);
    auto* verticalLayout3 = new QVBoxLayout(this);
    verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout3->setContentsMargins(0, 0, 0, 0);
    verticalLayout3->setSpacing(0);
    m_stackedWidget = named<QStackedWidget>(this, "stackedWidget");
    verticalLayout3->addWidget(m_stackedWidget);
    // The manager page is built even for the transfer products, since the constructor and the text
    // methods use its widgets without a test for null.
    setupManagerPage();
    if (withTransferPage)
        setupTransferPage();
}

void GettingStartForm::setupManagerPage()
{
    const StepPage built = addStepPage(m_stackedWidget, "pg_manager", "verticalLayout_2", "frmViewZone", "gridLayout",
                                       "frmGSInfo", "verticalLayout");
    m_pgManager = built.page;
    m_frmViewZone = built.zone;
    QFrame* frmGSInfo = built.info;
    QVBoxLayout* steps = built.steps;
    auto* title = new QHBoxLayout;
    title->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_btnIco = stepButton(frmGSInfo, "btnIco");
    m_btnIco->setIcon(StandardIcons::icon(style(), QStyle::SP_MessageBoxInformation));
    m_lblGettingStart = named<QLabel>(frmGSInfo, "lblGettingStart");
    title->addWidget(m_btnIco);
    title->addWidget(m_lblGettingStart);
    title->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    steps->addLayout(title);
    // The order of these calls is the order on the page and has to match the numbers 1 to 6
    // written into the texts in retranslateUi.
    m_lblConnectTip = addTextStep(frmGSInfo, steps, "frmConnectNote", "lblConnectTip");
    m_addStep = addStep(frmGSInfo, steps, "frmAddNote", "label_23", "lblBtnAdd", "label_24");
    m_toDevStep = addStep(frmGSInfo, steps, "frmToDevNote", "label_25", "lblBtnToDev", "label_26");
    m_toPCStep = addStep(frmGSInfo, steps, "frmToPCNote", "label_27", "lblBtnToPC", "label_28");
    m_toiTunesStep = addStep(frmGSInfo, steps, "frmToiTunesNote", "label_29", "lblBtnToiTunes", "label_30");
    m_id3Step = addStep(frmGSInfo, steps, "frmID3Note", "label_31", "lblBtnID3", "label_32");

    // Made before the icons are copied below, as they are read from its buttons.
    m_frmWorkZone = new BLongToolBarForm(m_pgManager);
    m_frmWorkZone->setObjectName(QStringLiteral("frmWorkZone"));
    built.layout->addWidget(m_frmWorkZone);

    // The step buttons wear the icons of the bar's buttons they stand for.
    const struct
    {
        QToolButton* step;
        const char* barButton;
    } icons[] = {{m_addStep.button, "btnAdd"},
                 {m_toDevStep.button, "btnToDevice"},
                 {m_toPCStep.button, "btnToPC"},
                 {m_toiTunesStep.button, "btnToiTunes"},
                 {m_id3Step.button, "btnEdit"}};
    for (const auto& entry : icons) {
        // A bar without a button of that name leaves the step without an icon. The icon is copied
        // once, so a later change on the bar does not reach the step.
        if (auto* bar = m_frmWorkZone->findChild<QToolButton*>(QLatin1String(entry.barButton)))
            entry.step->setIcon(bar->icon());
    }
}

void GettingStartForm::setupTransferPage()
{
    const StepPage built = addStepPage(m_stackedWidget, "pg_topc", "verticalLayout_4", "frmViewZone_2", "gridLayout_2",
                                       "frmGSInfo_2", "verticalLayout_5");
    m_pgToPC = built.page;
    m_frmViewZone2 = built.zone;
    QFrame* info = built.info;
    QVBoxLayout* steps = built.steps;
    m_lblGettingStart2 = named<QLabel>(info, "lblGettingStart_2");
    steps->addWidget(m_lblGettingStart2);
    m_lblConnectTip2 = addTextStep(info, steps, "frmConnectInfo", "lblConnectTip_2");
    m_lblConnectTip3 = addTextStep(info, steps, "frmSMSInfo1", "lblConnectTip_3");
    m_lblDevicePic = named<QLabel>(info, "lblDevicePic");
    // The picture arrives as a border-image, which stretches to the label but gives it no size of
    // its own, hence the fixed size. The same holds for m_lblNailPic, which has no text either and
    // would otherwise collapse.
    m_lblDevicePic->setFixedSize(120, 90);
    steps->addWidget(m_lblDevicePic);
    m_lblCheckTip = addTextStep(info, steps, "frmCheckInfo", "lblCheckTip");
    m_lblCheckTip2 = addTextStep(info, steps, "frmSMSInfo2", "lblCheckTip_2");
    m_lblNailPic = named<QLabel>(info, "lblNailPic");
    m_lblNailPic->setFixedSize(240, 90);
    steps->addWidget(m_lblNailPic);
    auto* clickFrame = named<QFrame>(info, "frmClickInfo");
    QHBoxLayout* clickRow = tightRow(clickFrame);
    m_lblClickTip = named<QLabel>(clickFrame, "lblClickTip");
    m_btnTransferTip = stepButton(clickFrame, "btnTransferTip");
    clickRow->addWidget(m_lblClickTip);
    clickRow->addWidget(m_btnTransferTip);
    clickRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    steps->addWidget(clickFrame);

    m_frmWorkZone2 = new BOptionToolBarForm(m_pgToPC);
    m_frmWorkZone2->setObjectName(QStringLiteral("frmWorkZone_2"));
    built.layout->addWidget(m_frmWorkZone2);
}

void GettingStartForm::pressBarButton(QWidget* bar, const char* name)
{
    // A name the bar does not have is passed over silently, so renaming a bar button leaves its
    // step without effect. The hidden test is needed because click() works on a hidden button too;
    // isHidden() looks at the button's own state, not at whether its parents are on screen.
    auto* button = bar->findChild<QAbstractButton*>(QLatin1String(name));
    if (button && button->isEnabled() && !button->isHidden())
        button->click();
}

void GettingStartForm::connectSteps()
{
    // The lambdas keep a copy of the bar's pointer. With the form as context object the
    // connections end with it, and the bar is a descendant of the form.
    BLongToolBarForm* bar = m_frmWorkZone;
    connect(m_addStep.button, &QToolButton::clicked, this, [bar] { pressBarButton(bar, "btnAdd"); });
    connect(m_toDevStep.button, &QToolButton::clicked, this, [bar] { pressBarButton(bar, "btnToDevice"); });
    connect(m_toPCStep.button, &QToolButton::clicked, this, [bar] { pressBarButton(bar, "btnToPC"); });
    connect(m_toiTunesStep.button, &QToolButton::clicked, this, [bar] { pressBarButton(bar, "btnToiTunes"); });
    // The bar's own edit button only tells its owner; here the step asks the controller.
    connect(m_id3Step.button, &QToolButton::clicked, DeviceModel::instance(), &DeviceModel::on_ModifyID3Info);
}

void GettingStartForm::retranslateUi()
{
    m_lblGettingStart->setText(tr("Getting Started"));
    m_lblConnectTip->setText(tr("1. Please connect iPod, iPhone or iPad."));
    // QT_TR_NOOP only marks the strings for translation; the lookup happens in the loop through
    // tr(), so each run gives the language then installed. The spaces at the ends of the strings
    // set the words apart from the button.
    const struct
    {
        Step& step;
        const char* before;
        const char* button;
        const char* after;
    } steps[] = {
        {m_addStep, QT_TR_NOOP("2. Click "), QT_TR_NOOP("Add"),
         QT_TR_NOOP(" to import file(s) to iPod, iPhone or iPad.")},
        {m_toDevStep, QT_TR_NOOP("3. Click "), QT_TR_NOOP("To Dev"),
         QT_TR_NOOP(" to export file(s) from iPod, iPhone or iPad to other devices.")},
        {m_toPCStep, QT_TR_NOOP("4. Click "), QT_TR_NOOP("To Pc"),
         QT_TR_NOOP(" to export file(s) from iPod, iPhone or iPad to computer.")},
        {m_toiTunesStep, QT_TR_NOOP("5. Click "), QT_TR_NOOP("To iTunes"),
         QT_TR_NOOP(" to export file(s) from iPod, iPhone or iPad to iTunes library.")},
        {m_id3Step, QT_TR_NOOP("6. Click "), QT_TR_NOOP("ID3"), QT_TR_NOOP(" to edit the information of ID3.")},
    };
    for (const auto& entry : steps) {
        entry.step.before->setText(tr(entry.before));
        entry.step.button->setText(tr(entry.button));
        entry.step.after->setText(tr(entry.after));
    }
    // A page not built yet is skipped; ensureHiddenPage translates it when it is made, in the
    // language of that moment.
    if (m_pgToPC)
        retranslateTransferPage();
}

void GettingStartForm::retranslateTransferPage()
{
    m_lblGettingStart2->setText(tr("Getting Started"));
    m_lblConnectTip2->setText(tr("1. Please connect iPod, iPhone or iPad."));
    m_lblConnectTip3->setText(tr("1. Please connect your iPhone. "));
    m_lblDevicePic->setText(tr("Device Picture"));
    m_lblCheckTip->setText(tr("2. Check the files you want to transfer to PC."));
    m_lblCheckTip2->setText(tr("2. Select SMS/Contacts and transfer to PC."));
    // The picture comes from the skin.
    m_lblNailPic->clear();
    m_lblClickTip->setText(tr("3. Click \"Transfer\" to start the transfer."));
    m_btnTransferTip->setText(tr("Transfer"));
}

void GettingStartForm::applyProductTexts()
{
    // Replaces the texts of the steps 1 to 4 that name several devices. The general wording is not
    // restored here, so retranslateUi has to run first.
    if (DeviceAdmission::isPhotoEdition()) {
        m_lblConnectTip->setText(tr("1. Please connect iPod."));
        m_addStep.after->setText(tr(" to import file(s) to iPod."));
        m_toDevStep.after->setText(tr(" to export file(s) from iPod to other devices."));
        m_toPCStep.after->setText(tr(" to export file(s) from iPod to computer."));
    }
    if (m_pgToPC)
        applyTransferPageTexts();
}

void GettingStartForm::applyTransferPageTexts()
{
    if (onTransferPage) {
        // Prefers a picture for the current language: if currentLanguage() gives "de",
        // nailpic_de.png is tried first, then nailpic.png. Since changeEvent leads here too, the
        // picture follows a change of language. A form that shows the manager page does not set it
        // at all.
        QString picture =
            QStringLiteral("%1/nailpic_%2.png").arg(resourceFolder, ZuResourceMgr::instance()->currentLanguage());
        if (!QFile::exists(picture))
            picture = resourceFolder + QStringLiteral("/nailpic.png");
        m_lblNailPic->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(picture));
    }
    if (ProductType == ProductContactsTransfer)
        m_lblCheckTip2->setText(tr("2. Select Contacts/SMS and transfer to PC."));
}

// Set as the form is first polished, before what it holds is: a widget with a
// style sheet of its own has its style worked out again, with all it holds,
// whenever one of its parents moves, and the main window moves into its frame
// after it is built.
bool GettingStartForm::event(QEvent* event)
{
    // The flag lets this run once. It also guards the decoder, which is dropped below: a second
    // pass would go through a null m_background.
    if (event->type() == QEvent::Polish && !m_picturesSet) {
        m_picturesSet = true;
        // Done before the style sheet that names the same file is set; the decoder has no further
        // use after that.
        m_background->keepAsPixmapOfFile();
        m_background.reset();
        // The selector keeps the picture to the zone itself. A bare border-image would also apply
        // to the frames and labels inside it.
        m_frmViewZone->setStyleSheet(
            QStringLiteral("QFrame#frmViewZone{border-image: url(%1);}").arg(backgroundPath(resourceFolder)));
        if (m_pgToPC)
            setTransferPagePictures();
    }
    return QFrame::event(event);
}

void GettingStartForm::setTransferPagePictures()
{
    // Called from event() if the page exists when the form is polished, and from ensureHiddenPage
    // if it is built afterwards.
    m_frmViewZone2->setStyleSheet(
        QStringLiteral("QFrame#frmViewZone_2{border-image: url(%1);}").arg(backgroundPath(resourceFolder)));
    m_lblDevicePic->setStyleSheet(QStringLiteral("border-image: url(%1/devicepic.png);").arg(resourceFolder));
}

void GettingStartForm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // This order is required: retranslateUi writes the general texts, then applyProductTexts
        // replaces those that differ for the product.
        retranslateUi();
        applyProductTexts();
    }
}
