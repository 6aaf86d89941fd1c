#pragma once
// What the statement of account prints besides the ledger: the address book of the accounts
// (`ACCState`) and the company's own address, telephone and fax.

#include "db/Database.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace orbalt::accounts::reports {

struct AccountAddress {
    QString desc, desc2;                    // address, address in the other language
    QVariant phone, fax;                    // numbers; null when not given
};

// ACCState rows of the accounts in a number range, by account number.
QHash<QString, AccountAddress> readAccountAddresses(db::Database& year, QString const& fromAcc, QString const& toAcc);

struct CompanyInfo {
    int no = 0;
    QString name, address;
    QVariant phone, fax;
};

// The company's row of CompData; nullopt when there is none.
std::optional<CompanyInfo> readCompanyInfo(db::Database& master, int compNo);

// A telephone or fax number held in a number field: its digits, nothing when null.
QString numberText(QVariant const& v);

} // namespace orbalt::accounts::reports
