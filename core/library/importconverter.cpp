/*
 * Keeps one converter factory for the whole program and makes converters through it.
 */
#include "core/library/importconverter.h"

namespace {

ImportConverter::Factory& registeredFactory()
{
    // Built on first use, so a factory can be set even during static initialisation; an empty one
    // means none is registered.
    static ImportConverter::Factory factory;
    return factory;
}

}  // namespace

ImportConverter::ImportConverter(QObject* parent)
    : QObject(parent)
{
}

ImportConverter::~ImportConverter() = default;

void ImportConverter::setFactory(const Factory& factory)
{
    registeredFactory() = factory;
}

bool ImportConverter::hasFactory()
{
    return bool(registeredFactory());
}

ImportConverter* ImportConverter::create(const QStringList& files, IIPod* firstTarget, QObject* parent)
{
    const Factory& factory = registeredFactory();
    return factory ? factory(files, firstTarget, parent) : nullptr;
}
