#include "AliasRegistry.h"

#include "db/EngineError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace orbalt::store {

AliasRegistry::AliasRegistry(QString iniPath, db::Backend backend, QString pgConnInfo)
    : m_path(std::move(iniPath)), m_backend(backend), m_pgConnInfo(std::move(pgConnInfo))
{
    load();
}

QString AliasRegistry::group() const
{
    return m_backend == db::Backend::Postgres ? QStringLiteral("PgAliases") : QStringLiteral("Aliases");
}

void AliasRegistry::load()
{
    m_entries.clear();
    QSettings ini(m_path, QSettings::IniFormat);
    ini.beginGroup(group());
    for (auto const& key : ini.childKeys()) {
        QStringList parts = ini.value(key).toStringList();
        db::DbLocation loc;
        QString name = parts.value(0, key);
        if (parts.value(1) == u"postgresql") {
            loc.backend = db::Backend::Postgres;
            loc.schema = parts.value(2);
        } else
            loc.path = parts.value(2);
        m_entries.insert(name.toUpper(), {name, loc});
    }
}

void AliasRegistry::save() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings ini(m_path, QSettings::IniFormat);
    ini.remove(group());
    ini.beginGroup(group());
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        auto const& [name, loc] = it.value();
        ini.setValue(it.key(), QStringList{name,
                                           loc.backend == db::Backend::Postgres ? QStringLiteral("postgresql")
                                                                                : QStringLiteral("sqlite"),
                                           loc.backend == db::Backend::Postgres ? loc.schema : loc.path});
    }
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("Cannot write the alias registry %1").arg(m_path));
}

std::optional<db::DbLocation> AliasRegistry::resolve(QString const& alias) const
{
    auto it = m_entries.constFind(alias.toUpper());
    if (it == m_entries.constEnd())
        return std::nullopt;
    db::DbLocation loc = it->second;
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
    if (isAlias(alias))
        return false;
    m_entries.insert(alias.toUpper(), {alias, location});
    save();
    return true;
}

void AliasRegistry::removeAlias(QString const& alias)
{
    if (m_entries.remove(alias.toUpper()))
        save();
}

QMap<QString, db::DbLocation> AliasRegistry::aliases() const
{
    QMap<QString, db::DbLocation> out;
    for (auto const& [name, loc] : m_entries)
        out.insert(name, loc);
    return out;
}

} // namespace orbalt::store
