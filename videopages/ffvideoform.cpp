// The video page: its widgets, its two modes, the list's view mode, the model
// it is given, and what it does when shown or translated.
#include "videopages/ffvideoform.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "formparts.h"
#include "presetrybox.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"
#include "core/devices/abstractdevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/settings/productswitches.h"
#include "tracks/bshorttoolbarform.h"
#include "tracks/trackdisplaycustomstyle.h"
#include "videopages/converteroptionholder.h"
#include "videopages/gettingstartedfrm.h"
#include "videopages/optiondialog.h"
#include "videopages/profilecodecoverride.h"
#include "videopages/videolistactions.h"
#include "videopages/videopageprofiles.h"
#include "videopages/videopagetoolrules.h"

namespace {

// A missing parameter, an empty one and one that is no number all give 0, so callers cannot tell
// them from a stated 0.
int productNumber(const char* key)
{
    return ZuProductInfo::instance()->extendParam(QLatin1String(key)).trimmed().toInt();
}

bool productSwitch(const char* key)
{
    // Only exactly 1 switches on: "1" with blanks around it counts, while "2" or "true" leaves the
    // switch off.
    return productNumber(key) == 1;
}

// The parent owns the button and the layout only places it, so the order of calls in setupUi is
// the order from left to right. Without textBeside the button keeps Qt's default style and shows
// its icon alone.
QToolButton* addToolButton(QWidget* parent, QBoxLayout* layout, const char* name, bool textBeside, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    if (textBeside)
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCheckable(checkable);
    layout->addWidget(button);
    return button;
}

// The row is made without a parent; it gets one when the caller passes it to addLayout, so each
// caller has to do that or the row is lost.
QHBoxLayout* tightRow(const char* name)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    row->setSpacing(0);
    return row;
}

QLabel* rightAlignedLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

FfVideoForm::FfVideoForm(QWidget* parent)
    : QFrame(parent, Qt::WindowFlags())
{
    // The order matters: setupUi creates the widgets used by everything below, m_profiles needs
    // the profile box from it, and init connects buttons to m_profiles. Moving init up would
    // connect to an object that does not exist yet.
    setupUi();
    m_profiles = new VideoPageProfiles(ui.cmbProfile, this);
    ui.ffVideoView->installEventFilter(this);
    ui.frmShortToolBar->setConvertMode();
    ui.btnBDPlaylistMode->hide();
    ui.btnBDFileMode->hide();
    // setDVDRipMode decides again from the mode.
    const bool takesDrops = productSwitch("enableVideoInput");
    ui.frmGettingStarted->setAcceptDrops(takesDrops);
    ui.ffVideoView->setAcceptDrops(takesDrops);
    chooseViewMode();

    connect(ui.btnMerge, &QToolButton::clicked, this, &FfVideoForm::onActMerge);
    connect(ui.btnRename, &QToolButton::clicked, this, &FfVideoForm::onActRename);
    connect(ui.btnRemove, &QToolButton::clicked, this, &FfVideoForm::onActRemove);
    connect(ui.btnRemoveAll, &QToolButton::clicked, this, &FfVideoForm::onActRemoveAll);
    connect(ui.btnProperties, &QToolButton::clicked, this, &FfVideoForm::onActProperty);
    connect(ui.btnMoveUp, &QToolButton::clicked, this, &FfVideoForm::onActMoveUp);
    connect(ui.btnMoveDown, &QToolButton::clicked, this, &FfVideoForm::onActMoveDown);
    connect(ui.btnBDPlaylistMode, &QToolButton::clicked, this, &FfVideoForm::onBtnBDPlaylistModeClicked);
    connect(ui.btnBDFileMode, &QToolButton::clicked, this, &FfVideoForm::onBtnBDFileModeClicked);
    connect(ui.ffVideoView, &FfVideoView::selectedItemsChanged, this, &FfVideoForm::onFfVideoViewSelectedItemsChanged);
    connect(ui.ffVideoView, &FfVideoView::fileDropped, this, &FfVideoForm::onFfVideoViewFileDropped);
    connect(ui.ffVideoView, &QWidget::customContextMenuRequested, this, &FfVideoForm::onFfVideoViewContextMenu);
    connect(ui.ffVideoView, &QAbstractItemView::doubleClicked, this, &FfVideoForm::onFfVideoViewDoubleClicked);
    // The start page sends its drops and menu requests to the same slots as the list, so the form
    // answers alike whichever page of the stack is in front.
    connect(ui.frmGettingStarted, &GettingStartedFrm::fileDropped, this, &FfVideoForm::onFfVideoViewFileDropped);
    connect(ui.frmGettingStarted, &QWidget::customContextMenuRequested, this, &FfVideoForm::onFfVideoViewContextMenu);

    init();
    refreshButtons();

    // Shortcuts without a menu entry.
    auto* allProfiles = new QAction(this);
    allProfiles->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_P));
    connect(allProfiles, &QAction::triggered, this, &FfVideoForm::onAccelLoadFilesWithProfiles);
    // Having the form as parent only settles who deletes the action. Its shortcut starts to work
    // when the action is added to a widget, which for an action in no menu is done here.
    addAction(allProfiles);
    auto* h264Profiles = new QAction(this);
    h264Profiles->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_H));
    connect(h264Profiles, &QAction::triggered, this, &FfVideoForm::onAccelLoadFilesWithH264Profiles);
    addAction(h264Profiles);
}

