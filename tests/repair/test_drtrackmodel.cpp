/*
 * Checks how the files found on a device become rows of the repair table, and how boxes, edits and
 * artwork behave there. Most tests add records to a FoundFiles list as title, size, known to
 * iTunes and known to the device database, pass its head to a DRTrackModel and read the outcome
 * from the Qt rows and the tracks. A size of 0 marks a file missing from the device. Tracks and
 * list nodes share the same records, so an edit made in the table shows up in the list.
 */
#include <QtTest>

#include <QSignalSpy>
#include <QStandardItemModel>

#include <cstdlib>
#include <cstring>

#include "core/library/trackselectmsgdata.h"
#include "foundfiles.h"
#include "repair/model/drtrack.h"
#include "repair/model/drtrackitem.h"
#include "repair/model/drtrackmodel.h"
#include "restoreitem.h"

using foundfiles::FoundFiles;

namespace {

QStringList titlesInRowOrder(const DRTrackModel& model)
{
    QStringList titles;
    for (int row = 0; row < model.model()->rowCount(); ++row)
        titles << model.model()->item(row, 2)->text();
    return titles;
}

}  // namespace

class TestDRTrackModel : public QObject
{
    Q_OBJECT

private slots:
    // The records go in shuffled, each titled with the number of the pass that should pick it up.
    // Files on the device come before missing ones; within each half the order is both databases,
    // iTunes only, device only, neither. Two files of one pass keep their list order.
    void rowsComeInEightPassesWithTheCheckRule()
    {
        FoundFiles files;
        files.add("8 missing, known to neither", 0, false, false);
        files.add("4 on device, known to neither", 10, false, false);
        files.add("1 consistent", 10, true, true);
        files.add("6 missing, iTunes only", 0, true, false);
        files.add("3 on device, device only", 10, false, true);
        files.add("2 on device, iTunes only", 10, true, false);
        files.add("5 missing, both", 0, true, true);
        files.add("7 missing, device only", 0, false, true);
        files.add("1 consistent too", 10, true, true);
        // Ten additions lead to nine rows: the node added here must not produce one.
        files.addEmptyNode();

        DRTrackModel model;
        model.setHeaderLabels();
        model.setTrackList(nullptr, files.head);
        QCOMPARE(model.model()->columnCount(), 7);
        QCOMPARE(model.model()->horizontalHeaderItem(5)->text(), QStringLiteral("Size"));
        QCOMPARE(titlesInRowOrder(model),
                 (QStringList {"1 consistent", "1 consistent too", "2 on device, iTunes only",
                               "3 on device, device only", "4 on device, known to neither", "5 missing, both",
                               "6 missing, iTunes only", "7 missing, device only", "8 missing, known to neither"}));
        for (int row = 0; row < model.model()->rowCount(); ++row) {
            QStandardItem* check = model.model()->item(row, 0);
            // The five files of size 10 fill rows 0 to 4 and are checked; the four of size 0
            // follow unchecked. Only row 4, on the device but known to neither database, has a box
            // the user may change.
            const bool onDevice = row < 5;
            QCOMPARE(check->checkState(), onDevice ? Qt::Checked : Qt::Unchecked);
            QCOMPARE(check->isCheckable(), row == 4);
            QCOMPARE(model.trackForIndex(check->index()), model.tracks().at(row));
        }
        QCOMPARE(model.checkedCount(), 5);
        QVERIFY(!model.isAllConsistent());
        QVERIFY(!model.trackForIndex(QModelIndex()));
    }

    void checkAllTouchesOnlyCheckableRowsAndSignalsOnce()
    {
        FoundFiles files;
        files.add("fixed", 10, true, true);
        files.add("free", 10, false, false);
        files.add("missing", 0, true, false);
        DRTrackModel model;
        model.setTrackList(nullptr, files.head);
        QSignalSpy changed(&model, &DRTrackModel::trackCheckStateChanged);
        model.uncheckAll();
        QCOMPARE(changed.count(), 1);
        // The consistent file keeps its fixed check mark, so the count falls from 2 to 1 and not
        // to 0.
        QCOMPARE(model.checkedCount(), 1);
        QCOMPARE(model.tracks().at(1)->checkState(), 0);
        model.checkAll();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model.checkedCount(), 2);

