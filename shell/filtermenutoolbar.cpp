/*
 * Turns typing in the search box into signals for the DeviceModel and lets the model decide when
 * the box may be used. Each text change runs through SearchTrack, which picks the contact filter
 * or the media search by the stored node kind. In the other direction the model reports the kind
 * through updateBtnserchMenu and then permits or forbids searching through InputEditEnable. The
 * kind must arrive first, because InputEditEnable reads it both to route the emptied search and to
 * overrule the permission.
 */
#include "shell/filtermenutoolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "core/controller/devicemodel.h"
#include "core/devices/deviceitemkind.h"
#include "core/settings/productswitches.h"
#include "shell/qlineeditfocus.h"

namespace {

QToolButton* toolButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

bool isContactList(int kind)
{
    return kind == KindContacts || kind == KindContactsBackup || kind == KindContacts2;
}

// Photos, messages and calls have no text to search.
bool hasNoSearch(int kind)
{
    // A kind that is not listed counts as searchable, so a new kind without searchable text has to
    // be added here.
    switch (kind) {
    case KindCameraRoll:
    case KindPhotoAlbum:
    case KindSMS:
    case KindCallList:
    case KindBackupDevice:
    case KindSMSBackup:
    case KindCallListBackup:
    case KindCameraRoll2:
        return true;
    default:
        return false;
    }
}

// Recordings and contacts are searched as a whole, never by a track field.
bool hasNoRange(int kind)
{
    return kind == KindCameraShot || kind == KindVoiceMemos || isContactList(kind);
}

}  // namespace

FilterMenuToolBar::FilterMenuToolBar(QWidget* parent)
    : QFrame(parent)
{
    // The order matters: the menu is attached to a button made by setupUi, and retranslateUi skips
    // the menu texts while there is no menu. The signals are connected last, so building the
    // widgets sends no search.
    setupUi();
    createBtnserchMenu();
    retranslateUi();
    if (ProductType == ProductPhoneTransfer || ProductType == ProductRingtoneMaker
        || ProductType == ProductManagerNoITunes || ProductType == ProductContactsTransfer) {
        m_btnclear->hide();
        m_btnserch->hide();
        m_inputEdit->hide();
    }
    connect(m_inputEdit, &QLineEdit::textChanged, this, &FilterMenuToolBar::SearchTrack);
    connect(m_inputEdit, &QLineEditFocus::outfocus, this, &FilterMenuToolBar::FocusOutEdit);
    connect(m_btnclear, &QToolButton::clicked, this, &FilterMenuToolBar::OnBtnclearClicked);
    connectToController();
}

FilterMenuToolBar::~FilterMenuToolBar() = default;

void FilterMenuToolBar::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FilterMenuToolBar"));
    resize(288, 28);

    auto* horizontalLayout3 = new QHBoxLayout(this);
    horizontalLayout3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout3->setSpacing(10);
    horizontalLayout3->setContentsMargins(0, 0, 0, 0);

    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    // The arrows are hidden at once and take no room in the row. No pointer to them is kept; they
    // can be reached by object name only.
    for (const char* name : {"btnarr1", "btnarr2", "btnarr3"}) {
        QToolButton* arrow = toolButton(this, name);
        arrow->hide();
        horizontalLayout->addWidget(arrow);
    }
    horizontalLayout3->addLayout(horizontalLayout);

    auto* horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setSpacing(0);
    m_btnserch = toolButton(this, "btnserch");
    m_inputEdit = new QLineEditFocus(this);
    m_inputEdit->setObjectName(QStringLiteral("inputEdit"));
    m_btnclear = toolButton(this, "btnclear");
    horizontalLayout2->addWidget(m_btnserch);
    horizontalLayout2->addWidget(m_inputEdit);
    horizontalLayout2->addWidget(m_btnclear);
    horizontalLayout3->addLayout(horizontalLayout2);

    // Searching is allowed only once the current list permits it.
    m_inputEdit->setEnabled(false);
    // The edit takes the keyboard focus by a click, not by the Tab key.
    m_inputEdit->setFocusPolicy(Qt::ClickFocus);
    m_btnserch->setEnabled(false);
    m_btnclear->setEnabled(false);
}

void FilterMenuToolBar::connectToController()
{
    DeviceModel* model = DeviceModel::instance();
    connect(this, &FilterMenuToolBar::updateViewData, model, &DeviceModel::MenuInputEditChanged);
    connect(this, &FilterMenuToolBar::updateContactFilter, model, &DeviceModel::onUpdateContactFilter);
    connect(model, &DeviceModel::MenuInputEditEnable, this, &FilterMenuToolBar::InputEditEnable);
    connect(model, &DeviceModel::updateSubpartState, this, &FilterMenuToolBar::updateBtnserchMenu);
}

void FilterMenuToolBar::retranslateUi()
{
    m_btnserch->setToolTip(tr("Select search range"));
    m_btnserch->setText(QString());
    m_btnclear->setText(QString());
    if (!m_rangeMenu)
        return;
    m_allAction->setText(tr("All"));
    m_titleAction->setText(tr("Title"));
    m_artistAction->setText(tr("Artist"));
    m_albumAction->setText(tr("Album"));
    m_genreAction->setText(tr("Genre"));
}