FfVideoForm::~FfVideoForm() = default;

FfVideoModel* FfVideoForm::ffVideoModel() const
{
    return model;
}

// Stacks, from top to bottom, the upper tool bar, a stack of two pages, the output settings and
// the short tool bar. The object names are more than labels: the style sheet in setDVDRipMode
// finds its frame by the name frmGettingStarted, so renaming the frame there alone would lose the
// picture. Buttons and labels are created without texts, and retranslateUi fills them in at the
// end, when all of them exist.
void FfVideoForm::setupUi()
{
    // A name the creator has already given is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FfVideoForm"));
    resize(1415, 344);
    auto* outer = tightLayout<QVBoxLayout>(this, "verticalLayout_5");

    ui.frmTopToolBar = new QFrame(this);
    ui.frmTopToolBar->setObjectName(QStringLiteral("frmTopToolBar"));
    auto* top = new QHBoxLayout(ui.frmTopToolBar);
    top->setObjectName(QStringLiteral("horizontalLayout_3"));
    // This spacer and its twin after the last command button share the free width, which keeps the
    // commands in the middle of what the view and acceleration buttons leave. Hidden buttons take
    // no room, so the group stays centred when setDVDRipMode hides some of them.
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QWidget* bar = ui.frmTopToolBar;
    ui.btnLoadDVDRom = addToolButton(bar, top, "btnLoadDVDRom", true, false);
    ui.btnLoadDVDFolder = addToolButton(bar, top, "btnLoadDVDFolder", true, false);
    ui.btnLoadIfoFiles = addToolButton(bar, top, "btnLoadIfoFiles", true, false);
    ui.btnAddFiles = addToolButton(bar, top, "btnAddFiles", true, false);
    ui.btnAddFolder = addToolButton(bar, top, "btnAddFolder", true, false);
    ui.btnLoadBD = addToolButton(bar, top, "btnLoadBD", true, false);
    ui.btnLoadDVD = addToolButton(bar, top, "btnLoadDVD", true, false);
    ui.btnAddVideo = addToolButton(bar, top, "btnAddVideo", true, false);
    ui.btnVideoFormEdit = addToolButton(bar, top, "btnVideoFormEdit", true, false);
    ui.btnEffect = addToolButton(bar, top, "btnEffect", true, false);
    ui.btnTrim = addToolButton(bar, top, "btnTrim", true, false);
    ui.btnCrop = addToolButton(bar, top, "btnCrop", true, false);
    ui.btnWatermark = addToolButton(bar, top, "btnWatermark", true, false);
    ui.btnPreferences = addToolButton(bar, top, "btnPreferences", true, false);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QHBoxLayout* viewModes = tightRow("horizontalLayout");
    ui.btnViewReport = addToolButton(bar, viewModes, "btnViewReport", false, true);
    ui.btnViewList = addToolButton(bar, viewModes, "btnViewList", false, true);
    ui.btnViewThumbnail = addToolButton(bar, viewModes, "btnViewThumbnail", false, true);
    top->addLayout(viewModes);
    QHBoxLayout* switches = tightRow("horizontalLayout_4");
    ui.btnCUDAFlag = addToolButton(bar, switches, "btnCUDAFlag", false, true);
    ui.btnATIFlag = addToolButton(bar, switches, "btnATIFlag", false, true);
    top->addLayout(switches);
    outer->addWidget(ui.frmTopToolBar);

    ui.stackedContent = new QStackedWidget(this);
    ui.stackedContent->setObjectName(QStringLiteral("stackedContent"));
    // The page is made without a parent because addWidget hands it to the stack. Being the first
    // page added, it is also the one shown until another is chosen.
    ui.pageGettingStarted = new QWidget;
    ui.pageGettingStarted->setObjectName(QStringLiteral("pageGettingStarted"));
    auto* gettingStarted = tightLayout<QVBoxLayout>(ui.pageGettingStarted, "verticalLayout_3");
    ui.frmGettingStarted = new GettingStartedFrm(ui.pageGettingStarted);
    ui.frmGettingStarted->setObjectName(QStringLiteral("frmGettingStarted"));
    // Without this policy the widget would not send customContextMenuRequested, and the connection
    // made in the constructor would stay silent. The list below needs the same setting.
    ui.frmGettingStarted->setContextMenuPolicy(Qt::CustomContextMenu);
    gettingStarted->addWidget(ui.frmGettingStarted);
    ui.stackedContent->addWidget(ui.pageGettingStarted);

    ui.pageFfVideoView = new QWidget;
    ui.pageFfVideoView->setObjectName(QStringLiteral("pageFfVideoView"));
    auto* listPage = tightLayout<QVBoxLayout>(ui.pageFfVideoView, "verticalLayout_7");
    ui.frmView = new QFrame(ui.pageFfVideoView);
    ui.frmView->setObjectName(QStringLiteral("frmView"));
    auto* viewLayout = new QVBoxLayout(ui.frmView);
    viewLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui.ffVideoView = new FfVideoView(ui.frmView);
    ui.ffVideoView->setObjectName(QStringLiteral("ffVideoView"));
    ui.ffVideoView->setFrameShape(QFrame::NoFrame);
    ui.ffVideoView->setFrameShadow(QFrame::Plain);
    ui.ffVideoView->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    ui.ffVideoView->setContextMenuPolicy(Qt::CustomContextMenu);
    viewLayout->addWidget(ui.ffVideoView);
    listPage->addWidget(ui.frmView);

    ui.frmBottomToolBar = new QFrame(ui.pageFfVideoView);
    ui.frmBottomToolBar->setObjectName(QStringLiteral("frmBottomToolBar"));
    auto* bottom = new QHBoxLayout(ui.frmBottomToolBar);
    bottom->setObjectName(QStringLiteral("horizontalLayout_2"));
    bottom->setSpacing(0);
    // With no second stretch at the far right, the move buttons added after the later spacer end
    // up against the right edge, while the other commands stay between the two spacers.
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QWidget* lower = ui.frmBottomToolBar;
    ui.btnMerge = addToolButton(lower, bottom, "btnMerge", true, false);
    ui.btnRename = addToolButton(lower, bottom, "btnRename", true, false);
    ui.btnRemove = addToolButton(lower, bottom, "btnRemove", true, false);
    ui.btnRemoveAll = addToolButton(lower, bottom, "btnRemoveAll", true, false);
    ui.btnBDPlaylistMode = addToolButton(lower, bottom, "btnBDPlaylistMode", true, false);
    ui.btnBDFileMode = addToolButton(lower, bottom, "btnBDFileMode", true, false);
    ui.btnProperties = addToolButton(lower, bottom, "btnProperties", true, false);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui.btnMoveUp = addToolButton(lower, bottom, "btnMoveUp", false, false);
    ui.btnMoveDown = addToolButton(lower, bottom, "btnMoveDown", false, false);
    listPage->addWidget(ui.frmBottomToolBar);
    ui.stackedContent->addWidget(ui.pageFfVideoView);
    outer->addWidget(ui.stackedContent);

    ui.frmOutput = new QFrame(this);
    ui.frmOutput->setObjectName(QStringLiteral("frmOutput"));
    auto* output = new QVBoxLayout(ui.frmOutput);
    output->setObjectName(QStringLiteral("verticalLayout_4"));
    output->setSpacing(6);
    output->setContentsMargins(6, 6, 6, 6);
    // Column 0 holds the labels and column 1 the boxes. The audio box, the subtitle label and the
    // subtitle box share one nested row inside column 1, so together they are as wide as the
    // profile box below. Columns 2 and 3 are used by the profile row alone, for its two buttons.
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    ui.label_3 = rightAlignedLabel(ui.frmOutput, "label_3");
    grid->addWidget(ui.label_3, 0, 0);
    auto* streams = new QHBoxLayout;
    streams->setObjectName(QStringLiteral("horizontalLayout_5"));
    ui.cmbAudioTrack = new QComboBox(ui.frmOutput);
    ui.cmbAudioTrack->setObjectName(QStringLiteral("cmbAudioTrack"));
    ui.cmbAudioTrack->setMinimumWidth(160);
    streams->addWidget(ui.cmbAudioTrack);
    ui.label_4 = rightAlignedLabel(ui.frmOutput, "label_4");
    streams->addWidget(ui.label_4);
    ui.cmbSubtitle = new QComboBox(ui.frmOutput);
    ui.cmbSubtitle->setObjectName(QStringLiteral("cmbSubtitle"));
    ui.cmbSubtitle->setMinimumWidth(160);
    streams->addWidget(ui.cmbSubtitle);
    grid->addLayout(streams, 0, 1);
    ui.label = rightAlignedLabel(ui.frmOutput, "label");
    grid->addWidget(ui.label, 1, 0);
    ui.cmbProfile = new PresetryBox(ui.frmOutput);
    ui.cmbProfile->setObjectName(QStringLiteral("cmbProfile"));
    grid->addWidget(ui.cmbProfile, 1, 1);
    ui.btnProfileSetting = new QToolButton(ui.frmOutput);
    ui.btnProfileSetting->setObjectName(QStringLiteral("btnProfileSetting"));
    grid->addWidget(ui.btnProfileSetting, 1, 2);
    ui.btnProfileApplyToAll = new QToolButton(ui.frmOutput);
    ui.btnProfileApplyToAll->setObjectName(QStringLiteral("btnProfileApplyToAll"));
    grid->addWidget(ui.btnProfileApplyToAll, 1, 3);
    output->addLayout(grid);
    outer->addWidget(ui.frmOutput);

    ui.frmShortToolBar = new BShortToolBarForm(this);
    ui.frmShortToolBar->setObjectName(QStringLiteral("frmShortToolBar"));
    outer->addWidget(ui.frmShortToolBar);

    // Runs last because it goes through the buttons and labels by pointer.
    retranslateUi();
}

