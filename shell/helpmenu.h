#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// The Help menu: the program's own pages where the product names them (home
// page, support page, support e-mail), the folder that holds the logs to
// send with a report, and the About box with the version.
class HelpMenu : public QObject
{
    Q_OBJECT

public:
    HelpMenu(QMenu* menu, QWidget* owner);

    void retranslate();
    // The About box's text: name, version, what the program does, where its
    // settings and logs are, the Qt it runs on and the copyright line.
    static QString aboutText();

    QAction* actionHomePage = nullptr;
    QAction* actionSupport = nullptr;
    QAction* actionSupportMail = nullptr;
    QAction* actionLogFolder = nullptr;
    QAction* actionAbout = nullptr;

public slots:
    void showAbout();
    void openLogFolder();

private:
    QAction* addAction(const char* name);

    QMenu* m_menu;
    QWidget* m_owner;
};