void FilterMenuToolBar::createBtnserchMenu()
{
    // This is a public slot, so it may be called again; without the guard a second menu would
    // replace the first and the action pointers with it.
    if (m_rangeMenu)
        return;
    m_rangeMenu = new QMenu(this);
    m_rangeMenu->setObjectName(QStringLiteral("btnSearchMenu"));
    auto* group = new QActionGroup(m_rangeMenu);
    group->setExclusive(true);
    // The one name serves twice: translated as the visible text, and untranslated as the action's
    // data. The data is what gets compared with m_rangeName, so the check mark survives a change
    // of language.
    auto add = [this, group](const char* name, void (FilterMenuToolBar::*slot)()) {
        auto* action = m_rangeMenu->addAction(tr(name));
        action->setCheckable(true);
        action->setData(QString::fromLatin1(name));
        group->addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_allAction = add(QT_TR_NOOP("All"), &FilterMenuToolBar::onAllClicked);
    m_titleAction = add(QT_TR_NOOP("Title"), &FilterMenuToolBar::onTitleClicked);
    m_artistAction = add(QT_TR_NOOP("Artist"), &FilterMenuToolBar::onArtistClicked);
    m_albumAction = add(QT_TR_NOOP("Album"), &FilterMenuToolBar::onAlbumClicked);
    m_genreAction = add(QT_TR_NOOP("Genre"), &FilterMenuToolBar::onGenreClicked);
    m_rangeName = QStringLiteral("All");
    m_btnserch->setMenu(m_rangeMenu);
    m_btnserch->setPopupMode(QToolButton::InstantPopup);
    connect(m_rangeMenu, &QMenu::aboutToShow, this, &FilterMenuToolBar::onBtnserchMenuAboutToShow);
}

void FilterMenuToolBar::onBtnserchMenuAboutToShow()
{
    // The marks are set afresh on each opening because InputEditEnable resets the range without
    // touching the actions. After Title was chosen and the list changed, m_rangeName is "All"
    // again and All gets the mark. setChecked does not emit triggered, so no range slot runs from
    // here.
    for (QAction* action : m_rangeMenu->actions())
        action->setChecked(action->data().toString() == m_rangeName);
}

void FilterMenuToolBar::chooseRange(int code, const QString& name)
{
    // Code and name must change together: the code goes out with the search, the name drives the
    // check mark. With "abc" typed, choosing Title stores 2 and sends "abc" with 2; with an empty
    // box the range is only stored for the next search. Contact lists need no case here, as
    // InputEditEnable disables the range button for them.
    m_rangeCode = code;
    m_rangeName = name;
    // The shown results follow the new range at once.
    const QString text = m_inputEdit->text();
    if (!text.isEmpty())
        emit updateViewData(text, m_rangeCode);
}

void FilterMenuToolBar::onAllClicked()
{
    chooseRange(SearchAll, QStringLiteral("All"));
}

void FilterMenuToolBar::onTitleClicked()
{
    chooseRange(SearchTitle, QStringLiteral("Title"));
}

void FilterMenuToolBar::onArtistClicked()
{
    chooseRange(SearchArtist, QStringLiteral("Artist"));
}

void FilterMenuToolBar::onAlbumClicked()
{
    chooseRange(SearchAlbum, QStringLiteral("Album"));
}

void FilterMenuToolBar::onGenreClicked()
{
    chooseRange(SearchGenre, QStringLiteral("Genre"));
}

void FilterMenuToolBar::SearchTrack(QString text)
{
    // m_searchIdle goes false with the first text and stays so when the text is emptied; it turns
    // true again only when the edit loses focus while empty. An idle box is therefore always an
    // empty one.
    m_textEmpty = text.isEmpty();
    if (!m_textEmpty)
        m_searchIdle = false;
    // An empty text is sent too: it removes the filter.
    if (isContactList(m_nodeKind))
        emit updateContactFilter(text);
    else
        emit updateViewData(text, m_rangeCode);
    m_btnclear->setEnabled(!m_textEmpty);
}

void FilterMenuToolBar::FocusOutEdit()
{
    if (m_textEmpty)
        m_searchIdle = true;
}

void FilterMenuToolBar::OnBtnclearClicked()
{
    // Clearing emits textChanged, so SearchTrack removes the filter and disables the button.
    m_inputEdit->clear();
}

void FilterMenuToolBar::updateBtnserchMenu(qint32 kind)
{
    // Only stores the kind; the buttons follow at the next InputEditEnable.
    m_nodeKind = kind;
}

void FilterMenuToolBar::InputEditEnable(int enable)
{
    // The clear sends an empty search for the kind now current.
    if (!m_searchIdle)
        m_inputEdit->clear();
    m_inputEdit->setEnabled(enable != 0);
    m_btnserch->setEnabled(enable != 0);
    // Set directly and not through chooseRange, since that could send another search.
    m_rangeName = QStringLiteral("All");
    m_rangeCode = SearchAll;
    // The kind overrules the argument: with enable 1, KindSMS still ends with both widgets off,
    // and KindVoiceMemos with the edit on and the range button off. With enable 0 both stay off
    // for every kind.
    if (hasNoSearch(m_nodeKind)) {
        m_inputEdit->setEnabled(false);
        m_btnserch->setEnabled(false);
    } else if (hasNoRange(m_nodeKind)) {
        m_btnserch->setEnabled(false);
    }
}

void FilterMenuToolBar::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
