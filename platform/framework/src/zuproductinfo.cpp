/*
 * Supplies the product's facts and extra parameters from an INI file, read once when the object is
 * built. The file is the constructor argument, else the one named by an environment variable, else
 * the product file in the resources. If the chosen file is unusable the resource file is tried,
 * and after that the compiled-in facts remain. The named getters are lookups in m_facts by fixed
 * key, while extendParam() reads the separate m_params.
 */
#include "zuproductinfo.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <cstdio>

namespace {

const char* const kProductGroup = "Product";
const char* const kParamsGroup = "Params";

// The last resort when even the product file of the resources is unreadable.
QHash<QString, QString> fallbackFacts()
{
    return {
        {QStringLiteral("ProductName"), QStringLiteral("Harborline")},
        {QStringLiteral("ProductNativeName"), QStringLiteral("Harborline")},
        {QStringLiteral("ProductVersion"), QStringLiteral(HARBORLINE_VERSION)},
        {QStringLiteral("CompanyTitle"), QStringLiteral("Harborline")},
        {QStringLiteral("CompanyFullName"), QStringLiteral("Harborline Project")},
        {QStringLiteral("DefaultLanguage"), QStringLiteral("en")},
        {QStringLiteral("DefaultSkin"), QStringLiteral("default")},
        {QStringLiteral("Brand"), QStringLiteral("Harborline")},
        {QStringLiteral("isSupportAutoUpdate"), QStringLiteral("0")},
    };
}

// INI splits unquoted commas into lists; a product text is read whole.
QString text(const QVariant& value)
{
    // An unquoted red,green arrives as two items and is returned as "red, green", so the spacing
    // around commas is not kept; quoting the value in the file keeps it.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// Expects a failed status: whatever is not an access error is described as a format error.
QString describe(QSettings::Status status)
{
    return status == QSettings::AccessError ? QStringLiteral("it cannot be read")
                                            : QStringLiteral("it is not a valid INI file");
}

}  // namespace

// Built on the first call, so the environment variable must be set before then; later changes to
// it have no effect on this object.
ZuProductInfo* ZuProductInfo::instance()
{
    static ZuProductInfo info;
    return &info;
}

ZuProductInfo::ZuProductInfo(const QString& productFile)
{
    // Set first so that lookups have values whichever branch below is taken.
    m_facts = fallbackFacts();
    QString path = productFile;
    if (path.isEmpty())
        path = qEnvironmentVariable("HARBORLINE_PRODUCT_FILE");
    if (path.isEmpty()) {
        loadBuiltIn();
        return;
    }
    if (!load(path))
        loadBuiltIn();
}

QString ZuProductInfo::builtInProductFile()
{
    return QStringLiteral(":/product/product.ini");
}

void ZuProductInfo::loadBuiltIn()
{
    m_builtIn = true;
    if (!load(builtInProductFile())) {
        // Leaves a consistent state of compiled-in facts, no parameters and an empty source path.
        m_facts = fallbackFacts();
        m_params.clear();
        m_source.clear();
    }
    // load() clears the flag on success, so it has to be set again after the call.
    m_builtIn = true;
}

// Replaces facts, parameters and source together, and only on success. On failure it prints the
// reason to stderr, returns false and leaves the members as they were.
bool ZuProductInfo::load(const QString& path)
{
    const QFileInfo info(path);
    QString problem;
    // Checked separately because QSettings reports no error for a missing file and would just look
    // empty.
    if (!info.exists() || !info.isFile()) {
        problem = QStringLiteral("the file does not exist");
    } else {
        QSettings ini(path, QSettings::IniFormat);
        // One of the two groups is enough. A file with only [Params] is accepted and keeps all the
        // compiled-in facts.
        if (ini.status() != QSettings::NoError) {
            problem = describe(ini.status());
        } else if (!ini.childGroups().contains(QLatin1String(kProductGroup))
                   && !ini.childGroups().contains(QLatin1String(kParamsGroup))) {
            problem = QStringLiteral("it has neither a [Product] nor a [Params] group");
        } else {
            // Keys from the file are laid over the compiled-in ones, so a missing key keeps its
            // default, while a key present with an empty value replaces it with an empty text.
            QHash<QString, QString> facts = fallbackFacts();
            ini.beginGroup(QLatin1String(kProductGroup));
            const QStringList factKeys = ini.childKeys();
            for (const QString& key : factKeys)
                facts.insert(key, text(ini.value(key)));
            ini.endGroup();
            // Parameters have no defaults; what the file does not list reads as an empty string.
            QHash<QString, QString> params;
            ini.beginGroup(QLatin1String(kParamsGroup));
            const QStringList paramKeys = ini.childKeys();
            for (const QString& key : paramKeys)
                params.insert(key, text(ini.value(key)));
            ini.endGroup();
            m_facts = facts;
            m_params = params;
            m_source = path;
            m_builtIn = false;
            return true;
        }
    }
    std::fprintf(stderr, "Harborline: product file \"%s\" is not used (%s); the built-in product applies.\n",
                 qPrintable(path), qPrintable(problem));
    return false;
}

// Keys are case-sensitive, and an unknown key gives an empty string, just like a key whose value
// is empty.
QString ZuProductInfo::fact(const QString& key) const
{
    return m_facts.value(key);
}

QString ZuProductInfo::extendParam(const QString& key) const
{
    return m_params.value(key);
}

QStringList ZuProductInfo::extendParamKeys() const
{
    QStringList keys = m_params.keys();
    // Hash order is unspecified, so sorting gives callers a stable list.
    keys.sort();
    return keys;
}

QString ZuProductInfo::productName() const
{
    return fact(QStringLiteral("ProductName"));
}
QString ZuProductInfo::productNativeName() const
{
    return fact(QStringLiteral("ProductNativeName"));
}
QString ZuProductInfo::productVersion() const
{
    return fact(QStringLiteral("ProductVersion"));
}
QString ZuProductInfo::companyFullName() const
{
    return fact(QStringLiteral("CompanyFullName"));
}
QString ZuProductInfo::companyTitle() const
{
    return fact(QStringLiteral("CompanyTitle"));
}
// The compiled-in facts have no founding year, product URL, support URL or support address, so
// these getters return an empty string unless the product file names them.
QString ZuProductInfo::foundToYear() const
{
    return fact(QStringLiteral("FoundToYear"));
}
QString ZuProductInfo::defaultLanguage() const
{
    return fact(QStringLiteral("DefaultLanguage"));
}
QString ZuProductInfo::defaultSkin() const
{
    return fact(QStringLiteral("DefaultSkin"));
}
QString ZuProductInfo::productUrl() const
{
    return fact(QStringLiteral("ProductUrl"));
}
QString ZuProductInfo::supportUrl() const
{
    return fact(QStringLiteral("SupportUrl"));
}
QString ZuProductInfo::supportEMail() const
{
    return fact(QStringLiteral("SupportEMail"));
}
QString ZuProductInfo::brand() const
{
    return fact(QStringLiteral("Brand"));
}

// The text must convert to the number 1: "1" and " 1 " enable it, while "true" converts to 0 and
// "2" is a different number, so both leave it off.
bool ZuProductInfo::isSupportAutoUpdate() const
{
    return fact(QStringLiteral("isSupportAutoUpdate")).trimmed().toInt() == 1;
}

// Empty when neither a product file nor the one in the resources could be loaded; usedBuiltIn() is
// true in that case too.
QString ZuProductInfo::sourceFile() const
{
    return m_source;
}

bool ZuProductInfo::usedBuiltIn() const
{
    return m_builtIn;
}
