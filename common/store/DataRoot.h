#pragma once
// Where things live under the data root, and how year aliases are named.

#include <QString>

namespace orbalt::store {

inline const QString MasterAlias = QStringLiteral("KoMaster");
inline const QString EmptyDataAlias = QStringLiteral("EmptyData");

class DataRoot {
public:
    explicit DataRoot(QString root) : m_root(std::move(root)) {}

    QString root() const { return m_root; }
    QString masterDbPath() const { return m_root + QStringLiteral("/master.db"); }
    QString emptyDataDir() const { return m_root + QStringLiteral("/EmptyData"); }
    QString emptyDataDbPath() const { return emptyDataDir() + QStringLiteral("/year.db"); }
    QString companyDir(int company) const { return m_root + u'/' + QString::number(company); }
    // The year is read as a whole number and written in decimal.
    QString yearDir(int company, QString const& year) const
    {
        return companyDir(company) + u'/' + QString::number(year.toInt());
    }
    QString yearDbPath(int company, QString const& year) const { return yearDir(company, year) + QStringLiteral("/year.db"); }
    QString sqlFilesDir() const { return m_root + QStringLiteral("/SqlFiles"); }

    static QString aliasName(int company, QString const& year) { return u'A' + QString::number(company) + year; }
    // "A" + company + (the last four characters of the name as a number, minus 1): A12004 -> A12003.
    static QString previousYearAlias(QString const& alias, int company)
    {
        return u'A' + QString::number(company) + QString::number(alias.right(4).toInt() - 1);
    }

private:
    QString m_root;
};

} // namespace orbalt::store
