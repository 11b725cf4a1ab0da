#pragma once

#include <QFrame>

class QLineEditFocus;
class QToolButton;

// The search box frame of the main window: the range button, the line edit
// and the clear button, disabled until a list allows searching.
class FilterMenuToolBar : public QFrame
{
    Q_OBJECT

public:
    explicit FilterMenuToolBar(QWidget* parent = nullptr);
    ~FilterMenuToolBar() override;

    QLineEditFocus* inputEdit() const { return m_inputEdit; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QToolButton* m_btnserch = nullptr;
    QLineEditFocus* m_inputEdit = nullptr;
    QToolButton* m_btnclear = nullptr;
};