void FfVideoForm::retranslateUi()
{
    // The table is built anew on each call, since it holds this form's own buttons. QT_TR_NOOP
    // only marks a literal for the translation tools and leaves it in the source language; the
    // lookup happens in the loop below, so the same table serves whatever language is installed at
    // that moment. A new button needs a row here, or it stays without tip and text.
    const struct
    {
        QToolButton* button;
        const char* tip;
        const char* text;
    } buttons[] = {
        {ui.btnLoadDVDRom, QT_TR_NOOP("Load DVD Rom"), QT_TR_NOOP("Load DVD Rom")},
        {ui.btnLoadDVDFolder, QT_TR_NOOP("Load DVD Folder"), QT_TR_NOOP("Load DVD Folder")},
        {ui.btnLoadIfoFiles, QT_TR_NOOP("Load IFO Files"), QT_TR_NOOP("Load IFO Files")},
        {ui.btnAddFiles, QT_TR_NOOP("Add File(s)"), QT_TR_NOOP("Add File(s)")},
        {ui.btnAddFolder, QT_TR_NOOP("Add Folder"), QT_TR_NOOP("Add Folder")},
        {ui.btnLoadBD, QT_TR_NOOP("Load Blu-ray"), QT_TR_NOOP("Load Blu-ray")},
        {ui.btnLoadDVD, QT_TR_NOOP("Load DVD"), QT_TR_NOOP("Load DVD")},
        {ui.btnAddVideo, QT_TR_NOOP("Add video(s)"), QT_TR_NOOP("Add Video")},
        {ui.btnVideoFormEdit, QT_TR_NOOP("Edit effect, trim, crop, watermark settings for current item"),
         QT_TR_NOOP("Edit")},
        {ui.btnEffect, QT_TR_NOOP("Edit effect settings for current item"), QT_TR_NOOP("Effect")},
        {ui.btnTrim, QT_TR_NOOP("Edit trim settings for current item"), QT_TR_NOOP("Trim")},
        {ui.btnCrop, QT_TR_NOOP("Edit crop settings for current item"), QT_TR_NOOP("Crop")},
        {ui.btnWatermark, QT_TR_NOOP("Edit watermark settings for current item"), QT_TR_NOOP("Watermark")},
        {ui.btnPreferences, QT_TR_NOOP("Edit preferences"), QT_TR_NOOP("Preferences")},
        {ui.btnViewReport, QT_TR_NOOP("Report view"), nullptr},
        {ui.btnViewList, QT_TR_NOOP("List view"), nullptr},
        {ui.btnViewThumbnail, QT_TR_NOOP("Thumbnail view"), nullptr},
        {ui.btnCUDAFlag, QT_TR_NOOP("Enable/Disable NVIDIA GPU acceleration"), nullptr},
        {ui.btnATIFlag, QT_TR_NOOP("Enable/Disable AMD APP acceleration"), nullptr},
        {ui.btnMerge, QT_TR_NOOP("Merge selected items as one output."), QT_TR_NOOP("Merge")},
        {ui.btnRename, QT_TR_NOOP("Rename output file."), QT_TR_NOOP("Rename")},
        {ui.btnRemove, QT_TR_NOOP("Remove selection."), QT_TR_NOOP("Remove")},
        {ui.btnRemoveAll, QT_TR_NOOP("Clear all input items."), QT_TR_NOOP("Clear All")},
        {ui.btnBDPlaylistMode, QT_TR_NOOP("View Blu-ray playlist file(s)."), QT_TR_NOOP("Toggle")},
        {ui.btnBDFileMode, QT_TR_NOOP("View Blu-ray filelist file(s)."), QT_TR_NOOP("Toggle")},
        {ui.btnProperties, QT_TR_NOOP("View current item properties."), QT_TR_NOOP("Properties")},
        {ui.btnMoveUp, QT_TR_NOOP("Move current item up."), "^"},
        {ui.btnMoveDown, QT_TR_NOOP("Move current item down."), "v"},
        {ui.btnProfileSetting, QT_TR_NOOP("Edit advanced profile settings"), QT_TR_NOOP("Settings")},
        {ui.btnProfileApplyToAll, QT_TR_NOOP("Apply current profile setting to all other item(s)"),
         QT_TR_NOOP("Apply to All")},
    };
    for (const auto& entry : buttons) {
        entry.button->setToolTip(tr(entry.tip));
        // A null text marks a button that shows its icon only, and it gets an empty string instead
        // of a lookup. The "^" and "v" of the move buttons do pass through tr, which returns a
        // text unchanged when it has no translation.
        entry.button->setText(entry.text ? tr(entry.text) : QString());
    }
    ui.label_3->setText(tr("Audio Track:"));
    ui.label_4->setText(tr("Subtitle:"));
    ui.label->setText(tr("Profile:"));
}

