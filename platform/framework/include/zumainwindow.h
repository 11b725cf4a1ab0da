#pragma once

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "frameworkexport.h"

class QHBoxLayout;
class QVBoxLayout;
class ZuDiscWatcher;

// Top-level frame of the application: a row for the user menu widget (right
// aligned) above one content widget. The title follows the content's title;
// closing the frame goes through the content's close handling first.
class FRAMEWORK_EXPORT ZuMainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ZuMainWindow(QWidget* parent = nullptr);
    ~ZuMainWindow() override;

    void setLargeIcon(const QString& path);
    QIcon largeIcon() const;

    // The frame takes ownership; a previous menu widget is deleted.
    void setUserMenuWidget(QWidget* widget);
    QWidget* userMenuWidget() const;

    // Restores the geometry saved under geometrySettingsKey(). Without one the
    // frame is resized to width x height and centred in the primary screen's
    // available area. True when the saved geometry was used.
    bool loadDefaultWindowPos(int width, int height);
    bool saveWindowPos();
    static QString geometrySettingsKey();

    virtual void prevSetContentWindow(QWidget* content);
    // resizable false fixes the frame to the content's size hint.
    virtual void setContentWindow(QWidget* content, bool resizable);
    virtual void postSetContentWindow(QWidget* content);
    QWidget* contentWindow() const;

signals:
    // An optical disc left its drive; the id is ZuFileUtils::getDeviceIDFromChar
    // of the drive.
    void DVDMoveComplete(uint driveId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_menuRow = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_userMenu;
    QIcon m_largeIcon;
    ZuDiscWatcher* m_discWatcher = nullptr;
};
