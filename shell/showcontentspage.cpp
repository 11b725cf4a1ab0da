/*
 * Builds a settings page of check boxes in five groups, each a head box above its members, and
 * loads and saves their states as one byte per box. The kBoxes table drives it: a box's position
 * there is its index in m_boxes and in the saved bytes. Signals keep head and members in step both
 * ways: a changed member recomputes its head, and a head that becomes checked or unchecked passes
 * that state to its members. A partially checked head passes nothing on, which stops the two
 * directions from overwriting each other. These connections are live during load(), whose result
 * depends on them.
 */
#include "shell/showcontentspage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/services/isoneof.h"
#include "core/settings/productswitches.h"

namespace {

// How load() treats a box: the Head modes start it checked whatever its byte says, the Byte modes
// follow the byte. The second half of the name is the enabled state, which applyProductScheme()
// may then override.
enum LoadMode {
    HeadDisabled,
    HeadEnabled,
    ByteEnabled,
    ByteDisabled
};

struct BoxEntry
{
    const char* object;
    // Untranslated source text; retranslate() looks it up in the "preferencesdlg" context, so the
    // table itself is independent of the language.
    const char* text;
    // A pointer, so the switch is read when a page is constructed and not when this table is
    // initialised.
    const bool* shown;
    LoadMode load;
};

// In the byte order of "Preferences/Input Content".
const BoxEntry kBoxes[ShowContentsPage::BoxCount] = {
    {"cbCategories", QT_TRANSLATE_NOOP("preferencesdlg", "CATEGORIES"), &isContainCategories, HeadDisabled},
    {"cbAllMedia", QT_TRANSLATE_NOOP("preferencesdlg", "All"), &isContainAllmedia, ByteEnabled},
    {"cbPodcasts", QT_TRANSLATE_NOOP("preferencesdlg", "Podcasts"), &isContainPodcats, ByteEnabled},
    {"cbMusic", QT_TRANSLATE_NOOP("preferencesdlg", "Music"), &isContainMusic, ByteDisabled},
    {"cbiTunesU", QT_TRANSLATE_NOOP("preferencesdlg", "iTunes U"), &isContainiTunesU, ByteEnabled},
    {"cbMovies", QT_TRANSLATE_NOOP("preferencesdlg", "Movies"), &isContainMovies, ByteDisabled},
    {"cbBooks", QT_TRANSLATE_NOOP("preferencesdlg", "Books"), &isContainBooks, ByteDisabled},
    {"cbTVShows", QT_TRANSLATE_NOOP("preferencesdlg", "TV Shows"), &isContainTVShows, ByteEnabled},
    {"cbRingtones", QT_TRANSLATE_NOOP("preferencesdlg", "Ringtones"), &isContainRingtones, ByteDisabled},
    {"cbPlayList", QT_TRANSLATE_NOOP("preferencesdlg", "PLAYLIST"), &isContainPlaylist, HeadDisabled},
    {"cbSmartPalylist", QT_TRANSLATE_NOOP("preferencesdlg", "Smart Playlist"), &isContainSmartPlaylist, ByteEnabled},
    {"cbCustomPlaylist", QT_TRANSLATE_NOOP("preferencesdlg", "Custom Playlist"), &isContainCustomPlaylist,
     ByteDisabled},
    {"cbPhotos", QT_TRANSLATE_NOOP("preferencesdlg", "PHOTOS"), &isContainPhotos, HeadDisabled},
    {"cbCameraRoll", QT_TRANSLATE_NOOP("preferencesdlg", "Camera Roll"), &isContainCameraRoll, ByteEnabled},
    {"cbPiacures", QT_TRANSLATE_NOOP("preferencesdlg", "Pictures"), &isContainPictures, ByteDisabled},
    {"cbRecordings", QT_TRANSLATE_NOOP("preferencesdlg", "RECORDINGS"), &isContainRecordings, HeadEnabled},
    {"cbCameraShot", QT_TRANSLATE_NOOP("preferencesdlg", "Camera Shot"), &isContainCameraShot, ByteEnabled},
    {"cbVoiceMenos", QT_TRANSLATE_NOOP("preferencesdlg", "Voice Memos"), &isContainVoiceMenos, ByteEnabled},
    {"cbIphones", QT_TRANSLATE_NOOP("preferencesdlg", "IPHONES"), &isContainIPhones, HeadEnabled},
    {"cbSMS", QT_TRANSLATE_NOOP("preferencesdlg", "SMS"), &isContainSMS, ByteEnabled},
    {"cbContacts", QT_TRANSLATE_NOOP("preferencesdlg", "Contacts"), &isContainContacts, ByteEnabled},
    {"cbCalllist", QT_TRANSLATE_NOOP("preferencesdlg", "Call List"), &isContainCalllist, ByteEnabled},
};

// Positions in kBoxes; they must move along if the table's order changes, and that order is also
// the layout of the saved bytes.
const int kCallList = 21;
const int kContacts = 20;
const int kCategories = 0;
const int kMusic = 3;
const int kPlaylist = 9;
const int kPhotos = 12;
const int kRecordings = 15;

// The separator above each block after the first, shown by that block's switch.
const struct
{
    const char* object;
    const bool* shown;
} kLines[4] = {
    {"line_5", &isContainPlaylist},
    {"line_6", &isContainPhotos},
    {"line_7", &isContainRecordings},
    {"line_8", &isContainIPhones},
};

// The CATEGORIES grid shows TV Shows after Ringtones.
const int kCategoryGrid[4][2] = {{1, 2}, {3, 4}, {5, 6}, {8, 7}};

bool isHead(int byte)
{
    return kBoxes[byte].load == HeadDisabled || kBoxes[byte].load == HeadEnabled;
}

}  // namespace