void FfVideoForm::chooseViewMode()
{
    VideoListActions::chooseViewMode(ui.ffVideoView);
}

void FfVideoForm::init()
{
    ui.ffVideoView->setAlternatingRowColors(true);
    // Created after the view, so that it goes after the view does.
    auto* style = new TrackDisplayCustomStyle;
    // A widget does not take ownership of the style set on it, so the form has to. The view keeps
    // using the style until it is destroyed itself, which is why the order in which the two go
    // matters.
    style->setParent(this);
    ui.ffVideoView->setStyle(style);

    // These two depend on the product and not on the page's mode, so they are set once here and
    // setDVDRipMode leaves them alone.
    ui.btnProfileSetting->setVisible(enableEditVideo);
    ui.btnProfileApplyToAll->setVisible(enableEditVideo);
    connect(ui.btnProfileSetting, &QToolButton::clicked, m_profiles, &VideoPageProfiles::onBtnProfileSettingClicked);
    connect(ui.btnProfileApplyToAll, &QToolButton::clicked, m_profiles,
            &VideoPageProfiles::onBtnProfileApplyToAllClicked);

    setUpAccelerationSwitches();
    createMenus();

    // The form listens to its own signals. As these connections are made during construction, its
    // slots run before those of outside listeners that connect once the form is built.
    connect(this, &FfVideoForm::currentItemChanged, this, &FfVideoForm::onCurrentItemChanged);
    connect(this, &FfVideoForm::currentItemProfileChanged, this, &FfVideoForm::onCurrentItemProfileChanged);
    // The signal activated comes only when the user picks an entry. Filling the box or choosing an
    // entry from code does not send it, so such updates are not taken for a user's choice;
    // currentIndexChanged would report both.
    connect(ui.cmbAudioTrack, qOverload<int>(&QComboBox::activated), this, &FfVideoForm::onAudioTrackSelectChanged);
    connect(ui.cmbSubtitle, qOverload<int>(&QComboBox::activated), this, &FfVideoForm::onSubtitleSelectChanged);
    connect(this, &FfVideoForm::cmdActPreferences, this, &FfVideoForm::onActionOptionsClicked);
    connect(ui.btnPreferences, &QToolButton::clicked, this, &FfVideoForm::onActionOptionsClicked);
    // The general Edit button and the Effect button share one slot, so both lead to the same
    // place.
    connect(ui.btnVideoFormEdit, &QToolButton::clicked, this, &FfVideoForm::onActEffect);
    connect(ui.btnEffect, &QToolButton::clicked, this, &FfVideoForm::onActEffect);
    connect(ui.btnTrim, &QToolButton::clicked, this, &FfVideoForm::onActTrim);
    connect(ui.btnCrop, &QToolButton::clicked, this, &FfVideoForm::onActCrop);
    connect(ui.btnWatermark, &QToolButton::clicked, this, &FfVideoForm::onActWatermark);
    connect(ui.btnViewList, &QToolButton::clicked, this, &FfVideoForm::onViewListMode);
    connect(ui.btnViewReport, &QToolButton::clicked, this, &FfVideoForm::onViewReportMode);
    ui.btnViewList->hide();
    ui.btnViewReport->hide();
    ui.btnViewThumbnail->hide();

    // The device model is shared, so its signals reach a form whether or not its own page is
    // concerned. That is why prepareViewWhenShow compares the current kind with the form's before
    // it does anything.
    DeviceModel* controller = DeviceModel::instance();
    connect(controller, &DeviceModel::ConvertShowup, this, &FfVideoForm::onNotifyConvertState);
    connect(controller, &DeviceModel::deviceItemChanged, this, &FfVideoForm::prepareViewWhenShow);
    connect(controller, &DeviceModel::deviceItemBeforeChange, this, &FfVideoForm::processViewWhenHide);
    // The short tool bar's to-device button follows the devices too.
    connect(controller, &DeviceModel::deviceAdded, this, &FfVideoForm::refreshButtons);
    connect(controller, &DeviceModel::deviceDeleted, this, &FfVideoForm::refreshButtons);
}

