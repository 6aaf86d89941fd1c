// The second build checks the numbering convention in place of the missing parent.
#include "BooksFixture.h"

using namespace orbalt;
using namespace orbalt::accounts;

namespace {
class ChartVariantTest : public test::BooksTest {};
} // namespace

TEST_P(ChartVariantTest, NumberMustBeginWithItsParentsNumber)
{
    // Masters 1 and 2 give the cases a parent to start from: "11" under "1" is saved, while "21"
    // under "1" and "1" under "12" are refused because the number does not begin with its parent's
    // number.
    account(QStringLiteral("1"), KindMaster, {});
    account(QStringLiteral("2"), KindMaster, {});
    dm->AccT.open();
    struct Case { const char* no; const char* up; bool saved; };
    const Case cases[] = {
        {"11", "1", true},
        {"21", "1", false},
        {"1", "12", false},
        {"12", "", true},         // the missing-parent check is not made in this build
        {"حس", "ح", true},
    };
    for (auto const& c : cases) {
        // Cleared for each case, so the one refusal checked below belongs to this case alone.
        notifier.clear();
        bool saved = dm->attempt([&] {
            dm->AccT.insert();
            dm->AccT.setValue(u"Acc_No", QString::fromUtf8(c.no));
            dm->AccT.setValue(u"Acc_Up_No", QString::fromUtf8(c.up));
            dm->AccT.post();
        });
        EXPECT_EQ(saved, c.saved) << c.no;
        if (!c.saved) {
            ASSERT_EQ(notifier.log().size(), 1);
            EXPECT_EQ(notifier.log()[0].text, QStringLiteral("Wrong Master Account !"));
            EXPECT_EQ(notifier.log()[0].caption, QStringLiteral("Error in selection"));
            // A refused post leaves the inserted row pending; cancelling drops it before the next
            // case inserts.
            dm->AccT.cancel();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartVariantTest, orbalt::test::engines(), orbalt::test::engineName);
