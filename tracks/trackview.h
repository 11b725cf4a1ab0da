#pragma once

#include <QFrame>
#include <QString>

class QAction;
class QFrame;
class QHBoxLayout;
class QModelIndex;
class QSplitter;
class QStackedWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;
class BLongToolBarForm;
class CalllistView;
class SmsView;
class ContactView;
class backup_reader;
class BOptionToolBarForm;
class BShortToolBarForm;
class BSmsToolBarForm;
class IIPod;
class AbstractDevice;
class phone_data_provider;
class phone_data_store;
class TrackMetaform;
class trackphotoform;

// The device-data page of the main window: the genre / artist / album browser
// above the stack of data pages, and the view tool bars below. The current
// tree node chooses the page, the tool bar and whether the browser may show.
class TrackView : public QFrame
{
    Q_OBJECT

public:
    // DisplayDataType
    enum DisplayDataType {
        Tracks = 0,
        Recordings = 1,
        Photos = 2,
        Sms = 3,
        Contacts = 4,
        CallList = 5
    };
    // Tool-bar codes of showToolBar.
    enum ToolBarCode {
        LongToolBar = 0,
        ShortToolBar = 1,
        OptionToolBar = 2,
        SmsToolBar = 3
    };

    explicit TrackView(QWidget* parent = nullptr);
    ~TrackView() override;

    // The page a tree-node kind shows, or -1 when the kind shows none.
    static int displayDataTypeForKind(int kind);

    void searchTracks(const QString& text, int searchRange);
    void toggleFileFilter();
    void updateFileFilterAction(QAction* action);
    bool isPhoneDataPage() const;
    bool isSmsPage() const;
    void showToolBar(int code);
    void setFileFilterAvailable(bool available);

    bool isFileFilterShown() const;
    bool isBackupSource() const;
    QString backupPath() const;
    IIPod* currentIPod() const;
    TrackMetaform* trackMetaform() const;
    trackphotoform* photoForm() const;
    QWidget* currentPage() const;
    // The visible tool bar, or null.
    QWidget* visibleToolBar() const;
    BLongToolBarForm* longToolBar() const { return m_longToolBar; }
    BShortToolBarForm* shortToolBar() const { return m_shortToolBar; }
    BOptionToolBarForm* optionToolBar() const { return m_optionToolBar; }
    BSmsToolBarForm* smsToolBar() const { return m_smsToolBar; }
    QTableView* genreTable() const;
    QTableView* artistTable() const;
    QTableView* albumTable() const;

signals:
    void updateDisplayDataType(int type);
    void playselection();
    void onIPhoneTransferStartsignal(QString folder);
    void onBackupStartsignal(QString folder);
    void exportContact(QString folder, qint32 format);
    void exportAllContact(QString folder, qint32 format);

public slots:
    void onUpdateDisplayDataType(int type);
    void ShowView();
    void HideView();
    void ViewGenreShowToolTip(const QModelIndex& index);
    void ViewArtistsShowToolTip(const QModelIndex& index);
    void ViewAlbumsShowToolTip(const QModelIndex& index);
    void onGenreListUpdated();
    void onArtistListUpdated();
    void onAlbumListUpdated();
    void prepareViewWhenShow();
    // The SMS, contacts or call-list page with nothing on it, for a group
    // row (a backups header) that holds lists of that kind but is none itself.
    void showEmptyPhoneDataPage(int type);
    // Refreshes the four tool bars together.
    void UpdateButtonStatus();

protected:
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void buildSplitters();
    void setupBrowserTables();
    QTableView* addBrowserTable(QFrame* frame, const char* layoutName, const char* tableName);
    QWidget* addPage(const char* pageName, const char* layoutName, QWidget* frame);
    static void selectFirstRow(QTableView* table);
    // The pages give back what they loaded of a device before its objects go.
    void followPhoneDataDevice(AbstractDevice* device);
    void releaseDevicePhoneData();

    IIPod* m_iPod;
    QMetaObject::Connection m_phoneDataDeviceGone;
    bool m_fileFilterShown;
    bool m_backupSource;
    QString m_backupPath;

    QVBoxLayout* m_mainLayout;
    QVBoxLayout* m_topLayout;
    QFrame* m_musicInfo;
    QHBoxLayout* m_browserLayout;
    QFrame* m_genreFrame;
    QFrame* m_artistFrame;
    QFrame* m_albumFrame;
    QTableView* m_genreTable;
    QTableView* m_artistTable;
    QTableView* m_albumTable;
    QFrame* m_displayList;
    QToolButton* m_showButton;
    QToolButton* m_hideButton;
    QStackedWidget* m_stack;
    QWidget* m_trackPage;
    QWidget* m_photoPage;
    QWidget* m_smsPage;
    QWidget* m_contactPage;
    QWidget* m_callListPage;
    CalllistView* m_callListView;
    SmsView* m_smsView;
    ContactView* m_contactView;
    backup_reader* m_backupReader = nullptr;
    TrackMetaform* m_trackMeta;
    trackphotoform* m_photoForm;
    BLongToolBarForm* m_longToolBar;
    BShortToolBarForm* m_shortToolBar;
    BOptionToolBarForm* m_optionToolBar;
    BSmsToolBarForm* m_smsToolBar;
    QWidget* m_toolBars[4];
    QSplitter* m_topSplitter;
    QSplitter* m_listSplitter;

    // Phone data out of a device: SMS, contacts and call list to a PC folder
    // with a result summary, or into a dated backup.
public:
    // A null provider leaves its kind out; false without a device.
    bool transferPhoneDataToPC(IIPod* device, phone_data_provider* sms, phone_data_provider* contacts,
                               phone_data_provider* callList, const QString& folder, int exportType);
    // The data of the phone-data page shown (a device's or a backup's).
    bool transferCurrentPhoneDataToPC(const QString& folder, int exportType);
    // True when at least one kind was backed up; *backupFolder then holds the
    // last folder written.
    bool backupPhoneData(AbstractDevice* device, bool sms, bool contacts, bool callList, const QString& backupRoot,
                         QString* backupFolder);
    // The phone data of the device's list of the kind (SMS, contacts or call list), or null.
    static phone_data_provider* findPhoneDataPlaylist(AbstractDevice* device, int kind);

private:
    // A kind's loaded data: the page's own when it shows that device's data,
    // else the provider's, which is released after use.
    struct PhoneDataSource
    {
        phone_data_store* store = nullptr;
        void* list = nullptr;
        bool fromProvider = false;
        void release();
    };
    PhoneDataSource phoneDataSource(IIPod* device, phone_data_provider* provider, int kind) const;
    void showPhoneDataResult(const QString& title, const QString& text, bool hideOpenFolder, const QString& folder);
};