void FfVideoForm::setDVDRipMode(bool ripMode)
{
    // Stored first because ownKind answers from it, and that decides which page kind the form
    // reacts to.
    dvdRipMode = ripMode;
    // The product's switches are read once and used twice, for the tool bar's visibility here and
    // for the start page at the end, so both offer their commands from the same answers.
    const GettingStartedFrm::Switches switches = GettingStartedFrm::productSwitches();
    const VideoPageToolRules::Visibility shown = VideoPageToolRules::visibility(ripMode, enableEditVideo, switches);
    ui.btnVideoFormEdit->setVisible(shown.edit);
    ui.btnEffect->setVisible(shown.effect);
    ui.btnTrim->setVisible(shown.trim);
    ui.btnCrop->setVisible(shown.crop);
    ui.btnWatermark->setVisible(shown.watermark);
    ui.btnLoadBD->setVisible(shown.loadBD);
    ui.btnLoadDVD->setVisible(shown.loadDVD);
    ui.btnLoadDVDRom->setVisible(shown.loadDVDRom);
    ui.btnLoadDVDFolder->setVisible(shown.loadDVDFolder);
    ui.btnLoadIfoFiles->setVisible(shown.loadIfoFiles);
    ui.btnAddFiles->setVisible(shown.addFiles);
    ui.btnAddFolder->setVisible(shown.addFolder);
    ui.btnAddVideo->setVisible(shown.addVideo);
    ui.btnPreferences->hide();
    ui.btnBDPlaylistMode->hide();
    ui.btnBDFileMode->hide();

    // Discs are not dropped: only the converter page takes files.
    ui.ffVideoView->setAcceptDrops(!ripMode);
    ui.frmGettingStarted->setAcceptDrops(!ripMode);
    setAcceptDrops(!ripMode);
    const QString picture =
        ripMode ? QStringLiteral("getting_start_bg_dvd.png") : QStringLiteral("getting_start_bg_video.png");
    // The selector names the one frame, so the picture is not drawn again behind frames inside it.
    // Both markers are filled in one pass: with a root R and rip mode on, the result is
    // url(R/getting_start_bg_dvd.png). A border image is stretched to the size of the frame.
    ui.frmGettingStarted->setStyleSheet(QStringLiteral("QFrame#frmGettingStarted{border-image: url(%1/%2);}")
                                            .arg(ZuResourceMgr::instance()->productResourceRoot(), picture));
    ui.frmGettingStarted->setDVDRipMode(ripMode, switches);
}

