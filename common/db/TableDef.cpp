#include "TableDef.h"

namespace orbalt::db {

FieldDef const* TableDef::field(QStringView fieldName) const
{
    int i = fieldIndex(fieldName);
    return i < 0 ? nullptr : &fields[i];
}

int TableDef::fieldIndex(QStringView fieldName) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

IndexDef const* TableDef::index(QStringView indexName) const
{
    for (auto const& idx : indexes)
        if (idx.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &idx;
    return nullptr;
}

} // namespace orbalt::db
