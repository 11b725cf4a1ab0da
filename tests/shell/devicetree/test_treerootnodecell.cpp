/*
 * Checks the eject button of a TreeRootNodeCell: a click emits removedevice only once a device is
 * set, and the tool tip follows a language change while the cell lives.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include "iipod.h"
#include "shell/treerootnodecell.h"

namespace {

// Answers the eject button's tool tip in another language.
class EjectTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (QByteArray(context) == "TreeRootNodeCell" && QByteArray(sourceText) == "Eject this device")
            return QStringLiteral("Gerät auswerfen");
        // A null string tells Qt that this translator has no answer, so the source text stays in
        // use.
        return QString();
    }
    // A translator without a loaded file counts as empty by default, and installing an empty one
    // sends no LanguageChange event.
    bool isEmpty() const override { return false; }
};

}  // namespace

class TestTreeRootNodeCell : public QObject
{
    Q_OBJECT

private slots:
    void ejectNeedsADevice()
    {
        TreeRootNodeCell cell;
        auto* eject = cell.findChild<QToolButton*>(QStringLiteral("ejectButton"));
        QVERIFY(eject);
        QCOMPARE(eject->text(), QStringLiteral("."));
        QSignalSpy removed(&cell, &TreeRootNodeCell::removedevice);
        eject->click();
        QCOMPARE(removed.count(), 0);

        // Any non-null object stands for the device here; the cell only hands it on.
        auto* device = reinterpret_cast<IIPod*>(&cell);
        cell.setDevice(device);
        eject->click();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).value<IIPod*>(), device);
    }

    void toolTipFollowsLanguage()
    {
        TreeRootNodeCell cell;
        auto* eject = cell.findChild<QToolButton*>(QStringLiteral("ejectButton"));
        QCOMPARE(eject->toolTip(), QStringLiteral("Eject this device"));
        EjectTranslator translator;
        QCoreApplication::installTranslator(&translator);
        // QApplication posts the language change to its top-level widgets, so the new text arrives
        // only after the event loop has run. Removing the translator sends the same event again.
        QTRY_COMPARE(eject->toolTip(), QStringLiteral("Gerät auswerfen"));
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(eject->toolTip(), QStringLiteral("Eject this device"));
    }
};

QTEST_MAIN(TestTreeRootNodeCell)
#include "test_treerootnodecell.moc"
