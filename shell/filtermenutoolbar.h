#pragma once

#include <QFrame>
#include <QString>

class QAction;
class QLineEditFocus;
class QMenu;
class QToolButton;

// The search box of the main window: a range button, the line edit and a
// clear button. Every change of the text is sent at once, for the media
// lists with the chosen range, for the contact lists as their filter; the
// box itself filters nothing. It follows the controller's current node kind
// and disables what makes no sense there.
class FilterMenuToolBar : public QFrame
{
    Q_OBJECT

public:
    // The field a search text is matched against, as the track view takes it.
    enum SearchRange {
        SearchAll = -1,
        SearchTitle = 2,
        SearchArtist = 3,
        SearchAlbum = 4,
        SearchGenre = 5
    };

    explicit FilterMenuToolBar(QWidget* parent = nullptr);
    ~FilterMenuToolBar() override;

    QLineEditFocus* inputEdit() const { return m_inputEdit; }

signals:
    void updateViewData(QString text, int range);
    void updateContactFilter(QString text);

public slots:
    void SearchTrack(QString text);
    void FocusOutEdit();
    void InputEditEnable(int enable);
    void OnBtnclearClicked();
    void onAllClicked();
    void onTitleClicked();
    void onArtistClicked();
    void onAlbumClicked();
    void onGenreClicked();
    void updateBtnserchMenu(qint32 kind);
    void onBtnserchMenuAboutToShow();
    void createBtnserchMenu();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void connectToController();
    void chooseRange(int code, const QString& name);

    QToolButton* m_btnserch = nullptr;
    QLineEditFocus* m_inputEdit = nullptr;
    QToolButton* m_btnclear = nullptr;

    bool m_searchIdle = true;
    bool m_textEmpty = true;
    QMenu* m_rangeMenu = nullptr;
    QAction* m_allAction = nullptr;
    QAction* m_genreAction = nullptr;
    QAction* m_artistAction = nullptr;
    QAction* m_albumAction = nullptr;
    QAction* m_titleAction = nullptr;
    QString m_rangeName;
    int m_rangeCode = SearchAll;
    int m_nodeKind = 0;
};
