#pragma once

#include <QFrame>
#include <QString>

#include <memory>

class MhLineEdit;

// A frameless strip of a line edit and a small clear button "X" at its right,
// shown only while the edit has the focus and holds text.
class MhLineEditFrame : public QFrame
{
    Q_OBJECT

public:
    explicit MhLineEditFrame(QWidget* parent = nullptr);
    ~MhLineEditFrame() override;

    QString text() const;
    void setText(const QString& text);
    void setClearButtonVisible(bool visible);
    MhLineEdit* lineEdit() const;

signals:
    void textChanged(QString text);
    void textEdited(QString text);
    void outfocus();
    void infocus();

public slots:
    void onTextChange(QString text);
    void onTextEdited(QString text);
    void onbtnDelTextClicked();
    void onEditOutFocus();
    void onEditInFocus();
    void onDelayedEditOutFocus();

private:
    struct Form;

    std::unique_ptr<Form> form;
};
