// Compiled as the second build of the accounting program (ORBALT_ACCOUNTS2): its statement
// of account prints the date range in the page header.
#include "Books.h"

#include "TStatementRF.h"

#include <gtest/gtest.h>

using namespace orbalt::accounts::reports;

namespace {

class VariantTest : public orbalt::test::BooksTest {};

} // namespace

TEST_P(VariantTest, SecondBuildPrintsTheDateRange)
{
    static_assert(BuildStatementVariant == StatementVariant::Second);
    smallBooks();
    LedgerQuery q;
    q.fromDate = QDate(2004, 2, 1);
    TStatementRF report(year(), q, {Language::English, QStringLiteral("Alpha Trading"), QDate(2004, 4, 2)}, CompanyInfo{},
                        BuildStatementVariant);
    orbalt::report::Document doc;
    ASSERT_GT(report.render(doc), 0);
    QStringList t = doc.pages()[0].texts();
    EXPECT_TRUE(t.contains(QStringLiteral("From Date :")) && t.contains(QStringLiteral("01/02/2004")));
}

INSTANTIATE_TEST_SUITE_P(Engines, VariantTest, orbalt::test::engines(), orbalt::test::engineName);
