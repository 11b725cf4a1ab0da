#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// The module tests run a copy of themselves in a private copy of the build
// tree in which one module loaded on first use is missing or wrong.
namespace moduletree {

// The three ways a module can be wrong: absent, some other library, or a
// table of another version. `stranger` is any library of the tree.
inline void addBrokenModuleRows(const QString& stranger, const QString& stale, const QString& symbol,
                                const QString& owner)
{
    QTest::addColumn<QString>("module");  // what lies where the module belongs; empty for nothing
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << QString() << QStringLiteral("cannot open shared object file");
    QTest::newRow("another library") << stranger << QStringLiteral("undefined symbol: %1").arg(symbol);
    QTest::newRow("older table") << stale << QStringLiteral("was built for another version of %1").arg(owner);
}

// bin/ and lib/ as in the build tree, with `module` (or nothing, when empty)
// where `moduleName` belongs: the libraries look for their modules in their
// own folder. Returns the copy of this program in bin/, or an empty string
// when the tree could not be made.
inline QString makeTreeWith(const QTemporaryDir& top, const QString& moduleName, const QString& module)
{
    const QDir builtLibs(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib"));
    if (!QDir(top.path()).mkpath(QStringLiteral("bin")) || !QDir(top.path()).mkpath(QStringLiteral("lib")))
        return {};
    for (const QFileInfo& entry : builtLibs.entryInfoList(QDir::Files)) {
        if (entry.fileName() != moduleName
            && !QFile::link(entry.absoluteFilePath(), top.filePath(QStringLiteral("lib/") + entry.fileName())))
            return {};
    }
    if (!module.isEmpty() && !QFile::copy(module, top.filePath(QStringLiteral("lib/") + moduleName)))
        return {};
    // A copy, not a link: the loader finds lib/ from the executable's real folder.
    const QString program = top.filePath(QStringLiteral("bin/probe"));
    return QFile::copy(QCoreApplication::applicationFilePath(), program) ? program : QString();
}

}  // namespace moduletree
