/*
 * Presents stored text messages in two linked lists and exports or deletes them. A load call names
 * the source, a device or a backup, and from then on conversations are addressed by an int key
 * rather than by row. The left list is item based, while the chat is a plain view with a separate
 * model. Both panes share the edit flags, the current key and the clearing flag. Appearance comes
 * in through the Qt properties, whose setters fill the pixmaps, margins and colours that painting
 * code reads back through the getters.
 */
#pragma once

#include <QColor>
#include <QFrame>
#include <QMargins>
#include <QModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

// This header uses these types only through pointers, so forward declarations are enough. A source
// file that calls into one of them has to include its real header.
class IIPod;
class QDialog;
class QGridLayout;
class QMenu;
class QListView;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class SMSChartItem;
class SmsChartModel;
class SmsPlayHelper;
class SmsSaveThread;
class backup_reader;
class phone_data_provider;
class phone_data_store;
struct sms_attachment_st;
struct sms_conversation_list_st;
struct sms_conversation_st;
struct sms_message_st;

// The SMS of a device or of an SMS backup: the conversations newest first on the
// left, the current one's chat on the right. Backups can delete conversations
// and messages through the Edit bars above the lists.
class SmsView : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString contactHVLineImage READ contactHVLineImage WRITE setContactHVLineImage)
    Q_PROPERTY(QColor contactNumberColor READ contactNumberColor WRITE setContactNumberColor)
    Q_PROPERTY(QColor contactNumberColorSel READ contactNumberColorSel WRITE setContactNumberColorSel)
    Q_PROPERTY(QColor contactDateColor READ contactDateColor WRITE setContactDateColor)
    Q_PROPERTY(QColor contactDateColorSel READ contactDateColorSel WRITE setContactDateColorSel)
    Q_PROPERTY(QColor contactMessageColor READ contactMessageColor WRITE setContactMessageColor)
    Q_PROPERTY(QColor contactMessageColorSel READ contactMessageColorSel WRITE setContactMessageColorSel)
    Q_PROPERTY(QString contactDeleteImage READ contactDeleteImage WRITE setContactDeleteImage)
    Q_PROPERTY(QString contactDeleteImageBorder READ contactDeleteImageBorder WRITE setContactDeleteImageBorder)
    Q_PROPERTY(QColor contactDeleteColor READ contactDeleteColor WRITE setContactDeleteColor)
    Q_PROPERTY(QColor chartDateTimeColor READ chartDateTimeColor WRITE setChartDateTimeColor)
    Q_PROPERTY(QString chartRecvMsgImage READ chartRecvMsgImage WRITE setChartRecvMsgImage)
    Q_PROPERTY(QString chartRecvMsgImageBorder READ chartRecvMsgImageBorder WRITE setChartRecvMsgImageBorder)
    Q_PROPERTY(QColor chartRecvMsgColor READ chartRecvMsgColor WRITE setChartRecvMsgColor)
    Q_PROPERTY(QString chartSendMsgImage READ chartSendMsgImage WRITE setChartSendMsgImage)
    Q_PROPERTY(QString chartSendMsgImageBorder READ chartSendMsgImageBorder WRITE setChartSendMsgImageBorder)
    Q_PROPERTY(QColor chartSendMsgColor READ chartSendMsgColor WRITE setChartSendMsgColor)
    Q_PROPERTY(QString chartCheckMsgImage READ chartCheckMsgImage WRITE setChartCheckMsgImage)
    Q_PROPERTY(QString chartEditLineImage READ chartEditLineImage WRITE setChartEditLineImage)
    Q_PROPERTY(QString chartMediaImage READ chartMediaImage WRITE setChartMediaImage)

