#pragma once

#include <QDialog>

#include "frameworkexport.h"

class QLabel;
class ZuWaitingBar;

// Modal please-wait dialog. It ends only through closeDialog(): the user
// cannot dismiss it while the work runs. A closeDialog() that comes before
// exec() makes the later exec() return at once instead of waiting forever.
class FRAMEWORK_EXPORT ZuWaitingWidget : public QDialog
{
    Q_OBJECT

public:
    explicit ZuWaitingWidget(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

    int exec() override;
    bool isClosed() const;

public slots:
    void closeDialog();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label = nullptr;
    ZuWaitingBar* m_bar = nullptr;
    bool m_inExec = false;
    bool m_closed = false;
};
