/*
 * Puts a CheckBoxHeader on a shown table, sends it mouse events and checks both its state and how
 * often checkStateChanged is raised. init() builds a new table and header for each test and
 * cleanup() deletes them, while the model stays the same throughout. States are the integers of
 * Qt::CheckState: 0 unchecked, 1 partly checked, 2 checked. The last test compares painted images
 * to show what TrackDisplayCustomStyle leaves out.
 */
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionFocusRect>
#include <QTableView>
#include <QtTest>

#include "tracks/checkboxheader.h"
#include "tracks/trackdisplaycustomstyle.h"

// The check-box header on a real table, clicked with real mouse events.
class CheckBoxHeaderTest : public QObject
{
    Q_OBJECT

private:
    QStandardItemModel m_model {3, 4};
    QTableView* m_table = nullptr;
    CheckBoxHeader* m_header = nullptr;

    // In viewport coordinates, as mouse events need them: a section that starts at 100 and is 100
    // wide gives x = 150.
    QPoint sectionCentre(int section) const
    {
        return QPoint(m_header->sectionViewportPosition(section) + m_header->sectionSize(section) / 2,
                      m_header->height() / 2);
    }

    // Press and release are separate so that a test can let go of the button in another place.
    // Both go to the viewport, where a header receives its mouse events.
    void click(const QPoint& press, const QPoint& release)
    {
        QTest::mousePress(m_header->viewport(), Qt::LeftButton, {}, press);
        QTest::mouseRelease(m_header->viewport(), Qt::LeftButton, {}, release);
    }

private slots:
    void init()
    {
        m_table = new QTableView;
        m_header = new CheckBoxHeader(Qt::Horizontal, m_table);
        m_table->setHorizontalHeader(m_header);
        // Off by default for a header created by hand, unlike the one a QTableView makes itself.
        m_header->setSectionsClickable(true);
        m_table->setModel(&m_model);
        m_table->resize(400, 200);
        m_table->show();
        // Section positions and the header's height are read by the tests, so the layout has to be
        // settled first.
        QVERIFY(QTest::qWaitForWindowExposed(m_table));
    }

    void cleanup()
    {
        // Takes the header along as its child; the model is a member and survives for the next
        // test.
        delete m_table;
        m_table = nullptr;
    }

    void clickToggles_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("unchecked becomes checked") << 0 << 2;
        QTest::newRow("partly checked becomes checked") << 1 << 2;
        QTest::newRow("checked becomes unchecked") << 2 << 0;
    }

    void clickToggles()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        m_header->setCheckState(before);
        // Created after setCheckState(), so that only the click is counted.
        QSignalSpy changed(m_header, &CheckBoxHeader::checkStateChanged);
        const QPoint box = m_header->checkBoxRect().center();
        click(box, box);
        QCOMPARE(changed.count(), 1);
        // The signal carries a Qt::CheckState while checkState() returns an int, hence the cast.
        QCOMPARE(changed.at(0).at(0).value<Qt::CheckState>(), static_cast<Qt::CheckState>(after));
        QCOMPARE(m_header->checkState(), after);
    }

    void boxLiesInsideFirstSection()
    {
        const QRect box = m_header->checkBoxRect();
        QVERIFY(box.isValid());
        // Strict comparisons: the box may not touch either edge of the section.
        QVERIFY(box.left() > m_header->sectionViewportPosition(0));
        QVERIFY(box.right() < m_header->sectionViewportPosition(0) + m_header->sectionSize(0));
    }

    // Only a press and release both on the box's section toggle it.
    void pressElsewhereDoesNotToggle()
    {
        QSignalSpy changed(m_header, &CheckBoxHeader::checkStateChanged);
        click(sectionCentre(2), m_header->checkBoxRect().center());
        QCOMPARE(changed.count(), 0);
        click(m_header->checkBoxRect().center(), sectionCentre(2));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_header->checkState(), 0);
    }

    void feedingBackStatesNeverSignals()
    {
        QSignalSpy changed(m_header, &CheckBoxHeader::checkStateChanged);
        // Passes through each state and ends on a change from 0 to 2, the same step a click on an
        // unchecked box makes, yet without a signal.
        for (int state : {2, 1, 0, 2})
            m_header->setCheckState(state);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_header->checkState(), 2);
    }

    void disabledBoxIgnoresClicks()
    {
        m_header->setCheckState(1);
        m_header->setCheckBoxEnabled(false);
        QSignalSpy changed(m_header, &CheckBoxHeader::checkStateChanged);
        const QPoint box = m_header->checkBoxRect().center();
        click(box, box);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_header->checkState(), 1);
        // It still paints: the header renders without the enabled look.
        QImage image(m_header->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        m_header->render(&image);
        // Enabling the box again must not raise the signal either.
        m_header->setCheckBoxEnabled(true);
        QCOMPARE(changed.count(), 0);
    }

    // No focus frame, and everything else exactly as the base style draws it.
    void styleDropsOnlyTheFocusFrame()
    {
        TrackDisplayCustomStyle style;
        // Draws one element on a white image, so an element that paints nothing leaves the image
        // blank.
        auto paint = [](const QStyle* s, QStyle::PrimitiveElement element) {
            QImage image(40, 20, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QStyleOptionFocusRect option;
            option.rect = image.rect().adjusted(2, 2, -2, -2);
            // Some styles draw the focus frame only when the focus came from the keyboard, so that
            // flag is set too.
            option.state = QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
            option.palette = QApplication::palette();
            s->drawPrimitive(element, &option, &painter);
            // The painter has to let go of the image before it is returned.
            painter.end();
            return image;
        };
        QImage blank(40, 20, QImage::Format_ARGB32);
        blank.fill(Qt::white);
        // Proves that the base style draws a frame at all; without this the next comparison would
        // show nothing.
        QVERIFY(paint(QApplication::style(), QStyle::PE_FrameFocusRect) != blank);
        QCOMPARE(paint(&style, QStyle::PE_FrameFocusRect), blank);
        QCOMPARE(paint(&style, QStyle::PE_IndicatorCheckBox),
                 paint(QApplication::style(), QStyle::PE_IndicatorCheckBox));
    }
};

QTEST_MAIN(CheckBoxHeaderTest)
#include "test_checkboxheader.moc"