public:
    // The values double as indexes for chartMediaPixmap(), so they must stay within 0 to 3. A
    // hover picture is its plain one plus 2: AudioPicture 1 becomes AudioHoverPicture 3.
    // Reordering them also changes the order in which chartMediaImage must list its pictures.
    enum MediaPicture {
        VideoPicture = 0,
        AudioPicture = 1,
        VideoHoverPicture = 2,
        AudioHoverPicture = 3
    };

    explicit SmsView(QWidget* parent = nullptr);
    ~SmsView() override;

    bool loadDeviceMessages(IIPod* device, phone_data_provider* provider);
    bool loadBackupMessages(backup_reader* reader, const QString& backupFolder);
    void clearMessages();

    // The pointer is not const although the method is, so a caller can alter the records in place.
    // Record pointers taken from the list, m_shownConversation among them, are good only while
    // that list exists.
    sms_conversation_list_st* shownConversationList() const;
    // Null until a store has been set; the same holds for the other pointer getters here, so check
    // the result before the page is built and loaded.
    phone_data_store* deviceStore() const { return m_store; }
    QListWidget* conversationListWidget() const { return m_contactList; }
    QListView* chatListView() const { return m_chatList; }
    SmsChartModel* chartModel() const { return m_chartModel; }
    bool isClearing() const { return m_clearing; }
    // Starts at -1, before a conversation has become current.
    int currentConversationKey() const { return m_currentKey; }
    QString sourceName() const { return m_sourceName; }

    int firstConversationId() const;
    bool hasConversation(int key) const;
    // Takes a key because row numbers shift: after the conversation in row 0 is deleted, the one
    // from row 1 sits in row 0, but its key still finds it.
    void selectConversation(int key);
    int neighbourConversationId(int key) const;
    bool deleteCheckedMessages();
    void requestDelayedPlay(const QModelIndex& index);
    // Opens the photo viewer on an image row of the chat.
    void showPicture(const QModelIndex& index);
    SmsPlayHelper* playHelper() const { return m_playHelper; }

    // Exports. The export types are those of the export-type dialog: 1 texts,
    // 2 attachments only, 3 both.
    // Writes the conversations into the text file at path (attachments beside
    // it), behind the "Processing" dialog; true only when everything was written.
    bool saveConversationsToFile(sms_conversation_list_st* list, IIPod* device, const QString& path, int exportType);
    bool saveShownConversations(const QString& path, int exportType);
    // The folder the message exports write into, created; empty when the user gave up.
    QString chooseExportFolder();
    QString selectedConversationTitle() const;
    // Who sent a message of the shown conversation, when it is a group chat
    // and the message came in; empty otherwise.
    QString groupSenderName(const sms_message_st* message) const;
    // The conversation of the first selected row, or null.
    const sms_conversation_st* selectedConversation() const;
    // Exports one chat row and tells the user what came of it.
    void exportMessage(SMSChartItem* row, int rowNumber, const QString& title, const QString& folder);
    QString saveAttachmentWithThread(sms_attachment_st* attachment, const QString& title, const QString& folder);
    // What the last export could not write, by path.
    QStringList lastFailedPaths() const { return m_lastFailedPaths; }
    // The context menus, parented to the page.
    QMenu* conversationContextMenu();
    QMenu* chatContextMenu();

    // Style properties.
    QString contactHVLineImage() const { return m_contactHVLineImage; }
    // Two pictures in one string: "a*b" puts a at index 0 and b at index 1. With a single part the
    // text is still kept, so the getter can return a value for which no pictures were loaded.
    void setContactHVLineImage(const QString& value) { setPictures(&m_contactHVLineImage, value, m_contactHVLine, 2); }
    // The mask keeps the index inside the two-element array: 2 gives picture 0, and 3 or -1 gives
    // picture 1. A wrong index therefore shows the wrong picture instead of failing. The reference
    // points at the member, so copy the pixmap if it must outlive the view or a later change of
    // the property.
    const QPixmap& contactHVLinePixmap(int which) const { return m_contactHVLine[which & 1]; }
    QColor contactNumberColor() const { return m_contactNumberColor; }
    // Like the other colour setters, this only stores the value and calls no update(). A colour
    // changed from code on a visible page shows after the next repaint.
    void setContactNumberColor(const QColor& c) { m_contactNumberColor = c; }
    QColor contactNumberColorSel() const { return m_contactNumberColorSel; }
    void setContactNumberColorSel(const QColor& c) { m_contactNumberColorSel = c; }
    QColor contactDateColor() const { return m_contactDateColor; }
    void setContactDateColor(const QColor& c) { m_contactDateColor = c; }
    QColor contactDateColorSel() const { return m_contactDateColorSel; }
    void setContactDateColorSel(const QColor& c) { m_contactDateColorSel = c; }
    QColor contactMessageColor() const { return m_contactMessageColor; }
    void setContactMessageColor(const QColor& c) { m_contactMessageColor = c; }
    QColor contactMessageColorSel() const { return m_contactMessageColorSel; }
    void setContactMessageColorSel(const QColor& c) { m_contactMessageColorSel = c; }
    QString contactDeleteImage() const { return m_contactDeleteImage; }
    void setContactDeleteImage(const QString& value) { setPictures(&m_contactDeleteImage, value, m_contactDelete, 2); }
    const QPixmap& contactDeletePixmap(int which) const { return m_contactDelete[which & 1]; }
    // Rebuilt from the margins, not from the text that was set, so reading the property back can
    // give a different spelling from the one written.
    QString contactDeleteImageBorder() const { return borderText(m_contactDeleteMargins); }
    void setContactDeleteImageBorder(const QString& value) { readBorder(value, &m_contactDeleteMargins); }
    // Before a border is set this is 0, 0, -1, -1 for left, top, right and bottom.
    // QMargins::isNull() is false for that, so it cannot be used to detect the initial state.
    QMargins contactDeleteMargins() const { return m_contactDeleteMargins; }
    QColor contactDeleteColor() const { return m_contactDeleteColor; }
    void setContactDeleteColor(const QColor& c) { m_contactDeleteColor = c; }
    QColor chartDateTimeColor() const { return m_chartDateTimeColor; }
    void setChartDateTimeColor(const QColor& c) { m_chartDateTimeColor = c; }
    QString chartRecvMsgImage() const { return m_chartRecvMsgImage; }
    void setChartRecvMsgImage(const QString& value) { setPictures(&m_chartRecvMsgImage, value, m_chartRecvMsg, 2); }
    const QPixmap& chartRecvMsgPixmap(int which) const { return m_chartRecvMsg[which & 1]; }
    QString chartRecvMsgImageBorder() const { return borderText(m_chartRecvMsgMargins); }
    void setChartRecvMsgImageBorder(const QString& value) { readBorder(value, &m_chartRecvMsgMargins); }
    QMargins chartRecvMsgMargins() const { return m_chartRecvMsgMargins; }
    QColor chartRecvMsgColor() const { return m_chartRecvMsgColor; }
    void setChartRecvMsgColor(const QColor& c) { m_chartRecvMsgColor = c; }
    QString chartSendMsgImage() const { return m_chartSendMsgImage; }
    void setChartSendMsgImage(const QString& value) { setPictures(&m_chartSendMsgImage, value, m_chartSendMsg, 2); }
    const QPixmap& chartSendMsgPixmap(int which) const { return m_chartSendMsg[which & 1]; }
    QString chartSendMsgImageBorder() const { return borderText(m_chartSendMsgMargins); }
    void setChartSendMsgImageBorder(const QString& value) { readBorder(value, &m_chartSendMsgMargins); }
    QMargins chartSendMsgMargins() const { return m_chartSendMsgMargins; }
    QColor chartSendMsgColor() const { return m_chartSendMsgColor; }
    void setChartSendMsgColor(const QColor& c) { m_chartSendMsgColor = c; }
    QString chartCheckMsgImage() const { return m_chartCheckMsgImage; }
    void setChartCheckMsgImage(const QString& value) { setPictures(&m_chartCheckMsgImage, value, m_chartCheckMsg, 2); }
    const QPixmap& chartCheckMsgPixmap(int which) const { return m_chartCheckMsg[which & 1]; }
    QString chartEditLineImage() const { return m_chartEditLineImage; }
    // The only picture property backed by a single pixmap, which is why its getter takes no index
    // and its setter does not use the shared inline form.
    void setChartEditLineImage(const QString& value);
    const QPixmap& chartEditLinePixmap() const { return m_chartEditLine; }
    QString chartMediaImage() const { return m_chartMediaImage; }
    // Needs four parts in the order of MediaPicture: video, audio, video hover, audio hover. Three
    // parts are too few, and then not even the first three are loaded.
    void setChartMediaImage(const QString& value) { setPictures(&m_chartMediaImage, value, m_chartMedia, 4); }
    // Masking with 3 works because there are exactly four pictures: 4 wraps to 0 and 5 to 1. A
    // fifth picture would need a different bound as well as a larger array.
    const QPixmap& chartMediaPixmap(int which) const { return m_chartMedia[which & 3]; }

