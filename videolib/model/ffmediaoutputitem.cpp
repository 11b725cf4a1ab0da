/*
 * Holds one output of a source: its profile, its file name and the record handed to the engine.
 * Choosing a profile copies the profile's values into the record and makes the name unique under
 * the new extension. prepareConvert() comes last: it settles a clash with a file on disk, then
 * writes the full path and the options into the record. The name is kept as base and extension,
 * where the base can be edited and the extension follows the profile. Clashes with other outputs
 * are settled through the model, clashes on disk only at prepare time.
 */
#include "ffmediaoutputitem.h"

#include <QFile>
#include <QRegularExpression>

#include <cstring>

#include "codecline.h"
#include "presetryitem.h"
#include "presetrymodel.h"
#include "zucontainers.h"
#include "zumessagebox.h"
#include "zuproductinfo.h"
#include "zusettings.h"

#include "ffconvertfileoverwritedlg.h"
#include "ffvideomodel.h"

namespace {

// Copies text into a fixed engine field, cut so that the terminator fits.
void copyField(char* field, size_t size, const QByteArray& text)
{
    // Clearing the whole field supplies the terminator and removes the tail of a longer earlier
    // text. A field of 8 bytes given 10 bytes keeps the first 7. The size must be at least 1, or
    // size - 1 would wrap round.
    std::memset(field, 0, size);
    std::memcpy(field, text.constData(), std::min(size - 1, size_t(text.size())));
}

// Takes the size from the array itself, so it cannot be called with a bare pointer. The text is
// stored in the local 8-bit encoding, and readers of these fields must decode it the same way, as
// outputFacts() does.
template <size_t N> void copyField(char (&field)[N], const QString& text)
{
    copyField(field, N, text.trimmed().toLocal8Bit());
}

bool productSwitchOn(const char* key)
{
    // Only a value that reads as the number 1 switches a feature on; a missing or non-numeric one
    // becomes 0.
    return ZuProductInfo::instance()->extendParam(QLatin1String(key)).toInt() == 1;
}

bool settingOn(const char* key)
{
    return ZuSettings::instance()->applicationParam(QLatin1String(key), true).toBool();
}

bool is(const QString& columnKey, const char* key)
{
    return columnKey == QLatin1String(key);
}

}  // namespace

FfMediaOutputItem::FfMediaOutputItem(FfVideoModel* model, QObject* parent)
    : FfVideoModelItem(model, parent)
{
}

FfMediaOutputItem::~FfMediaOutputItem() = default;

// Drops characters instead of replacing them: "a/b:c?" becomes "abc". Without separators the
// result cannot name another folder. Two different names can become equal and a name can become
// empty, so callers must still check for both.
QString FfMediaOutputItem::cleanBaseName(const QString& name)
{
    static const QRegularExpression forbidden(QStringLiteral("[?\\\\/:\"|*<>]"));
    QString clean = name;
    clean.remove(forbidden);
    // Control characters have no place in a file name either.
    clean.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return clean;
}

void FfMediaOutputItem::setProfileAndName(const QModelIndex& profileIndex, const QString& baseName)
{
    // The name has to be in place first, because setProfileIndex() makes the stored name unique.
    // The source is not asked and the error is dropped: if the profile is not found, the cleaned
    // name stays and the output has no new profile.
    m_outputBaseName = cleanBaseName(baseName);
    QString error;
    setProfileIndex(profileIndex, true, true, error);
}

FfVideoModelItem::ItemType FfMediaOutputItem::itemType() const
{
    return Type_MediaOutput;
}

QModelIndex FfMediaOutputItem::profileIndex() const
{
    return m_profileIndex;
}

// Looks the profile up afresh on each call, so a null answer can also mean that the index no
// longer leads to a profile.
PresetryItem* FfMediaOutputItem::profile() const
{
    if (!m_profileIndex.isValid() || !model() || !model()->profileModel())
        return nullptr;
    return model()->profileModel()->profileByModelIndex(m_profileIndex);
}