void FfVideoForm::setFfVideoModel(FfVideoModel* videoModel)
{
    // A null model is ignored and the former one stays in use, so this method cannot be used to
    // empty the page.
    if (!videoModel)
        return;
    // Cuts every connection from the former model to this form, so that its later signals no
    // longer act on the page. It also covers the same model being set twice, which would otherwise
    // leave each slot connected twice and run it twice per signal.
    if (model)
        disconnect(model, nullptr, this, nullptr);
    model = videoModel;
    // The current item came from the former model, so it is forgotten before the view turns to the
    // new one.
    m_currentItem = nullptr;
    model->setTransferMode(true, true, enableEditVideo);
    if (!enableEditVideo)
        ui.ffVideoView->hideTrimmedLengthColumn();
    // The link goes both ways: the view shows the model, and the model is told which view shows
    // it. Changing one call without the other would leave the two out of step.
    ui.ffVideoView->setModel(model);
    model->setFfVideoView(ui.ffVideoView);

    connect(model, &QAbstractItemModel::dataChanged, this, &FfVideoForm::onModeldataChanged);
    connect(model, &FfVideoModel::editDataChanged, this, &FfVideoForm::onModelEditDataChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &FfVideoForm::onModelRowsInserted);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &FfVideoForm::onModelRowsRemoved);
    connect(model, &QAbstractItemModel::modelReset, this, &FfVideoForm::onModelReset);
    connect(model, &FfVideoModel::filesAppended, this, &FfVideoForm::onFilesAppended);
    // The form is given as the context object, so the disconnect above also removes this lambda
    // and it cannot run after the form is gone.
    connect(model, &FfVideoModel::loadFileFailed, this, [this] {
        // Nothing of the add came in: the folder is not remembered.
        m_pendingFolder.clear();
        endCodecOverride();
    });
    connect(model, &FfVideoModel::selectPrevious2Play, this, &FfVideoForm::onPlayPreviousItem);
    connect(model, &FfVideoModel::selectNext2Play, this, &FfVideoForm::onPlayNextItem);

    // A new model gets a new catalogue: at once when the page is up, else
    // when it is first shown or asked for its profiles.
    m_mediaReady = false;
    if (isVisible())
        setUpMediaOnce();
    showContentFor();
    refreshButtons();
}