signals:
    // Carries no argument, so a receiver has to find out for itself what is selected, for instance
    // through chatListView().
    void playselection();

public slots:
    // The index is meant for immediate use. A QModelIndex can go stale as soon as the list
    // changes, so anything needed later should be kept as a key.
    void onContactItemVLineClicked(const QModelIndex& index);
    void onContactItemHLineClicked(const QModelIndex& index);
    void onContactItemDeleteClicked(const QModelIndex& index);
    void onChartItemCheckStateChanged(const QModelIndex& index);
    // Has the parameters of QListWidget::currentItemChanged, where either pointer can be null:
    // previous on the first selection, current when the list is emptied.
    void onContactCurrentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    // Receives no index, unlike the click slot, so the conversation to delete has to come from
    // members. m_pendingDeleteKey and m_pendingNeighbourKey hold keys for this, which survive a
    // refill of the list.
    void onContactItemDeleteProc();
    void onContactEditClicked();
    void onContactCompleteClicked();
    void onChartEditClicked();
    void onChartCancelClicked();
    void onChartDeleteClicked();
    void onChartDeleteClickedProc();
    void onDelayedEmitPlaySignal();
    // Matches customContextMenuRequested. For list views Qt gives that point in viewport
    // coordinates, so map it to the screen through viewport(), not through the view itself.
    void onSMSContactContextMenu(const QPoint& point);
    void onSMSChartContextMenu(const QPoint& point);
    void transferitemmsg();
    void transfergroupmsg();
    // Beware of the overload below: a string literal passed here converts to bool in preference to
    // QString, so wrap it in a QString to reach the path version. Connecting by member pointer
    // needs qOverload to choose one.
    void endSaveProcessDlg(bool ok);
    void endSaveProcessDlg(const QString& path);

