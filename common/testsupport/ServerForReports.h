#pragma once
// The administrator's step for users' SQL, run on a test's PostgreSQL database before the
// builder is used there (nothing to do on SQLite).

#include "builder/ServerSetup.h"

#include "TestDataRoot.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <gtest/gtest.h>

namespace orbalt::test {

inline void prepareServerForReports(TestDataRoot& root)
{
    db::DbLocation const master = root.open(QStringLiteral("KoMaster")).location();
    if (master.backend != db::Backend::Postgres)
        return;
    auto dialect = db::makeDialect(db::Backend::Postgres);
    QString const name = QStringLiteral("TestServerAdmin");
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(dialect->driverName(), name);
        dialect->setConnectionParameters(admin, master);
        ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
        // Test programs run side by side on one server: the shared role may be being made by
        // another right now.
        for (int attempt = 0;; ++attempt) {
            try {
                builder::setUpReportRole(admin, {}, {});
                break;
            } catch (db::EngineError const& e) {
                ASSERT_LT(attempt, 5) << e.message().toStdString();
                QThread::msleep(200);
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace orbalt::test