// Three ways lead here: the page is shown, a model is set while the page is visible, or profiles
// are asked for. Whichever comes first does the work. Without a model it returns with the flag
// still false, so a page shown before it has a model is not marked as done: setFfVideoModel then
// finds it visible and calls again.
void FfVideoForm::setUpMediaOnce()
{
    if (m_mediaReady || !model)
        return;
    // Set before the work starts, so a call that comes back here from one of the steps below
    // returns at once instead of starting over.
    m_mediaReady = true;
    probeAccelerationSwitches();
    m_profiles->initProfiles(model);
    // The buttons come last, so that they are judged after the probes and the profile catalogue
    // are in place.
    refreshButtons();
}

// Lets a page that has never been shown be asked for its profiles: the set-up is made up for
// first. While there is no model, the object returned has not been filled by this form.
VideoPageProfiles* FfVideoForm::profiles()
{
    setUpMediaOnce();
    return m_profiles;
}

QModelIndex FfVideoForm::currentProfileIndex()
{
    // Goes through profiles() and not m_profiles, so the catalogue is set up before an index is
    // taken from it.
    return profiles()->currentProfileIndex();
}

void FfVideoForm::setViewFocus()
{
    ui.ffVideoView->setFocus(Qt::OtherFocusReason);
}

int FfVideoForm::ownKind() const
{
    return dvdRipMode ? KindDVDRipPage : KindVideoConverterPage;
}