        // A click on the one free box is the user's change.
        model.model()->item(1, 0)->setCheckState(Qt::Unchecked);
        QCOMPARE(changed.count(), 3);
    }

    void cutUncheckedRecordsStayWithTheirTracks()
    {
        FoundFiles files;
        RestoreItem* kept = files.add("kept", 10, true, true);
        RestoreItem* unchecked = files.add("unchecked", 10, false, false);
        RestoreItem* missing = files.add("missing", 0, true, true);
        auto* model = new DRTrackModel;
        model->setTrackList(nullptr, files.head);
        model->uncheckAll();
        model->cutUncheckedItems(files.head);
        // The nodes stay in place with a null item where a record was cut, so the list keeps its
        // length. The missing file is cut too, because its box is unchecked.
        QCOMPARE(repairRecords(files.head), (QList<RestoreItem*> {kept, nullptr, nullptr}));
        QCOMPARE(model->tracks().at(1)->item(), unchecked);
        QCOMPARE(model->tracks().at(2)->item(), missing);
        // The tracks free the records they took; the list frees the rest.
        delete model;
    }

    void editedTitlesAreTrimmedIntoTheRecord()
    {
        FoundFiles files;
        RestoreItem* item = files.add("Old", 10, false, false);
        DRTrackModel model;
        model.setTrackList(nullptr, files.head);
        // Setting the edit role stands for typing into the title cell. The trimmed text goes to
        // the track and the record, while the cell keeps what was typed until refreshRow rebuilds
        // it.
        model.model()->item(0, 2)->setData(QStringLiteral("  New title \t"), Qt::EditRole);
        QCOMPARE(model.tracks().first()->title(), QStringLiteral("New title"));
        QCOMPARE(QByteArray(item->title), QByteArray("New title"));
        QCOMPARE(model.model()->item(0, 2)->text(), QStringLiteral("  New title \t"));

        // A rebuilt row keeps the user's unchecked box.
        model.model()->item(0, 0)->setCheckState(Qt::Unchecked);
        model.refreshRow(0, model.tracks().first());
        QCOMPARE(model.model()->item(0, 0)->checkState(), Qt::Unchecked);
        QCOMPARE(model.model()->item(0, 2)->text(), QStringLiteral("New title"));
    }

    // A null head is a valid empty list; with no row to disagree, the model counts as consistent.
    void emptyListIsConsistent()
    {
        DRTrackModel model;
        model.setTrackList(nullptr, nullptr);
        QCOMPARE(model.model()->rowCount(), 0);
        QVERIFY(model.isAllConsistent());
        QCOMPARE(model.checkedCount(), 0);
    }

    void sizeAndDurationTexts_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("durationText");
        // One M is 1048576 bytes, so 3670016 bytes give 3.50M. Durations are in milliseconds and
        // go to the nearest second: 1499 becomes 1, 1500 becomes 2.
        QTest::newRow("rounded down") << qint64(3670016) << qint64(1499) << "3.50M"
                                      << "00:00:01";
        QTest::newRow("rounded up") << qint64(0) << qint64(1500) << "0.00M"
                                    << "00:00:02";
        QTest::newRow("no duration") << qint64(1048576) << qint64(0) << "1.00M"
                                     << "";
        // 3723000 ms are 3723 s: 3600 for the hour, 120 for two minutes and 3 seconds.
        QTest::newRow("hours") << qint64(1) << qint64(3723000) << "0.00M"
                               << "01:02:03";
    }

    void sizeAndDurationTexts()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, duration);
        FoundFiles files;
        DRTrack track(nullptr, files.add("t", size, false, false, duration));
        QFETCH(QString, sizeText);
        QFETCH(QString, durationText);
        QCOMPARE(track.sizeText(), sizeText);
        QCOMPARE(track.durationText(), durationText);
    }

    // The picture is 4 by 3 pixels, so format 2 needs 36 bytes at 3 per pixel and format 3 needs
    // 48 at 4 per pixel. A shorter length has to give a null image.
    void artworkDecodesOnlyWholeBuffers_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("encoded picture") << 1 << 0 << true;
        QTest::newRow("24-bit rows") << 2 << 4 * 3 * 3 << true;
        QTest::newRow("24-bit rows, short") << 2 << 4 * 3 * 3 - 1 << false;
        QTest::newRow("32-bit pixels") << 3 << 4 * 3 * 4 << true;
        QTest::newRow("32-bit pixels, short") << 3 << 4 * 3 * 3 << false;
        QTest::newRow("unknown format") << 4 << 4 * 3 * 4 << false;
    }

    void artworkDecodesOnlyWholeBuffers()
    {
        QFETCH(int, format);
        QFETCH(int, length);
        QFETCH(bool, decodes);
        // 64 bytes exceed the 48 of the larger raw layout, so the buffer really holds enough and
        // the length passed in alone makes a case short.
        QByteArray data(64, '\0');
        if (format == 1) {
            QImage picture(4, 3, QImage::Format_RGB32);
            picture.fill(Qt::green);
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            length = int(data.size());
        } else {
            // Pixel (1, 2) is red in both layouts.
            const int depth = format == 2 ? 3 : 4;
            // Two rows of 4 pixels plus 1 make pixel 9, at byte 27 with depth 3 and byte 36 with
            // depth 4.
            char* pixel = data.data() + (2 * 4 + 1) * depth;
            // In 24-bit rows red is the first byte. The 32-bit pixel is written as one number with
            // alpha on top and red next, so it follows the machine's byte order.
            if (format == 2)
                pixel[0] = char(0xff);
            else
                reinterpret_cast<quint32*>(pixel)[0] = 0xffff0000u;
        }
        const QImage image =
            DRTrack::decodeArtwork(reinterpret_cast<const unsigned char*>(data.constData()), 4, 3, length, format);
        QCOMPARE(!image.isNull(), decodes);
        if (decodes && format != 1)
            QCOMPARE(image.pixelColor(1, 2), QColor(Qt::red));
        if (decodes && format == 1)
            QCOMPARE(image.pixelColor(0, 0), QColor(Qt::green));
    }

    // The file has size 0 and the device is null, yet the track must count as loaded afterwards:
    // having no picture is a final answer, not a pending one.
    void trackWithoutFileNeverAsksForArtwork()
    {
        FoundFiles files;
        DRTrack track(nullptr, files.add("missing", 0, true, true));
        track.loadArtwork();
        QVERIFY(track.isArtworkLoaded());
        QVERIFY(track.artwork().isNull());
        std::unique_ptr<TrackSelectMsgData> preview(track.previewData());
        QCOMPARE(preview->source, QStringLiteral("/nowhere/file.m4a"));
        QCOMPARE(preview->mediaType, 1);
        QVERIFY(!preview->picture);
    }

private:
    // Gives one entry per node in list order, with null for a cut record, so positions match the
    // order of the add calls.
    static QList<RestoreItem*> repairRecords(RestoreItemList* list)
    {
        QList<RestoreItem*> items;
        for (; list; list = list->next)
            items << list->item;
        return items;
    }
};

QTEST_MAIN(TestDRTrackModel)
#include "test_drtrackmodel.moc"
