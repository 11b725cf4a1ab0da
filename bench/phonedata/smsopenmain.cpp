// Opening a conversation of many messages on the SMS page and scrolling its
// chat from top to bottom: the open until the chat is painted, and the
// longest GUI-thread step of the scroll, painted, against a goal of 50 ms.

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QTextStream>

#include "phonedata/smsview.h"
#include "smsrecordsfixture.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"messages", "messages in the conversation", "N", "10000"});
    parser.addOption({"runs", "runs", "N", "3"});
    parser.addHelpOption();
    parser.process(app);
    const int messages = parser.value("messages").toInt();
    const int runs = parser.value("runs").toInt();

    SmsRecords records;
    sms_conversation_st* c = records.conversation(1, "+15550000001");
    const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).toSecsSinceEpoch();
    for (int i = 0; i < messages; ++i) {
        const QByteArray text = i % 7 == 0 ? QByteArray(300, 'w') : "message " + QByteArray::number(i) + " of the day";
        records.message(c, i + 1, start + qint64(i) * 600, text.constData(), i % 2 ? SmsSent : SmsReceived);
    }
    SmsRecordsReader reader(&records.list);

    QTextStream out(stdout);
    SmsView view;
    view.resize(900, 700);
    view.show();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        view.loadBackupMessages(&reader, QStringLiteral("bench"));
        view.chatListView()->viewport()->repaint();
        const qint64 open = timer.elapsed();
        qint64 longestStep = 0;
        QElapsedTimer whole;
        whole.start();
        // Batched layout goes on between events: the scroll runs until the layout is done too.
        QScrollBar* bar = view.chatListView()->verticalScrollBar();
        bar->setValue(0);
        int steps = 0;
        while (steps < 2000) {
            QElapsedTimer step;
            step.start();
            app.processEvents();
            bar->setValue(bar->value() + bar->pageStep());
            view.chatListView()->viewport()->repaint();
            longestStep = std::max(longestStep, step.elapsed());
            ++steps;
            if (bar->value() >= bar->maximum() && steps > 50)
                break;
        }
        out << "run " << run + 1 << ": " << messages << " messages open and painted " << open << " ms; scroll of "
            << steps << " pages " << whole.elapsed() << " ms, longest GUI-thread step " << longestStep
            << " ms (goal 50 ms)\n";
        out.flush();
        view.clearMessages();
    }
    return 0;
}
