/*
 * Asks a style for each standard icon once per icon theme and answers later requests from a store
 * kept as the style's child.
 */
#include "standardicons.h"

#include <QHash>
#include <QObject>

namespace {

// Lives as a child of its style, so that it goes with it.
class IconStore : public QObject
{
    Q_OBJECT

public:
    explicit IconStore(QStyle* style)
        : QObject(style)
    {
        setObjectName(QStringLiteral("StandardIconStore"));
    }

    QString theme;
    QHash<int, QIcon> icons;
};

}  // namespace

QIcon StandardIcons::icon(const QStyle* style, QStyle::StandardPixmap which)
{
    if (!style)
        return QIcon();
    // The store becomes a child of the style, which needs a non-const parent.
    auto* owner = const_cast<QStyle*>(style);
    auto* store = owner->findChild<IconStore*>(QStringLiteral("StandardIconStore"), Qt::FindDirectChildrenOnly);
    if (!store)
        store = new IconStore(owner);
    const QString theme = QIcon::themeName();
    // Icons made under another theme are dropped before the lookup, so none of them is handed out.
    if (store->theme != theme) {
        store->theme = theme;
        store->icons.clear();
    }
    auto found = store->icons.constFind(which);
    if (found != store->icons.constEnd())
        return *found;
    const QIcon made = style->standardIcon(which);
    store->icons.insert(which, made);
    return made;
}

#include "standardicons.moc"