// Nothing is written until the profile has been found and the source, if there is one and it is to
// be asked, has agreed. A false return therefore leaves the old profile, name and record whole. An
// unknown profile returns false without filling in error.
bool FfMediaOutputItem::setProfileIndex(const QModelIndex& profileIndex, bool skipSourceCheck, bool quiet,
                                        QString& error)
{
    PresetryModel* profiles = model() ? model()->profileModel() : nullptr;
    PresetryItem* next = profiles ? profiles->profileByModelIndex(profileIndex) : nullptr;
    if (!next)
        return false;
    if (m_sourceItem && !skipSourceCheck && !m_sourceItem->onPrevOutputItemChanged(this, next, false, quiet, error))
        return false;
    m_profileIndex = profileIndex;
    // Must precede uniqueName(), which tests the base together with this extension: "clip" moving
    // from .avi to .mp4 has to be free as "clip.mp4".
    m_extension = next->extension;
    m_outputBaseName = uniqueName(m_outputBaseName);
    copyField(m_output.formatName, next->formatName);
    m_output.audioOnly = next->audioOnly;
    copyField(m_output.videoCodec, next->videoCodec);
    m_output.width = next->width;
    m_output.height = next->height;
    m_output.videoBitRate = next->videoBitrate;
    m_output.frameRate = next->frameRate;
    m_output.videoValue = next->keyFrameInterval;
    m_output.aspectNumerator = next->aspectNumerator;
    m_output.aspectDenominator = next->aspectDenominator;
    copyField(m_output.audioCodec, next->audioCodec);
    m_output.audioValue1 = next->audioSampleRate;
    m_output.audioChannels = next->audioChannels;
    m_output.audioValue2 = next->audioBitrate;
    // Kept apart from the record, because prepareConvert() adds a switch to the record's copy and
    // needs the plain options again next time.
    m_profileOptions = next->options;
    if (model())
        model()->itemDataChanged(this, ffvideo_column_profile);
    return true;
}

// An output acts as a list of one: index 0 is itself, and an unchecked output disappears from a
// checked-only count.
int FfMediaOutputItem::outputCount(bool checkedOnly) const
{
    return checkedOnly && checkState() != Qt::Checked ? 0 : 1;
}

COOutput* FfMediaOutputItem::output(int i, bool checkedOnly)
{
    if (i != 0 || (checkedOnly && checkState() != Qt::Checked))
        return nullptr;
    return &m_output;
}

bool FfMediaOutputItem::outputFacts(int i, bool checkedOnly, FfOutputFacts& facts) const
{
    if (i != 0 || (checkedOnly && checkState() != Qt::Checked))
        return false;
    facts.extension = m_extension;
    // Decodes with the encoding copyField() used to store the name.
    facts.formatName = QString::fromLocal8Bit(m_output.formatName);
    facts.audioOnly = m_output.audioOnly;
    facts.audioChannels = m_output.audioChannels;
    return true;
}

QVariant FfMediaOutputItem::data(const QString& columnKey, int role) const
{
    const bool shown = role == Qt::DisplayRole || role == Qt::ToolTipRole;
    if (is(columnKey, ffvideo_column_name)) {
        if (shown)
            return name();
        if (role == Qt::DecorationRole)
            return decorationThumbnail();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role == Qt::CheckStateRole)
            return int(checkState());
    } else if (is(columnKey, ffvideo_column_resolution)) {
        // If either side is 0 there is no fixed size to show, and the cell stays empty.
        if (shown && m_output.width != 0 && m_output.height != 0)
            return QStringLiteral("%1*%2").arg(m_output.width).arg(m_output.height);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
    } else if (is(columnKey, ffvideo_column_profile)) {
        // The profile cell is the catalogue's own cell, so the role is passed on unchanged.
        if (m_profileIndex.isValid() && model() && model()->profileModel())
            return model()->profileModel()->data(m_profileIndex, role);
    } else if (is(columnKey, ffvideo_column_status)) {
        if (role == Qt::DisplayRole)
            return 36;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
    } else if (is(columnKey, ffvideo_column_output)) {
        if (shown)
            return m_outputBaseName + m_extension;
        // Editing offers the base alone: the cell shows "clip.mp4" but the editor opens with
        // "clip", so typing cannot change the extension.
        if (role == Qt::EditRole)
            return m_outputBaseName;
    }
    return {};
}

