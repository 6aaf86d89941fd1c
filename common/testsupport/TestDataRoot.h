#pragma once
// A complete data root for one test, on the engine the test is parameterised with: a
// temporary folder, its own config folder (aliases, settings) and an initialised master
// database and template. Tests of data rules run once per engine:
//
//   class ChartTest : public orbalt::test::EngineTest {};
//   TEST_P(ChartTest, …) { auto& st = root().storeAs("7593"); … }
//   INSTANTIATE_TEST_SUITE_P(Engines, ChartTest, orbalt::test::engines(), orbalt::test::engineName);

#include "TestEngines.h"

#include "store/Store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace orbalt::test {

class TestDataRoot {
public:
    explicit TestDataRoot(QString const& engine = QStringLiteral("sqlite"));
    ~TestDataRoot();

    QString engine() const { return m_engine; }
    QString path() const { return m_place.dirPath(QStringLiteral("Data")); }
    QString configDir() const { return m_place.dirPath(QStringLiteral("config")); }
    QString tempPath(QString const& name) const { return m_place.dirPath(name); }

    // A store acting with one presented password (kept alive with the root).
    store::Store& storeAs(QString const& password);
    // Company `company` with one year, ready to open through its alias.
    void addCompanyYear(int company, QString const& year, QString const& name = QStringLiteral("Test Company"));
    // An open database of a year (or KoMaster) with the given password.
    db::Database& open(QString const& alias, QString const& password = QStringLiteral("7593"));

private:
    QString m_engine;
    TestPlace m_place;
    std::vector<std::unique_ptr<db::Session>> m_sessions;
    std::vector<std::unique_ptr<store::Store>> m_stores;
    std::vector<std::unique_ptr<db::Database>> m_databases;
};

// Fixture base for tests parameterised by engine.
class EngineTest : public ::testing::TestWithParam<QString> {
protected:
    TestDataRoot& root()
    {
        if (!m_root)
            m_root = std::make_unique<TestDataRoot>(GetParam());
        return *m_root;
    }
    void TearDown() override { m_root.reset(); }

private:
    std::unique_ptr<TestDataRoot> m_root;
};

} // namespace orbalt::test