// Head, first member and last member, the last included: {9, 10, 11} is head 9 over members 10 and
// 11. Every head comes directly before its members, which load() relies on.
const ShowContentsPage::Group ShowContentsPage::kGroups[5] = {
    {0, 1, 8}, {9, 10, 11}, {12, 13, 14}, {15, 16, 17}, {18, 19, 21},
};

ShowContentsPage::ShowContentsPage(QFrame* frame, QObject* parent)
    : QObject(parent)
{
    // Must come first: the connections, the visibility and the texts below all use the boxes and
    // lines it creates.
    build(frame);
    connectGroup(0, &ShowContentsPage::onCategoriesStateChanged, &ShowContentsPage::onCategoriesClicked,
                 &ShowContentsPage::onCategoriesSubItemStateChanged);
    connectGroup(1, &ShowContentsPage::onPlaylistStateChanged, &ShowContentsPage::onPlaylistClicked,
                 &ShowContentsPage::onPlaylistSubItemStateChanged);
    connectGroup(2, &ShowContentsPage::onPhotosStateChanged, &ShowContentsPage::onPhotosClicked,
                 &ShowContentsPage::onPhotosSubItemStateChanged);
    connectGroup(3, &ShowContentsPage::onRecordingsChanged, &ShowContentsPage::onRecordingClicked,
                 &ShowContentsPage::onRecordingSubItemStateChanged);
    connectGroup(4, &ShowContentsPage::onIPhonesChanged, &ShowContentsPage::onIPhonesClicked,
                 &ShowContentsPage::onIPhonesSubItemStateChanged);
    for (int byte = 0; byte < BoxCount; ++byte)
        m_boxes[byte]->setVisible(*kBoxes[byte].shown);
    for (int line = 0; line < 4; ++line)
        m_lines[line]->setVisible(*kLines[line].shown);
    retranslate();
}

void ShowContentsPage::build(QFrame* frame)
{
    m_group = new QGroupBox(frame);
    m_group->setObjectName(QStringLiteral("gbInputText"));
    auto* layout = new QVBoxLayout(m_group);
    // All boxes exist before any is laid out, because the blocks pick them by index and the first
    // grid doesn't follow byte order.
    for (int byte = 0; byte < BoxCount; ++byte) {
        m_boxes[byte] = new QCheckBox(m_group);
        m_boxes[byte]->setObjectName(QLatin1String(kBoxes[byte].object));
    }
    for (int group = 0; group < 5; ++group) {
        if (group > 0) {
            // A reference to the array slot, so the new line is stored in m_lines; slot 0 belongs
            // to group 1, as the first group has no line above it.
            QFrame*& line = m_lines[group - 1];
            line = new QFrame(m_group);
            line->setObjectName(QLatin1String(kLines[group - 1].object));
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            layout->addWidget(line);
        }
        layout->addWidget(m_boxes[kGroups[group].head]);
        layout->addWidget(buildBlock(m_group, group));
    }
    // The frame must already have a layout; none is created here.
    frame->layout()->addWidget(m_group);
}

