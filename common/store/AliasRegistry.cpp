/*
 * Maps alias names to database locations, keyed by the upper-cased alias so lookups ignore case,
 * with the original spelling kept beside each location. The map lives in an INI file under a
 * section derived from a hash of the data root and a group per backend, so roots and backends keep
 * separate aliases in one file. The constructor loads it; createAlias and removeAlias change the
 * map and rewrite the whole group. resolve adds the PostgreSQL connection string at lookup, so it
 * is never stored, and SQLite paths are kept relative to the root and refused when outside it.
 */
#include "AliasRegistry.h"

#include "db/EngineError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace orbalt::store {

namespace {

QString backendGroup(db::Backend backend)
{
    return backend == db::Backend::Postgres ? QStringLiteral("PgAliases") : QStringLiteral("Aliases");
}

} // namespace

AliasRegistry::AliasRegistry(QString iniPath, QString dataRoot, db::Backend backend, QString pgConnInfo)
    : m_path(std::move(iniPath)),
      m_root(QDir::cleanPath(QDir(dataRoot).absolutePath())),
      m_backend(backend),
      m_pgConnInfo(std::move(pgConnInfo))
{
    load();
}

QString AliasRegistry::section() const
{
    // The canonical path, so that two spellings of one folder share their aliases.
    QString key = QFileInfo(m_root).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist, so the cleaned absolute root
    // stands in.
    if (key.isEmpty())
        key = m_root;
    // The first 16 hex digits of the SHA-1 of that path name the section.
    return QStringLiteral("Root-") + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString AliasRegistry::group() const
{
    return section() + u'/' + backendGroup(m_backend);
}

QString AliasRegistry::insideRoot(QString const& path) const
{
    QDir const root(m_root);
    QString const rel = root.relativeFilePath(QDir::cleanPath(root.absoluteFilePath(path)));
    // Rejects the root itself, anything reached through "..", and an absolute result, which
    // relativeFilePath gives when no relative path exists; root /data with /other/x.db gives
    // "../other/x.db" and so "".
    if (rel.isEmpty() || rel == u"." || rel == u".." || rel.startsWith(u"../") || QDir::isAbsolutePath(rel))
        return {};
    return rel;
}

void AliasRegistry::readEntries(QSettings& ini, QString const& group)
{
    ini.beginGroup(group);
    for (auto const& key : ini.childKeys()) {
        // Each value lists alias spelling, backend word, and schema or relative path; a missing
        // first entry falls back to the key.
        QStringList parts = ini.value(key).toStringList();
        db::DbLocation loc;
        QString name = parts.value(0, key);
        if (parts.value(1) == u"postgresql") {
            loc.backend = db::Backend::Postgres;
            loc.schema = parts.value(2);
        } else {
            // Older registries kept absolute paths of whichever root wrote them: only those
            // inside this root are taken; the others are registered again from the rows.
            QString rel = insideRoot(parts.value(2));
            if (rel.isEmpty())
                continue;
            loc.path = m_root + u'/' + rel;
        }
        // Upper-cased key: two spellings of one alias keep only the last one read.
        m_entries.insert(name.toUpper(), {name, loc});
    }
    ini.endGroup();
}

void AliasRegistry::load()
{
    m_entries.clear();
    QSettings ini(m_path, QSettings::IniFormat);
    // The DataRoot marker that save writes decides between the sectioned group and the bare
    // backend group.
    if (ini.contains(section() + QStringLiteral("/DataRoot")))
        readEntries(ini, group());
    else
        readEntries(ini, backendGroup(m_backend));   // written before registries had sections
}

void AliasRegistry::save() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings ini(m_path, QSettings::IniFormat);
    ini.setValue(section() + QStringLiteral("/DataRoot"), m_root);
    // The group is cleared before writing, so removed aliases leave the file too.
    ini.remove(group());
    ini.beginGroup(group());
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        auto const& [name, loc] = it.value();
        bool const pg = loc.backend == db::Backend::Postgres;
        ini.setValue(it.key(), QStringList{name, pg ? QStringLiteral("postgresql") : QStringLiteral("sqlite"),
                                           pg ? loc.schema : insideRoot(loc.path)});
    }
    ini.endGroup();
    ini.sync();
    // A write failure shows only after sync and throws, while the in-memory map keeps the change.
    if (ini.status() != QSettings::NoError)
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("Cannot write the alias registry %1").arg(m_path));
}

std::optional<db::DbLocation> AliasRegistry::resolve(QString const& alias) const
{
    auto it = m_entries.constFind(alias.toUpper());
    if (it == m_entries.constEnd())
        return std::nullopt;
    db::DbLocation loc = it->second;
    // Only PostgreSQL locations receive the connection string.
    if (loc.backend == db::Backend::Postgres)
        loc.connInfo = m_pgConnInfo;
    return loc;
}

bool AliasRegistry::isAlias(QString const& alias) const
{
    return m_entries.contains(alias.toUpper());
}

bool AliasRegistry::createAlias(QString const& alias, db::DbLocation const& location)
{
    // Refuses an alias that already exists in any case.
    if (isAlias(alias))
        return false;
    db::DbLocation loc = location;
    if (loc.backend == db::Backend::Sqlite) {
        QString rel = insideRoot(loc.path);
        if (rel.isEmpty())
            throw db::EngineError(db::ErrorCode::General,
                                  QStringLiteral("The database %1 lies outside the data root %2").arg(loc.path, m_root));
        // The path is rebuilt as root plus relative part, so different spellings of one file are
        // stored alike.
        loc.path = m_root + u'/' + rel;
    }
    m_entries.insert(alias.toUpper(), {alias, loc});
    save();
    return true;
}

void AliasRegistry::removeAlias(QString const& alias)
{
    // save runs only when an entry was removed.
    if (m_entries.remove(alias.toUpper()))
        save();
}

QMap<QString, db::DbLocation> AliasRegistry::aliases() const
{
    QMap<QString, db::DbLocation> out;
    // Keyed by each alias's original spelling, in QMap order.
    for (auto const& [name, loc] : m_entries)
        out.insert(name, loc);
    return out;
}

} // namespace orbalt::store
