#pragma once
// The per-workstation registry of alias -> database location (`aliases.ini` in the config
// folder). Names compare without regard to case.
//
// One config folder may serve several data roots (--data-root, ORBALT_DATA_ROOT, a copied or
// restored tree), so the registry keeps one section per data root, keyed by the root's
// canonical path, and SQLite locations relative to the root: a program working on one root
// never resolves an alias to another root's database.

#include "db/Database.h"

#include <QMap>
#include <QString>

class QSettings;

namespace orbalt::store {

class AliasRegistry : public db::AliasResolver {
public:
    // Each backend keeps its own aliases; PostgreSQL ones name a schema on the server given by
    // pgConnInfo.
    AliasRegistry(QString iniPath, QString dataRoot, db::Backend backend = db::Backend::Sqlite, QString pgConnInfo = {});

    std::optional<db::DbLocation> resolve(QString const& alias) const override;
    bool isAlias(QString const& alias) const;
    // Adds the alias unless one of that name exists (its location is then left unchanged);
    // returns whether it was added. A SQLite location outside the data root is refused.
    bool createAlias(QString const& alias, db::DbLocation const& location);
    void removeAlias(QString const& alias);
    // Name (as first registered) -> location, in name order.
    QMap<QString, db::DbLocation> aliases() const;

private:
    void load();
    void save() const;

    QString section() const;
    QString group() const;
    // The path relative to the data root, or empty when it lies outside.
    QString insideRoot(QString const& path) const;
    void readEntries(QSettings& ini, QString const& group);

    QString m_path;
    QString m_root;
    db::Backend m_backend;
    QString m_pgConnInfo;
    QMap<QString, std::pair<QString, db::DbLocation>> m_entries;   // upper-case name -> (name, location)
};

} // namespace orbalt::store