void FfVideoForm::prepareViewWhenShow()
{
    // The signal tells of any device change, so the form acts only when its own kind of page has
    // become the current one and it has a model to show.
    if (DeviceModel::instance()->currentKind() != ownKind() || !model)
        return;
    const QModelIndexList rows = ui.ffVideoView->selectedItems();
    // With exactly one row selected, selecting it again would change nothing, so its play
    // information is sent directly. Any other number goes to the branch below: with three rows and
    // the last two selected, row 0 is selected, and the same happens when none is. An empty list
    // is left alone.
    if (rows.size() == 1) {
        // The preview shows the row again.
        sendPlayInfo(model->itemByModelIndex(rows.first()));
    } else if (model->rowCount() > 0) {
        ui.ffVideoView->selectItem(model->index(0, 0));
    }
}

void FfVideoForm::processViewWhenHide()
{
}

void FfVideoForm::onViewListMode()
{
    ui.ffVideoView->setViewMode(FfVideoView::ViewMode_List);
    // The view's own mode value is stored, so the saved number and the view's enumeration have to
    // stay in step.
    OptionDialog::setVideoViewShowMode(FfVideoView::ViewMode_List);
}

void FfVideoForm::onViewReportMode()
{
    ui.ffVideoView->setViewMode(FfVideoView::ViewMode_Report);
    OptionDialog::setVideoViewShowMode(FfVideoView::ViewMode_Report);
}

void FfVideoForm::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Called on every show, but the flag lets only the first one with a given model do the work.
    // Leaving it until now spares a page that is never opened the probing and the loading of
    // profiles.
    setUpMediaOnce();
}

void FfVideoForm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        retranslateMenus();
        // A language change leaves the current item as it is and sends no currentItemChanged, so
        // the slot is called directly. It comes after the widgets and menus have their new texts.
        onCurrentItemChanged(currentItem(), true);
    }
}
