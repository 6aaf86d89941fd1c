#pragma once
// The per-workstation registry of alias -> database location (`aliases.ini` in the config
// folder). Names compare without regard to case.

#include "db/Database.h"

#include <QMap>
#include <QString>

namespace orbalt::store {

class AliasRegistry : public db::AliasResolver {
public:
    // Each backend keeps its own aliases; PostgreSQL ones name a schema on the server given by
    // pgConnInfo.
    AliasRegistry(QString iniPath, db::Backend backend = db::Backend::Sqlite, QString pgConnInfo = {});

    std::optional<db::DbLocation> resolve(QString const& alias) const override;
    bool isAlias(QString const& alias) const;
    // Adds the alias unless one of that name exists (its location is then left unchanged);
    // returns whether it was added.
    bool createAlias(QString const& alias, db::DbLocation const& location);
    void removeAlias(QString const& alias);
    // Name (as first registered) -> location, in name order.
    QMap<QString, db::DbLocation> aliases() const;

private:
    void load();
    void save() const;

    QString group() const;

    QString m_path;
    db::Backend m_backend;
    QString m_pgConnInfo;
    QMap<QString, std::pair<QString, db::DbLocation>> m_entries;   // upper-case name -> (name, location)
};

} // namespace orbalt::store