bool FfMediaOutputItem::setData(const QString& columnKey, const QVariant& value, int role)
{
    if (is(columnKey, ffvideo_column_name) && role == Qt::CheckStateRole) {
        setCheckState(Qt::CheckState(value.toInt()));
        return true;
    }
    if (is(columnKey, ffvideo_column_output) && role == Qt::EditRole) {
        // An edited name must not lead out of the output folder.
        const QString clean = cleanBaseName(value.toString());
        if (clean.trimmed().isEmpty())
            return false;
        // The stored name may differ from the typed one, so the view must read the cell again
        // after the signal.
        m_outputBaseName = uniqueName(clean);
        if (model())
            model()->itemDataChanged(this, ffvideo_column_output);
        return true;
    }
    return false;
}

Qt::ItemFlags FfMediaOutputItem::flags(const QString& columnKey) const
{
    if (is(columnKey, ffvideo_column_name))
        return Qt::ItemIsUserCheckable;
    if (is(columnKey, ffvideo_column_profile) || is(columnKey, ffvideo_column_output))
        return Qt::ItemIsEditable;
    return Qt::NoItemFlags;
}

bool FfMediaOutputItem::checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const
{
    if (asker == this)
        return true;
    // Compares base plus extension, so "clip.mp4" and "clip.avi" can stand side by side. An output
    // never blocks its own name.
    return m_outputBaseName + m_extension != fileName;
}

QString FfMediaOutputItem::uniqueName(const QString& baseName)
{
    return model() ? model()->buildUsableOutputBaseName(this, baseName, m_extension) : baseName;
}

void FfMediaOutputItem::makeNameUnique()
{
    const QString unique = uniqueName(m_outputBaseName);
    // Returning early spares the views a change signal when the name was already free.
    if (unique == m_outputBaseName)
        return;
    m_outputBaseName = unique;
    if (model())
        model()->itemDataChanged(this, ffvideo_column_output);
}

int FfMediaOutputItem::askReplace(const QString& path, QWidget* parent) const
{
    bool replace = false;
    // An answer already given for the whole run is used without a dialog. It comes back as plain
    // Yes or No, so the caller does not record it a second time.
    if (model() && model()->useGlobalOutputConflictMethod(replace))
        return replace ? QDialogButtonBox::Yes : QDialogButtonBox::No;
    ZuDialogContainer<FfConvertFileOverwriteDlg> question(parent, true);
    question.contentWidget()->setExistingFilePath(path);
    question.setModal(true);
    return question.exec();
}

// Looks for the first number that is free both on disk and among the other outputs. If "clip(1)"
// exists, "clip(2)" is tried, and so on until both tests pass.
void FfMediaOutputItem::renameToFreeName(const QString& outputFolder)
{
    for (int n = 1;; ++n) {
        // Takes off the suffix of the last number tried before adding a new one, so "clip(2)" is
        // retried as "clip(1)" and does not grow to "clip(2)(1)". m_renameCounter must therefore
        // outlive the call.
        const QString previous = QStringLiteral("(%1)").arg(m_renameCounter);
        if (m_outputBaseName.endsWith(previous))
            m_outputBaseName.chop(previous.size());
        m_renameCounter = n;
        const QString candidate = QStringLiteral("%1(%2)").arg(m_outputBaseName).arg(n);
        if (QFile::exists(outputFolder + QLatin1Char('/') + candidate + m_extension))
            continue;
        // uniqueName() returns its argument unchanged when the model has no objection; a different
        // answer means the candidate is taken, and the next number is tried.
        if (uniqueName(candidate) == candidate) {
            m_outputBaseName = candidate;
            if (model())
                model()->itemDataChanged(this, ffvideo_column_output);
            return;
        }
    }
}