QWidget* ShowContentsPage::buildBlock(QWidget* parent, int group)
{
    auto* block = new QWidget(parent);
    if (group == 0) {
        auto* grid = new QGridLayout(block);
        // The left margin indents the members beneath their head box.
        grid->setContentsMargins(31, 0, 0, 0);
        grid->setHorizontalSpacing(6);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 2; ++column)
                grid->addWidget(m_boxes[kCategoryGrid[row][column]], row, column);
        }
        return block;
    }
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(31, 0, 0, 0);
    row->setSpacing(6);
    for (int byte = kGroups[group].first; byte <= kGroups[group].last; ++byte)
        row->addWidget(m_boxes[byte]);
    // The expanding spacer takes up the spare width, so the boxes stay together on the left.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return block;
}

// Wires one group. stateChanged fires for changes made by the user and by code alike, while
// clicked fires for clicks and not for setCheckState(), so headClicked doesn't run when
// recomputeHead() changes the head.
void ShowContentsPage::connectGroup(int group, void (ShowContentsPage::*membersChanged)(),
                                    void (ShowContentsPage::*headClicked)(), void (ShowContentsPage::*headChanged)(int))
{
    const Group& g = kGroups[group];
    for (int byte = g.first; byte <= g.last; ++byte)
        connect(m_boxes[byte], &QCheckBox::stateChanged, this, membersChanged);
    connect(m_boxes[g.head], &QCheckBox::clicked, this, headClicked);
    connect(m_boxes[g.head], &QCheckBox::stateChanged, this, headChanged);
}

void ShowContentsPage::retranslate()
{
    for (int byte = 0; byte < BoxCount; ++byte)
        m_boxes[byte]->setText(QCoreApplication::translate("preferencesdlg", kBoxes[byte].text));
    m_group->setTitle(QCoreApplication::translate("preferencesdlg", "Show Contents"));
}

int ShowContentsPage::memberState(int byte) const
{
    // A Call List box that isn't visible must not hold the head at partially checked through a
    // state the user can't see, so Contacts is counted twice in its place.
    if (byte == kCallList && !m_boxes[kCallList]->isVisible())
        return m_boxes[kContacts]->checkState();
    return m_boxes[byte]->checkState();
}

void ShowContentsPage::recomputeHead(int group)
{
    // Both flags start true and each member can clear them. With one member checked and one
    // unchecked both end false, which gives the partial state.
    const Group& g = kGroups[group];
    bool allChecked = true;
    bool allUnchecked = true;
    for (int byte = g.first; byte <= g.last; ++byte) {
        const int state = memberState(byte);
        allChecked = allChecked && state == Qt::Checked;
        allUnchecked = allUnchecked && state == Qt::Unchecked;
    }
    m_boxes[g.head]->setCheckState(allChecked ? Qt::Checked : allUnchecked ? Qt::Unchecked : Qt::PartiallyChecked);
}

void ShowContentsPage::headClicked(int group)
{
    QCheckBox* head = m_boxes[kGroups[group].head];
    // Setting a partial state makes a QCheckBox tristate, so later clicks go from unchecked to
    // partial to checked. A click that lands on partial is moved on to checked here, so clicking
    // an unchecked head checks its members in one go.
    if (head->checkState() == Qt::PartiallyChecked)
        head->setCheckState(Qt::Checked);
}

void ShowContentsPage::setMembers(int group, int state)
{
    // A partial head merely reports mixed members; copying that state down would wipe out their
    // individual choices.
    if (state == Qt::PartiallyChecked)
        return;
    const Group& g = kGroups[group];
    for (int byte = g.first; byte <= g.last; ++byte) {
        if (byte == kCallList && !m_boxes[kCallList]->isVisible())
            continue;
        // Each change calls recomputeHead() at once, so the head may turn partial midway and
        // re-enter this method, which then returns early. The loop still finishes with its own
        // copy of state, and the last member brings the head back to it.
        m_boxes[byte]->setCheckState(Qt::CheckState(state));
    }
}

