/*
 * Builds a small PAL DVD-Video folder from generated clips by driving the external dvdauthor tool.
 * DvdFolder::make checks the target, writes one MPEG file for each title, describes them in an XML
 * file, runs dvdauthor on it and moves the result into place. Everything before the move happens
 * in a temporary folder inside the target, so VIDEO_TS appears there only once it is complete.
 * standard() supplies a ready layout for make.
 */
#include "dvdfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "mediagen.h"

namespace {

// Returns false so that a caller can set the reason and leave in one statement; a null error just
// drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// ISO 639-1 to the ISO 639-2 names FFmpeg writes into streams.
QString longLanguage(const QString& code)
{
    static const char* const table[][2] = {{"en", "eng"}, {"fr", "fra"}, {"de", "deu"}, {"es", "spa"},
                                           {"it", "ita"}, {"ja", "jpn"}, {"zh", "zho"}, {"nl", "nld"}};
    for (const auto& row : table)
        if (code == QLatin1String(row[0]))
            return QString::fromLatin1(row[1]);
    // "und" is the ISO 639-2 code for an undetermined language.
    return QStringLiteral("und");
}

// Formats chapter starts for dvdauthor: 0 and 3725.5 seconds become "0:00:00.000,1:02:05.500".
QString chapterList(const QList<double>& starts)
{
    QStringList marks;
    for (double s : starts) {
        // Adding 0.5 rounds to the nearest millisecond, so a product just under a whole number
        // does not lose one.
        const int ms = int(s * 1000 + 0.5);
        marks << QStringLiteral("%1:%2:%3.%4")
                     .arg(ms / 3600000)
                     .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
                     .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                     .arg(ms % 1000, 3, 10, QLatin1Char('0'));
    }
    return marks.join(QLatin1Char(','));
}

}  // namespace

// The chapters of the second title last 1.6, 0.4 and 2 seconds. wide keeps its default, so the
// picture is 16:9.
DvdFolder::Layout DvdFolder::standard()
{
    Layout layout;
    layout.titles = {Title {2400, {0.0}}, Title {4000, {0.0, 1.6, 2.0}}, Title {600, {0.0}}};
    layout.audioLanguages = {QStringLiteral("en"), QStringLiteral("fr")};
    layout.subtitle = true;
    return layout;
}

bool DvdFolder::make(const QString& root, const Layout& layout, QString* error)
{
    const QDir rootDir(root);
    if (!rootDir.exists())
        return fail(error, QStringLiteral("no folder %1").arg(root));
    if (rootDir.exists(QStringLiteral("VIDEO_TS")))
        return fail(error, QStringLiteral("%1 holds a VIDEO_TS folder already").arg(root));
    if (layout.titles.isEmpty())
        return fail(error, QStringLiteral("a DVD needs a title"));
    // Placed inside root so that the final rename stays on one file system. The destructor deletes
    // it on every return.
    QTemporaryDir work(rootDir.filePath(QStringLiteral(".mkdisc-XXXXXX")));
    if (!work.isValid())
        return fail(error, QStringLiteral("cannot make a work folder in %1").arg(root));

    // One setting serves every title, because the titleset below declares its streams once for all
    // of them.
    mediagen::DiscVideo video;
    video.wide = layout.wide;
    video.subtitle = layout.subtitle;
    for (const QString& language : layout.audioLanguages)
        video.audioLanguages.append(longLanguage(language));
    QString xml = QStringLiteral("<dvdauthor dest=\"%1\">\n <vmgm/>\n <titleset>\n  <titles>\n")
                      .arg(work.filePath(QStringLiteral("disc")).toHtmlEscaped());
    xml += QStringLiteral("   <video format=\"pal\" aspect=\"%1\"%2/>\n")
               .arg(layout.wide ? QStringLiteral("16:9") : QStringLiteral("4:3"),
                    layout.wide ? QStringLiteral(" widescreen=\"nopanscan\"") : QString());
    for (const QString& language : layout.audioLanguages)
        xml += QStringLiteral("   <audio lang=\"%1\"/>\n").arg(language);
    if (layout.subtitle)
        xml +=
            QStringLiteral("   <subpicture lang=\"%1\"/>\n").arg(layout.audioLanguages.value(0, QStringLiteral("en")));
    for (int i = 0; i < layout.titles.size(); ++i) {
        const Title& title = layout.titles.at(i);
        const QString mpg = work.filePath(QStringLiteral("title%1.mpg").arg(i + 1));
        if (!mediagen::writeDiscVideo(mpg, title.durationMs, video, error))
            return false;
        // A title without marks gets one chapter at 0, which keeps the chapters attribute from
        // being empty.
        const QList<double> starts = title.chapterStarts.isEmpty() ? QList<double> {0.0} : title.chapterStarts;
        xml += QStringLiteral("   <pgc>\n    <vob file=\"%1\" chapters=\"%2\"/>\n   </pgc>\n")
                   .arg(mpg.toHtmlEscaped(), chapterList(starts));
    }
    xml += QStringLiteral("  </titles>\n </titleset>\n</dvdauthor>\n");
    const QString xmlPath = work.filePath(QStringLiteral("dvd.xml"));
    QFile xmlFile(xmlPath);
    if (!xmlFile.open(QIODevice::WriteOnly) || xmlFile.write(xml.toUtf8()) < 0)
        return fail(error, QStringLiteral("cannot write %1").arg(xmlPath));
    // Closing flushes the buffered text before dvdauthor reads the file.
    xmlFile.close();

    QProcess author;
    author.setProcessChannelMode(QProcess::MergedChannels);
    // With no input to read, dvdauthor cannot sit waiting for any.
    author.setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The empty vmgm element names no format, so dvdauthor takes its default from here; it has to
    // agree with the "pal" above.
    environment.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
    author.setProcessEnvironment(environment);
    author.start(QStringLiteral("dvdauthor"), {QStringLiteral("-x"), xmlPath});
    if (!author.waitForStarted(10000))
        return fail(error, QStringLiteral("dvdauthor did not start; is it installed?"));
    author.waitForFinished(120000);
    if (author.exitStatus() != QProcess::NormalExit || author.exitCode() != 0)
        return fail(error, QStringLiteral("dvdauthor failed: %1").arg(QString::fromLocal8Bit(author.readAll())));
    if (!QDir().rename(work.filePath(QStringLiteral("disc/VIDEO_TS")), rootDir.filePath(QStringLiteral("VIDEO_TS"))))
        return fail(error, QStringLiteral("cannot move the VIDEO_TS folder into %1").arg(root));
    return true;
}
