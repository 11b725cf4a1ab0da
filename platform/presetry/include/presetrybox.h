#pragma once

#include <QComboBox>
#include <QPersistentModelIndex>
#include <QPointer>

#include "presetryexport.h"

class PresetryModel;
class QFrame;
class QTreeView;

// A combo box that picks one profile of a PresetryModel. Its popup shows the
// whole tree of groups and profiles; the box shows the chosen profile.
class PRESETRY_EXPORT PresetryBox : public QComboBox
{
    Q_OBJECT

public:
    // Report mode fits a table cell (small icon); list mode a roomier row
    // (large icon).
    enum ShowMode {
        ReportMode = 1,
        ListMode = 2
    };

    explicit PresetryBox(QWidget* parent = nullptr);
    ~PresetryBox() override;

    void setShowMode(int mode);
    int showMode() const;

    // Does not emit currentItemIndexChanged.
    void setProfileModel(PresetryModel* model, const QModelIndex& index);
    PresetryModel* profileModel() const;

    QModelIndex currentItemIndex() const;
    // Emits currentItemIndexChanged when the choice changes. Only profiles of
    // the box's model (or an invalid index) are taken.
    void setCurrentItemIndex(const QModelIndex& index);

    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentItemIndexChanged(const QModelIndex& index);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onPopupItemClicked(const QModelIndex& index);

private:
    int iconExtent() const;

    QPointer<PresetryModel> m_model;
    QPersistentModelIndex m_current;
    int m_mode = ReportMode;
    QFrame* m_popup = nullptr;
    QTreeView* m_tree = nullptr;
};
