/*
 * Lets the user pick a profile, edit its values and confirm them, save them as a new user profile
 * or delete a user profile. The box's selection drives the form: each change runs
 * onProfileChanged, which enables the fields and fills them through showValues. Edits stay in the
 * widgets until readValues copies them out, on saving or accepting. The model must be handed over
 * with init first; without it the handlers do nothing beyond disabling the form.
 */
#include "presetrysettingdlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "presetrybox.h"
#include "presetryitem.h"
#include "presetrymodel.h"

PresetrySettingDlg::PresetrySettingDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PresetrySettingDlg"));
    setWindowTitle(tr("Profile Settings"));
    buildForm();
}

PresetrySettingDlg::~PresetrySettingDlg() = default;

// The dialog is the parent and so owns the spin box. Values set later are clamped to this range by
// QSpinBox.
QSpinBox* PresetrySettingDlg::addSpin(const char* objectName, int minimum, int maximum)
{
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QLatin1String(objectName));
    spin->setRange(minimum, maximum);
    return spin;
}

void PresetrySettingDlg::buildForm()
{
    auto* layout = new QVBoxLayout(this);
    m_box = new PresetryBox(this);
    m_box->setObjectName(QStringLiteral("cmbProfile"));
    layout->addWidget(m_box);

    auto* form = new QFormLayout;
    m_videoCodec = new QLineEdit(this);
    m_videoCodec->setObjectName(QStringLiteral("edtVideoCodec"));
    m_width = addSpin("spinWidth", 0, 8192);
    m_height = addSpin("spinHeight", 0, 8192);
    // Bit rates are edited in kbps but stored in bit/s; showValues and readValues convert between
    // them.
    m_videoBitrate = addSpin("spinVideoBitrate", 0, 100000);
    m_videoBitrate->setSuffix(tr(" kbps"));
    // Frame rates are kept per 1000 s; -1 keeps the source's.
    m_frameRate = addSpin("spinFrameRate", -1, 240000);
    // QSpinBox shows this text in place of its minimum, so it stands for -1.
    m_frameRate->setSpecialValueText(tr("Source"));
    m_aspectNumerator = addSpin("spinAspectNumerator", 0, 100);
    m_aspectDenominator = addSpin("spinAspectDenominator", 0, 100);
    m_audioCodec = new QLineEdit(this);
    m_audioCodec->setObjectName(QStringLiteral("edtAudioCodec"));
    m_sampleRate = addSpin("spinSampleRate", 0, 192000);
    m_audioBitrate = addSpin("spinAudioBitrate", 0, 1536);
    m_audioBitrate->setSuffix(tr(" kbps"));
    m_channels = addSpin("spinChannels", 1, 8);
    auto* aspect = new QHBoxLayout;
    aspect->addWidget(m_aspectNumerator);
    aspect->addWidget(m_aspectDenominator);
    form->addRow(tr("Video codec:"), m_videoCodec);
    form->addRow(tr("Width:"), m_width);
    form->addRow(tr("Height:"), m_height);
    form->addRow(tr("Video bit rate:"), m_videoBitrate);
    form->addRow(tr("Frame rate (1/1000 fps):"), m_frameRate);
    form->addRow(tr("Aspect:"), aspect);
    form->addRow(tr("Audio codec:"), m_audioCodec);
    form->addRow(tr("Sample rate:"), m_sampleRate);
    form->addRow(tr("Audio bit rate:"), m_audioBitrate);
    form->addRow(tr("Channels:"), m_channels);
    layout->addLayout(form);

    auto* userRow = new QHBoxLayout;
    m_newName = new QLineEdit(this);
    m_newName->setObjectName(QStringLiteral("edtProfileName"));
    m_newName->setPlaceholderText(tr("Name of a new profile"));
    m_saveAs = new QPushButton(tr("Save as"), this);
    m_saveAs->setObjectName(QStringLiteral("btnSaveAs"));
    m_delete = new QPushButton(tr("Delete"), this);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    userRow->addWidget(m_newName, 1);
    userRow->addWidget(m_saveAs);
    userRow->addWidget(m_delete);
    layout->addLayout(userRow);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &PresetrySettingDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &PresetrySettingDlg::reject);
    connect(m_saveAs, &QPushButton::clicked, this, &PresetrySettingDlg::onSaveAsClicked);
    connect(m_delete, &QPushButton::clicked, this, &PresetrySettingDlg::onDeleteClicked);
    // Connected once here, while the model only arrives in init, so onProfileChanged has to cope
    // with a null model.
    connect(m_box, &PresetryBox::currentItemIndexChanged, this, &PresetrySettingDlg::onProfileChanged);
}

// The model is stored first because onProfileChanged looks the index up in it. The direct call
// fills the form whether or not the box signals the initial selection.
void PresetrySettingDlg::init(PresetryModel* model, const QModelIndex& index, const COOutput*)
{
    m_model = model;
    m_box->setProfileModel(model, index);
    onProfileChanged(index);
}

void PresetrySettingDlg::setCheckProfileUsableCallBack(CheckProfileUsableCallBack callback, void* context)
{
    m_callback = callback;
    m_context = context;
}

