#pragma once

#include <memory>

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class AbstractDevice;
class MainWindow;
class QDialog;
class PageScreenshots;
class QImage;
class QTableView;
class QWidget;

// Scripted screenshots (scripts/screenshot): with HARBORLINE_SCREENSHOT_DIR
// set, the application writes the main window on the start page (taken
// before any device is announced), the
// "Connecting" notice of the first arriving device, that device's Music list
// (the track table at the window's size), its capacity view, the first
// page of the preferences dialog, the video converter page with two sources
// and the video pages' options dialog as PNG files there, then the further
// pages of PageScreenshots, and quits.
// A modal dialog met on the way (the warning of a damaged device) is written
// as dialog.png (later ones as dialog-2.png, …) and answered as a user who
// declines would, and the run goes on.
// The exit code is 0 when every picture was taken and shows more than one
// colour, 3 when one is blank, 4 when a column header of the track table is
// out of view, 6 when one shows a form placeholder text and 2 when a picture
// was not reached within a minute (a minute for the first pages, another for
// the further ones).
class ScreenshotRunner : public QObject
{
    Q_OBJECT

public:
    // Null unless the variable is set.
    static std::unique_ptr<ScreenshotRunner> fromEnvironment(QWidget* frame);

    ScreenshotRunner(QWidget* frame, const QString& folder);
    ~ScreenshotRunner() override;

    // True when the picture has at least two colours.
    static bool showsSomething(const QImage& image);
    // True when every visible column of the table lies inside its viewport.
    static bool allColumnsInView(const QTableView* table);

private:
    void shootStartPage();
    void shootConnecting();
    void showMusicList(AbstractDevice* device);
    void shootMusicList();
    void showCapacityView();
    void shootCapacityView();
    void shootPreferences();
    // The video converter page with two of the demo device's videos in its
    // list, and the page's options dialog.
    void showConverterPage();
    void shootConverterPage();
    void shootVideoOptions();
    void finish();
    void shootFurtherPages();
    void save(QWidget* widget, const QString& name);
    // The seam's answer to a modal dialog of the run.
    int answerDialog(QDialog* frame, QWidget* content);
    void giveUp();

    QPointer<QWidget> m_frame;
    QPointer<MainWindow> m_window;
    QDir m_folder;
    QStringList m_taken;
    bool m_blank = false;
    bool m_placeholders = false;
    QTimer m_giveUp;
    std::unique_ptr<PageScreenshots> m_pages;
    bool m_listShown = false;
    int m_dialogs = 0;
    // Compared, never dereferenced: it may have left.
    AbstractDevice* m_device = nullptr;
};
