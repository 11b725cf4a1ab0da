#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <QPointer>

#include "presetryexport.h"

class PresetryBox;
class PresetryItem;
class PresetryModel;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct COOutput;

// Edits the values of one profile: OK writes them into the profile (and the
// user group file for a user profile); "Save as" keeps them as a new user
// profile; "Delete" removes a user profile. Shown inside a dialog frame.
class PRESETRY_EXPORT PresetrySettingDlg : public QDialog
{
    Q_OBJECT

public:
    using CheckProfileUsableCallBack = bool (*)(void* context, PresetryItem* profile);

    explicit PresetrySettingDlg(QWidget* parent = nullptr);
    ~PresetrySettingDlg() override;

    // The output record is that of the item being edited; its values are the
    // profile's, so the dialog shows the profile's own.
    void init(PresetryModel* model, const QModelIndex& index, const COOutput* output = nullptr);
    // Asked on OK with the edited profile; false keeps the dialog open and the
    // profile unchanged.
    void setCheckProfileUsableCallBack(CheckProfileUsableCallBack callback, void* context);
    QModelIndex selectedItemIndex() const;

public slots:
    void accept() override;

private slots:
    void onProfileChanged(const QModelIndex& index);
    void onSaveAsClicked();
    void onDeleteClicked();

private:
    void buildForm();
    void showValues(const PresetryItem& profile);
    void readValues(PresetryItem& profile) const;
    QSpinBox* addSpin(const char* objectName, int minimum, int maximum);

    QPointer<PresetryModel> m_model;
    CheckProfileUsableCallBack m_callback = nullptr;
    void* m_context = nullptr;

    PresetryBox* m_box = nullptr;
    QLineEdit* m_videoCodec = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QSpinBox* m_videoBitrate = nullptr;
    QSpinBox* m_frameRate = nullptr;
    QSpinBox* m_aspectNumerator = nullptr;
    QSpinBox* m_aspectDenominator = nullptr;
    QLineEdit* m_audioCodec = nullptr;
    QSpinBox* m_sampleRate = nullptr;
    QSpinBox* m_audioBitrate = nullptr;
    QSpinBox* m_channels = nullptr;
    QLineEdit* m_newName = nullptr;
    QPushButton* m_saveAs = nullptr;
    QPushButton* m_delete = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