QModelIndex PresetrySettingDlg::selectedItemIndex() const
{
    return m_box->currentItemIndex();
}

// Works in two passes: all fields follow whether a profile is selected, then the video fields are
// switched off again for an audio-only one. Without a profile the old values stay visible but
// disabled.
void PresetrySettingDlg::onProfileChanged(const QModelIndex& index)
{
    const PresetryItem* profile = m_model ? m_model->profileByModelIndex(index) : nullptr;
    for (QWidget* field : std::initializer_list<QWidget*> {m_videoCodec, m_width, m_height, m_videoBitrate, m_frameRate,
                                                           m_aspectNumerator, m_aspectDenominator, m_audioCodec,
                                                           m_sampleRate, m_audioBitrate, m_channels, m_saveAs}) {
        field->setEnabled(profile != nullptr);
    }
    // The model refuses to delete catalogue profiles, so the button is offered only for user ones.
    m_delete->setEnabled(profile && profile->isUserDefined());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(profile != nullptr);
    if (!profile)
        return;
    showValues(*profile);
    const bool video = !profile->audioOnly;
    for (QWidget* field : std::initializer_list<QWidget*> {m_videoCodec, m_width, m_height, m_videoBitrate, m_frameRate,
                                                           m_aspectNumerator, m_aspectDenominator}) {
        field->setEnabled(video);
    }
}

// Fills the form only; the profile is not touched. Integer division shows whole kbps, so 128000
// becomes 128.
void PresetrySettingDlg::showValues(const PresetryItem& profile)
{
    m_videoCodec->setText(profile.videoCodec);
    m_width->setValue(profile.width);
    m_height->setValue(profile.height);
    m_videoBitrate->setValue(profile.videoBitrate / 1000);
    m_frameRate->setValue(profile.frameRate);
    m_aspectNumerator->setValue(profile.aspectNumerator);
    m_aspectDenominator->setValue(profile.aspectDenominator);
    m_audioCodec->setText(profile.audioCodec);
    m_sampleRate->setValue(profile.audioSampleRate);
    m_audioBitrate->setValue(profile.audioBitrate / 1000);
    m_channels->setValue(profile.audioChannels);
}

// Counterpart of showValues, turning 128 kbps back into 128000. For an audio-only profile the
// video values are left as they were, since their fields are disabled.
void PresetrySettingDlg::readValues(PresetryItem& profile) const
{
    if (!profile.audioOnly) {
        profile.videoCodec = m_videoCodec->text().trimmed();
        profile.width = m_width->value();
        profile.height = m_height->value();
        profile.videoBitrate = m_videoBitrate->value() * 1000;
        profile.frameRate = m_frameRate->value();
        profile.aspectNumerator = m_aspectNumerator->value();
        profile.aspectDenominator = m_aspectDenominator->value();
    }
    profile.audioCodec = m_audioCodec->text().trimmed();
    profile.audioSampleRate = m_sampleRate->value();
    profile.audioBitrate = m_audioBitrate->value() * 1000;
    profile.audioChannels = m_channels->value();
}

void PresetrySettingDlg::onSaveAsClicked()
{
    const PresetryItem* selected = m_model ? m_model->profileByModelIndex(selectedItemIndex()) : nullptr;
    if (!selected || m_newName->text().trimmed().isEmpty())
        return;
    // A temporary item collects the form's values, so the selected profile itself stays unchanged.
    // Its id and name are placeholders: addUserProfile assigns its own. Copying first keeps values
    // that have no field here, such as the extension and the options.
    PresetryItem values(selected->profileID(), selected->name());
    values.copyValuesFrom(*selected);
    readValues(values);
    const QModelIndex created = m_model->addUserProfile(m_newName->text(), values);
    // The typed name is kept when saving did not succeed, so the user can try again.
    if (created.isValid()) {
        m_newName->clear();
        m_box->setCurrentItemIndex(created);
    }
}

void PresetrySettingDlg::onDeleteClicked()
{
    if (!m_model)
        return;
    const QModelIndex selected = selectedItemIndex();
    // The model has already replaced a default that pointed to the deleted profile, so
    // defaultIndex can be selected at once.
    if (m_model->deleteUserProfile(selected))
        m_box->setCurrentItemIndex(m_model->defaultIndex());
}

// Applies the edits to the model's own profile and lets the callback judge the result. A refusal
// restores the earlier values and keeps the dialog open, because QDialog::accept is not reached.
void PresetrySettingDlg::accept()
{
    PresetryItem* profile = m_model ? m_model->profileByModelIndex(selectedItemIndex()) : nullptr;
    if (!profile)
        return;
    // The backup must be taken before readValues overwrites the profile.
    PresetryItem before(profile->profileID(), profile->name());
    before.copyValuesFrom(*profile);
    readValues(*profile);
    if (m_callback && !m_callback(m_context, profile)) {
        profile->copyValuesFrom(before);
        return;
    }
    // Only user profiles are written to file. Edits to a catalogue profile live in the model and
    // last until the next load.
    if (profile->isUserDefined())
        m_model->saveUserProfiles();
    m_model->addRecentUsed(selectedItemIndex());
    QDialog::accept();
}
