#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class AbstractDevice;
class AppleDevice;
class MainWindow;
class QWidget;

// The pages a new user meets after the first lists, for the scripted
// screenshots: My Cache, the photo viewer, the repair wizard's first and
// last pages and, with a phone among the devices, its contacts and SMS
// pages. Each is shown as a user reaches it and handed to the runner's save;
// done() runs when the last was taken or could not be reached.
class PageScreenshots : public QObject
{
    Q_OBJECT

public:
    using Save = std::function<void(QWidget* widget, const QString& name)>;

    PageScreenshots(QWidget* frame, MainWindow* window, Save save, QObject* parent = nullptr);

    // The pictures this run takes, in order.
    static QStringList names();
    // The texts of shown labels and buttons that are form placeholders
    // ("TextLabel", "PushButton", "ico…"), each with its object name.
    static QStringList placeholderTexts(const QWidget* root);

    // media: the device whose lists were shown before; compared, never
    // dereferenced unless it is still connected.
    void start(AbstractDevice* media, std::function<void()> done);

private:
    void showMyCache();
    void showPhotoAlbum();
    void shootPhotoViewer();
    void shootRepairPages();
    void waitForPhone(int triesLeft);
    void showContacts();
    void showSms();
    void shootSms();
    void finish();

    AppleDevice* connectedDevice(AbstractDevice* device) const;
    AppleDevice* phone() const;
    // Selects the list of the kind as the tree pane selects it; false when the device has none.
    bool selectList(AbstractDevice* device, int kind);
    void after(int milliseconds, void (PageScreenshots::*step)());

    QPointer<QWidget> m_frame;
    QPointer<MainWindow> m_window;
    Save m_save;
    AbstractDevice* m_media = nullptr;
    std::function<void()> m_done;
};
