#pragma once

#include <QString>

class DistrubutionGraphForm;
class IIPod;
class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// A device's picture and facts and how its capacity is shared, as the repair
// wizard's result page and a device's own page both show them. Each page
// lays out its frames; the panel makes the rows inside them under the names
// the skin's style sheets know, and fills them from the device.
class DeviceFactsPanel
{
public:
    // The repair pages pack their rows: no spacing, wider gaps, share boxes of
    // their own fixed size. A device's page lets the user select the facts.
    struct Look
    {
        bool packed = false;
        bool selectableFacts = false;
        // Share boxes show their colour as a picture of their own (from
        // pictureFolder where the skin has one), for pages the skin's style
        // sheet does not colour.
        bool swatches = false;
        QString pictureFolder;
    };

    explicit DeviceFactsPanel(const Look& look);

    // The device's picture, under parent.
    QLabel* addPicture(QWidget* parent);
    // The name, then a row each for type, capacity, version, serial number and format.
    void addFacts(QWidget* parent, QVBoxLayout* facts);
    // The capacity's caption and total, and the graph.
    void addTotals(QWidget* parent, QWidget* graphParent);
    // A box each for audio, video, photos, books, other and free space.
    void addShares(QWidget* parent, QHBoxLayout* row);

    // The captions, in the page's translation context.
    void retranslate(const char* context);
    // The device's picture from pictureFolder.
    void showPicture(IIPod* iPod, const QString& pictureFolder);
    // The device's name (elided, the whole name as tool tip) and facts
    // ("Unknown" where it tells none); the format row only when it has one.
    void showFacts(IIPod* iPod);
    // How the device's capacity is shared, the graph's pictures from resourceRoot; a share of nothing is hidden.
    void showCapacity(IIPod* iPod, const QString& resourceRoot);

    QString deviceName() const { return m_deviceName; }
    QLabel* picture() const { return m_picture; }
    QLabel* totalCaption() const { return m_totalCaption; }
    QLabel* total() const { return m_total; }
    DistrubutionGraphForm* graph() const { return m_graph; }

private:
    enum {
        AudioShare,
        VideoShare,
        PhotoShare,
        BookShare,
        OtherShare,
        FreeShare,
        ShareCount
    };
    enum {
        TypeFact,
        CapacityFact,
        VersionFact,
        SerialFact,
        FormatFact,
        FactCount
    };
    struct Share
    {
        QFrame* frame = nullptr;
        QLabel* icon = nullptr;
        QLabel* caption = nullptr;
        QLabel* size = nullptr;
    };
    struct Fact
    {
        QLabel* caption = nullptr;
        QLabel* value = nullptr;
    };

    Share makeShare(QWidget* parent, const char* frameName, const char* iconName, const char* captionName,
                    const char* sizeName) const;
    int gapWidth() const;

    Look m_look;
    QString m_context;
    QString m_deviceName;
    QLabel* m_picture = nullptr;
    QLabel* m_name = nullptr;
    Fact m_facts[FactCount];
    QLabel* m_totalCaption = nullptr;
    QLabel* m_total = nullptr;
    DistrubutionGraphForm* m_graph = nullptr;
    QFrame* m_shareRow = nullptr;
    Share m_shares[ShareCount];
};