// connectGroup() takes plain member pointers that carry no group number, so each group has its own
// three slots, which do nothing but supply that number.
void ShowContentsPage::onCategoriesStateChanged()
{
    recomputeHead(0);
}
void ShowContentsPage::onPlaylistStateChanged()
{
    recomputeHead(1);
}
void ShowContentsPage::onPhotosStateChanged()
{
    recomputeHead(2);
}
void ShowContentsPage::onRecordingsChanged()
{
    recomputeHead(3);
}
void ShowContentsPage::onIPhonesChanged()
{
    recomputeHead(4);
}
void ShowContentsPage::onCategoriesClicked()
{
    headClicked(0);
}
void ShowContentsPage::onPlaylistClicked()
{
    headClicked(1);
}
void ShowContentsPage::onPhotosClicked()
{
    headClicked(2);
}
void ShowContentsPage::onRecordingClicked()
{
    headClicked(3);
}
void ShowContentsPage::onIPhonesClicked()
{
    headClicked(4);
}
void ShowContentsPage::onCategoriesSubItemStateChanged(int state)
{
    setMembers(0, state);
}
void ShowContentsPage::onPlaylistSubItemStateChanged(int state)
{
    setMembers(1, state);
}
void ShowContentsPage::onPhotosSubItemStateChanged(int state)
{
    setMembers(2, state);
}
void ShowContentsPage::onRecordingSubItemStateChanged(int state)
{
    setMembers(3, state);
}
void ShowContentsPage::onIPhonesSubItemStateChanged(int state)
{
    setMembers(4, state);
}

// Expects at least BoxCount bytes. Going upwards matters: a head is checked first and may check
// all its members, then each member takes its own byte and the head is recomputed. With bytes 10
// and 11 at 1 and 0, head 9 first checks both, then box 11 is cleared and the head ends partial.
void ShowContentsPage::load(const char* bytes)
{
    for (int byte = 0; byte < BoxCount; ++byte) {
        QCheckBox* box = m_boxes[byte];
        const LoadMode mode = kBoxes[byte].load;
        box->setCheckState(isHead(byte) || bytes[byte] ? Qt::Checked : Qt::Unchecked);
        box->setEnabled(mode == HeadEnabled || mode == ByteEnabled);
    }
    if (isPhoneTransferProduct(ProductType)) {
        // Here the saved head byte has the final say over the members: a 1 on a partly checked
        // head checks all eight, and a 0 clears them.
        m_boxes[kCategories]->setCheckState(bytes[kCategories] ? Qt::Checked : Qt::Unchecked);
        m_boxes[kCategories]->setEnabled(true);
    }
    applyProductScheme();
}

void ShowContentsPage::applyProductScheme()
{
    // For these products the enabled states set by load() are replaced: everything but Categories
    // and Music can be changed. Recordings is skipped and keeps the state load() gave it.
    if (isOneOf(ProductType, {ProductTransfer, ProductTransferLite})) {
        for (int byte = 0; byte < BoxCount; ++byte) {
            if (byte != kRecordings)
                m_boxes[byte]->setEnabled(byte != kCategories && byte != kMusic);
        }
    } else if (isPhoneTransferProduct(ProductType)) {
        // Just three heads are enabled here, besides Recordings, which again keeps its state; the
        // disabled members still follow their heads.
        for (int byte = 0; byte < BoxCount; ++byte) {
            if (byte != kRecordings)
                m_boxes[byte]->setEnabled(byte == kCategories || byte == kPlaylist || byte == kPhotos);
        }
        // From here on memberState() answers with Contacts for this box, and setMembers() passes
        // it over.
        m_boxes[kCallList]->hide();
    }
}

QByteArray ShowContentsPage::savedBytes() const
{
    QByteArray bytes(BoxCount, 0);
    // A partially checked head is saved as 1, the same as a checked one; the members' own bytes
    // hold the difference.
    for (int byte = 0; byte < BoxCount; ++byte)
        bytes[byte] = m_boxes[byte]->checkState() == Qt::Unchecked ? 0 : 1;
    return bytes;
}

bool ShowContentsPage::differsFrom(const char* bytes) const
{
    const QByteArray saved = savedBytes();
    for (int byte = 0; byte < BoxCount; ++byte) {
        // Compares zero against non-zero, so a stored 5 equals a saved 1 and isn't reported as a
        // change.
        if ((bytes[byte] != 0) != (saved[byte] != 0))
            return true;
    }
    return false;
}

// Overrides the visibility the constructor took from the switches; no other method here shows the
// lines again.
void ShowContentsPage::hideSeparators()
{
    for (QFrame* line : m_lines)
        line->hide();
}