// Returns false if the output must not be converted: no profile, a refused overwrite or a path
// that is too long. The record's path and options are written only after these tests have passed.
bool FfMediaOutputItem::prepareConvert(const QString& outputFolder, QWidget* parent)
{
    // A profile that has gone from the catalogue counts as none: nothing is
    // renamed or written for an output that cannot be converted.
    const PresetryItem* chosen = profile();
    if (m_profileIndex.row() < 0 || m_profileIndex.column() < 0 || !m_profileIndex.model() || !chosen) {
        ZuMessageBox::critical(parent, tr("Profile"),
                               tr("There are items without profile specified. Please specify profile(s) for them."),
                               QDialogButtonBox::Ok);
        return false;
    }
    if (QFile::exists(outputFolder + QLatin1Char('/') + m_outputBaseName + m_extension)) {
        const QVariant stored =
            ZuSettings::instance()->applicationParam(QStringLiteral("Preferences/CovertReplaceRule"), QVariant());
        // With no stored rule the value is 0, which falls to the default branch and asks the user.
        const int rule = stored.isNull() ? 0 : stored.toInt();
        switch (rule) {
        case 1:
            // The name is left alone, so the existing file is the target; the choice is also
            // recorded in the model, where askReplace() looks for one.
            if (model())
                model()->setGlobalOutputConflictMethod(true, true);
            break;
        case 2:
            renameToFreeName(outputFolder);
            if (model())
                model()->setGlobalOutputConflictMethod(true, false);
            break;
        case 3:
            return false;
        default:
            switch (askReplace(outputFolder + QLatin1Char('/') + m_outputBaseName + m_extension, parent)) {
            case QDialogButtonBox::Yes:
                break;
            case QDialogButtonBox::YesToAll:
                if (model())
                    model()->setGlobalOutputConflictMethod(true, true);
                break;
            // No does not skip the output: the existing file is kept and this output takes a
            // numbered name.
            case QDialogButtonBox::No:
                renameToFreeName(outputFolder);
                break;
            case QDialogButtonBox::NoToAll:
                renameToFreeName(outputFolder);
                if (model())
                    model()->setGlobalOutputConflictMethod(true, false);
                break;
            // Leaving the dialog without one of the four answers stops this output.
            default:
                return false;
            }
        }
    }
    // Built only now, because the clash handling above may have changed the base name. The path is
    // UTF-8, unlike the other text fields, so it uses the byte version of copyField(), which
    // neither trims nor converts.
    const QByteArray name = "ufile:" + (outputFolder + QLatin1Char('/') + m_outputBaseName + m_extension).toUtf8();
    // A cut path would name another file, perhaps outside the folder.
    if (name.size() >= qsizetype(sizeof(m_output.outputName)))
        return false;
    copyField(m_output.outputName, sizeof(m_output.outputName), name);
    // Starts again from the profile's options on each run; otherwise a second prepare would add
    // the acceleration switch to a text that already has it. The switch must be appended after
    // this line.
    copyField(m_output.extraOptions, m_profileOptions);
    appendAccelerationSwitch(*chosen);
    return true;
}

// Adds at most one switch to options already in the record. Once the CUDA conditions on product,
// settings and machine hold, the ATI branch is not tried, even if the codec gets no CUDA switch.
void FfMediaOutputItem::appendAccelerationSwitch(const PresetryItem& chosen)
{
    const QString codec = QString::fromLocal8Bit(m_output.videoCodec);
    const char* word = nullptr;
    // The machine is asked for a graphics card only where the product and
    // the settings would use one: the probe loads the card's libraries.
    if (productSwitchOn("showCUDAControls") && settingOn("Conversion/CUDAEnabled")
        && Codecline::isCUDASystemSupported()) {
        if (chosen.isCUDASupportVideoCodec(codec))
            word = "-flags2 cudae";
    } else if (productSwitchOn("showATIControls") && settingOn("Conversion/ATIEnabled")
               && chosen.isATISupportVideoCodec(codec) && Codecline::isATISystemSupported()) {
        // A rate of -1 means the source's own rate, so the source is asked. Without a source the
        // value stays -1, falls below the limit and no switch is added.
        const int rate =
            chosen.frameRate == -1 && m_sourceItem ? m_sourceItem->getKeepOriginalFrameRateValue() : chosen.frameRate;
        if (rate >= 24000)
            word = "-flags2 +atie";
    }
    if (!word)
        return;
    // This is a real copy of the field, which is needed because copyField() clears the field
    // before it writes.
    QByteArray options(m_output.extraOptions);
    // The space keeps the words apart: "-g 50" becomes "-g 50 -flags2 cudae", while an empty field
    // gets no leading space.
    if (!options.isEmpty())
        options += ' ';
    options += word;
    copyField(m_output.extraOptions, sizeof(m_output.extraOptions), options);
}