protected:
    // Qt delivers a language change here as QEvent::LanguageChange, the moment at which visible
    // texts can be set again without rebuilding the widgets.
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void setEditBarsVisible(bool on);
    void updateEditButtons();
    void updateDeleteButton();
    void setConversationEditMode(bool on);
    void setChatEditMode(bool on);
    void leaveChatEditMode();
    bool fillContactList(sms_conversation_list_st* list, bool editMode);
    bool fillChatModel(sms_conversation_st* conversation, bool editMode);
    bool refillConversationList();
    // Reads the source again so that the lists show what a delete left.
    void reloadSource();
    void reportDeleteFailure();
    // Runs the thread behind the "Processing" dialog until it has finished.
    void runSaveThread(SmsSaveThread* thread);
    void showTransferResult(bool ok, const QStringList& failedPaths, const QString& folder);
    QString shownSourceName() const;
    // Writing class in the return type declares SMSContactItem in the enclosing namespace, not as
    // a type nested in SmsView. The row belongs to the list widget, so do not keep the pointer
    // across a refill, which can delete it.
    class SMSContactItem* rowOf(const QModelIndex& index) const;
    class SMSContactItem* rowWithKey(int key) const;

    // The border helpers are static and work only on their arguments, which lets one pair serve
    // the delete, received and sent borders alike.
    static QString borderText(const QMargins& margins);
    static void readBorder(const QString& text, QMargins* margins);
    // Keeps the text; with at least count parts split at "*", loads them as the pictures.
    static void setPictures(QString* text, const QString& value, QPixmap* pictures, int count);

    // The two panes have separate edit flags, so entering or leaving edit mode in one does not by
    // itself say anything about the other.
    bool m_contactEdit = false;
    bool m_chatEdit = false;
    // Exposed through isClearing(), so code that reacts to list signals can tell a teardown from a
    // choice made by the user.
    bool m_clearing = false;
    phone_data_store* m_store = nullptr;
    backup_reader* m_reader = nullptr;
    bool m_backupShown = false;
    int m_currentKey = -1;
    // The conversation the chat shows; its records live as long as the list.
    const sms_conversation_st* m_shownConversation = nullptr;
    class QLabel* m_chatTitle = nullptr;
    // Both pending keys start at -1, the same value m_currentKey has before a selection.
    int m_pendingDeleteKey = -1;
    int m_pendingNeighbourKey = -1;
    SmsChartModel* m_chartModel = nullptr;
    // A raw pointer, which does not turn null when the device object is destroyed.
    IIPod* m_device = nullptr;
    QString m_backupFolder;
    QString m_sourceName;
    int m_delayedPlayCount = 0;
    SmsPlayHelper* m_playHelper = nullptr;
    QString m_lastSavedPath;
    // What the last export thread could not write.
    QStringList m_lastFailedPaths;
    // Turns null by itself when the dialog is deleted, so a late endSaveProcessDlg() call can test
    // it instead of touching a destroyed dialog.
    QPointer<QDialog> m_runningDialog;

    QString m_contactHVLineImage;
    // The array size, the count passed by the setter and the mask in the getter belong together,
    // here 2, 2 and 1. Change all three at once, for this and the other picture arrays.
    QPixmap m_contactHVLine[2];
    // Initial colours hold until a property write replaces them. Style sheet values given as
    // qproperty- arrive when the widget is polished, so code running in the constructor still sees
    // these.
    QColor m_contactNumberColor = Qt::black;
    QColor m_contactNumberColorSel = Qt::white;
    QColor m_contactDateColor = Qt::black;
    QColor m_contactDateColorSel = Qt::white;
    QColor m_contactMessageColor = Qt::black;
    QColor m_contactMessageColorSel = Qt::white;
    QString m_contactDeleteImage;
    QPixmap m_contactDelete[2];
    QMargins m_contactDeleteMargins {0, 0, -1, -1};
    QColor m_contactDeleteColor = Qt::white;
    // Unless the skin says otherwise: the quiet grey of day lines and sender names.
    QColor m_chartDateTimeColor = QColor(0x8a, 0x8a, 0x8e);
    QString m_chartRecvMsgImage;
    QPixmap m_chartRecvMsg[2];
    QMargins m_chartRecvMsgMargins {0, 0, -1, -1};
    QColor m_chartRecvMsgColor = Qt::black;
    QString m_chartSendMsgImage;
    QPixmap m_chartSendMsg[2];
    QMargins m_chartSendMsgMargins {0, 0, -1, -1};
    QColor m_chartSendMsgColor = Qt::black;
    QString m_chartCheckMsgImage;
    QPixmap m_chartCheckMsg[2];
    QString m_chartEditLineImage;
    QPixmap m_chartEditLine;
    QString m_chartMediaImage;
    QPixmap m_chartMedia[4];

    // The widget pointers start as null, so nothing may reach through them before the interface
    // has been built.
    QFrame* m_contactBar = nullptr;
    QFrame* m_chartBar = nullptr;
    QToolButton* m_btnContactCompleted = nullptr;
    QToolButton* m_btnContactEdit = nullptr;
    QToolButton* m_btnChartTransfer = nullptr;
    QToolButton* m_btnChartDelete = nullptr;
    QToolButton* m_btnChartCancel = nullptr;
    QToolButton* m_btnChartEdit = nullptr;
    // A QListWidget owns its items and model, so rows are reached as items; the QListView below
    // shows a model supplied to it, so chat rows are reached through m_chartModel.
    QListWidget* m_contactList = nullptr;
    QListView* m_chatList = nullptr;
};
