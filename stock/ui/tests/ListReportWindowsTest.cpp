// The stock lists and totals from their report choices on the offscreen platform: the range
// dialogs (refusals, lists filled from the year, choices kept), what reaches the preview and the
// printer, and the Arabic pages mirrored.
#include "ListReportWindows.h"
#include "StockReportWindows.h"

#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include "report/ReportError.h"
#include "store/ActiveContext.h"
#include "ui/Localized.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <memory>

using namespace orbalt;
using namespace orbalt::stock;

namespace {

// Fixture with two stores, two vendors, two master items and three Parts rows in year 2004. It
// also holds the list and total report runners, whose output is recorded in `shown` instead of
// reaching a preview or printer.
class ListReportWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<test::TestDataRoot>();
        root->addCompanyYear(1, QStringLiteral("2004"));
        session.addPassword(QStringLiteral("7593"));
        settings = std::make_unique<store::Settings>(root->path());
        st = std::make_unique<store::Store>(*settings, session);
        books = std::make_unique<store::ActiveBooks>(*st, session);
        books->activate(1, QStringLiteral("Test Company"), QStringLiteral("2004"));
        // A100 has stock in both stores (5 in Main, 2.5 in Harbour); A200 has only a zero row in
        // Main. Vendor names sort opposite to their numbers: Alpha Trading is V2 and Zeta Supplies
        // is V1.
        for (char const* sql : {"INSERT INTO StoreData (Store_No, Store_Name) VALUES (1, 'Main'), (2, 'Harbour')",
                                "INSERT INTO Vendors (VendorNo, VendorName) VALUES ('V1', 'Zeta Supplies'), ('V2', 'Alpha Trading')",
                                "INSERT INTO MItems (PartNo, UnitKind, Description, Cost, ListPrice) VALUES "
                                "('A100', 'Box', 'Bolts', 2, 3), ('A200', 'Kg', 'Sand', 1.5, 0)",
                                "INSERT INTO Parts (StoreN, PartNo, VendorNo, OnHand) VALUES (1, 'A100', 'V1', 5), (2, 'A100', 'V2', 2.5), "
                                "(1, 'A200', 'V2', 0)"})
            books->AccDB().exec(QString::fromLatin1(sql));
        dm = std::make_unique<TAccDM>(*books, notifier);
        parent = std::make_unique<QWidget>();
        output = std::make_unique<ReportOutput>(parent.get());
        // The preview callback records the document, title and requested layout direction, tagged
        // View.
        output->preview = [this](report::Document doc, QString const& title, Qt::LayoutDirection dir) {
            shown.push_back({std::move(doc), title, dir, ReportAction::View});
        };
        // The print callback receives no direction, so every Print record carries LeftToRight.
        output->print = [this](report::Document doc, QString const& title) {
            shown.push_back({std::move(doc), title, Qt::LeftToRight, ReportAction::Print});
        };
        // Fills `runners` with one callable per report name; each takes the ReportAction to
        // perform.
        addListAndTotalReports(runners, *dm, notifier, *output, parent.get());
    }
    void TearDown() override
    {
        // The runners are cleared before the parent widget, data module, books and store are
        // released.
        runners.clear();
        parent.reset();
        dm.reset();
        books.reset();
        st.reset();
        ui::switchProgramLanguage(i18n::Language::English);
        root.reset();
    }

    // Runs a report; `onDialog` acts on its dialog once it shows.
    void run(QString const& name, std::function<void(TListRangeDlg&)> const& onDialog = {}, ReportAction action = ReportAction::View)
    {
        // The zero-delay timer fires inside the event loop of the modal dialog the runner opens,
        // so `onDialog` acts on it while run() is still blocked in the runner. The by-reference
        // captures stay valid for that reason. Without `onDialog` no timer is set, and nothing
        // would close a dialog the runner opened.
        if (onDialog) {
            QTimer::singleShot(0, [&] {
                auto* dlg = qobject_cast<TListRangeDlg*>(QApplication::activeModalWidget());
                // A failing ASSERT here returns only from the timer lambda, not from the test
                // body.
                ASSERT_NE(dlg, nullptr);
                grab(*dlg, name);
                onDialog(*dlg);
            });
        }
        // The runner is looked up by its name and called with the action.
        runners.value(name)(action);
    }
    // Builds the file name from the report name with spaces turned into dashes, plus "-ar" in
    // Arabic. For example, "Items Total Report" in Arabic is saved as
    // stock-list-Items-Total-Report-ar.png.
    void grab(QWidget& w, QString const& name)
    {
        if (qEnvironmentVariableIsEmpty("ORBALT_GRAB_DIR"))
            return;
        QApplication::processEvents();
        QString lang = i18n::currentLanguage() == i18n::Language::Arabic ? QStringLiteral("-ar") : QString();
        w.grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + QStringLiteral("/stock-list-%1%2.png").arg(name.simplified().replace(u' ', u'-'), lang));
    }

    // One output the runners produced: the document, its title, its direction and whether it was
    // previewed or printed.
    struct Shown {
        report::Document doc;
        QString title;
        Qt::LayoutDirection direction;
        ReportAction action;
    };

    test::RecordingNotifier notifier;
    db::Session session;
    std::unique_ptr<test::TestDataRoot> root;
    std::unique_ptr<store::Settings> settings;
    std::unique_ptr<store::Store> st;
    std::unique_ptr<store::ActiveBooks> books;
    std::unique_ptr<TAccDM> dm;
    std::unique_ptr<QWidget> parent;
    std::unique_ptr<ReportOutput> output;
    ReportRunners runners;
    // Outputs in the order they were produced; empty when a run refuses or produces nothing.
    std::vector<Shown> shown;
};

} // namespace

TEST_F(ListReportWindowsTest, EveryListAndTotalHasARunner)
{
    // Thirteen report names, each of which must be a key of `runners`.
    for (char const* name : {"Stores Report", "Vendors Report", "Master Items Report", "Items Report", "Employees Report",
                             "Customers Report", "Stores Stock", "Items Quantity", "Ending Stock", "Items Report2",
                             "Items Total Report", "UnitKind Total Report", "Vendor Total Report"})
        EXPECT_TRUE(runners.contains(QString::fromLatin1(name))) << name;
}

TEST_F(ListReportWindowsTest, ItemsTotalPreviewsAndPrintsTheChosenRange)
{
    // The upper box defaults to "zzzzzzzzz". The range A1 to A199 takes A100, and A200 is left
    // out, because as text "A200" sorts after "A199".
    run(QStringLiteral("Items Total Report"), [](TListRangeDlg& d) {
        EXPECT_EQ(d.edits()[1]->text(), QStringLiteral("zzzzzzzzz"));
        d.edits()[0]->setText(QStringLiteral("A1"));
        d.edits()[1]->setText(QStringLiteral("A199"));
        d.accept();
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Items Total Report"));
    QStringList const texts = shown[0].doc.texts();
    // The pages must carry the company, the title, the part with its description, both stores and
    // their quantities.
    for (char const* t : {"Test Company", "Items Total Report", "A100", "Bolts", "Main", "Harbour", "5", "2.5", "7", "3.000"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t;
    EXPECT_FALSE(texts.contains(QStringLiteral("A200")));

    // The dialog keeps its range; "&Print" sends the same pages to the printer.
    run(QStringLiteral("Items Total Report"), [](TListRangeDlg& d) {
        EXPECT_EQ(d.edits()[0]->text(), QStringLiteral("A1"));
        d.accept();
    }, ReportAction::Print);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].action, ReportAction::Print);
    // Printing produces a document with the same texts as the earlier preview.
    EXPECT_EQ(shown[1].doc.texts(), texts);
}

TEST_F(ListReportWindowsTest, AStoreBoxThatIsNoWholeNumberIsRefusedAndTheDialogStays)
{
    bool stayed = false;
    // "1x" in the store box makes accept() refuse with one message while the dialog stays visible.
    // reject() then closes it, and nothing is output.
    run(QStringLiteral("Stores Stock"), [&](TListRangeDlg& d) {
        d.edits()[0]->setText(QStringLiteral("1x"));
        d.accept();
        stayed = d.isVisible();
        d.reject();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("'1x' is not a valid integer value")});
    EXPECT_TRUE(shown.empty());
}

TEST_F(ListReportWindowsTest, UnitKindAndVendorListsStartEmptyAndSelectNothingUnused)
{
    // The unit-kind list holds the two kinds of MItems with no current entry. Accepting with
    // nothing chosen produces no output.
    run(QStringLiteral("UnitKind Total Report"), [](TListRangeDlg& d) {
        EXPECT_EQ(d.fromList()->count(), 2);
        EXPECT_EQ(d.fromList()->currentIndex(), -1);
        d.accept();
    });
    EXPECT_TRUE(shown.empty());   // nothing selected: nothing to preview

    // The from list shows vendor names in name order. Index 1 in both lists is Zeta Supplies, so
    // the report is limited to vendor V1.
    run(QStringLiteral("Vendor Total Report"), [](TListRangeDlg& d) {
        // Offered by name, the vendor number of the choice is used.
        EXPECT_EQ(d.fromList()->itemText(0), QStringLiteral("Alpha Trading"));
        d.fromList()->setCurrentIndex(1);   // Zeta Supplies: V1
        d.toList()->setCurrentIndex(1);
        d.accept();
    });
    ASSERT_EQ(shown.size(), 1u);
    QStringList const texts = shown[0].doc.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("V1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Zeta Supplies")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Alpha Trading")));
}

// The same report is run once in English and then, after the switch, in Arabic; both outputs are
// compared.
TEST_F(ListReportWindowsTest, ArabicPagesMirrorTheirColumns)
{
    run(QStringLiteral("Ending Stock"));
    ui::switchProgramLanguage(i18n::Language::Arabic);
    run(QStringLiteral("Ending Stock"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, QString::fromUtf8("مخزون آخر المدة"));
    EXPECT_EQ(shown[1].direction, Qt::RightToLeft);
    report::Page const& en = shown[0].doc.pages().at(0);
    report::Page const& ar = shown[1].doc.pages().at(0);
    // The English page width is the mirror axis for both pages.
    double const width = en.size.width();
    // The store name column sits at the start of the line in English and at its end in Arabic.
    for (auto [enText, arText] : {std::pair{"Store Name", "اسم المخزن"}, std::pair{"Main", "Main"}}) {
        auto const* e = en.findText(QString::fromUtf8(enText));
        auto const* a = ar.findText(QString::fromUtf8(arText));
        ASSERT_TRUE(e && a) << enText;
        // Mirroring means the Arabic right edge equals the width minus the English left edge. For
        // example, a text starting at 40 on an 800-wide page must end at 760 in Arabic.
        EXPECT_NEAR(a->rect.right(), width - e->rect.left(), 0.01) << enText;
    }
    // 15.000 is the stock value: 5 × 2 in Main, plus 2.5 × 2 in Harbour, plus 0 × 1.5, which is 10
    // + 5 + 0.
    for (char const* t : {"الاجمالي =", "Test Company", "15.000"})
        EXPECT_TRUE(shown[1].doc.texts().contains(QString::fromUtf8(t))) << t;
}

// Totals beyond the largest amount while the pages are laid out: the window's one-line message in
// the active language, and nothing previewed or printed.
TEST_F(ListReportWindowsTest, TotalsBeyondTheLargestAmountAreSaidInOneLine)
{
    // Each row's value fits; their total does not.
    books->AccDB().exec(QStringLiteral("UPDATE MItems SET Cost = 999999999999"));
    // With every OnHand at 1, the three Parts rows are each worth 999999999999 and together
    // 2999999999997.
    books->AccDB().exec(QStringLiteral("UPDATE Parts SET OnHand = 1"));
    // Covers both languages and both actions. The notifier is cleared before each run, and `shown`
    // must remain empty through all four runs.
    for (auto lang : {i18n::Language::English, i18n::Language::Arabic})
        for (auto action : {ReportAction::View, ReportAction::Print}) {
            notifier.clear();
            ui::switchProgramLanguage(lang);
            run(QStringLiteral("Ending Stock"), {}, action);
            ui::switchProgramLanguage(i18n::Language::English);
            EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Amount out of range")});   // the message box translates it
            EXPECT_TRUE(shown.empty());
        }
}

// A printer that cannot be used is said in one line; the window stays.
TEST_F(ListReportWindowsTest, APrinterThatFailsIsSaidInOneLine)
{
    // The print callback throws ReportError. The runner must turn it into exactly that one
    // notifier line instead of letting it escape.
    output->print = [](report::Document, QString const&) { throw report::ReportError(QStringLiteral("The printer cannot be used")); };
    run(QStringLiteral("Ending Stock"), {}, ReportAction::Print);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("The printer cannot be used")});
}

TEST_F(ListReportWindowsTest, RangeDialogsSpeakArabicRightToLeft)
{
    // Arabic is active before the runner opens its dialog, so the dialog's title and direction
    // follow it.
    ui::switchProgramLanguage(i18n::Language::Arabic);
    QString title;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    run(QStringLiteral("Stores Stock"), [&](TListRangeDlg& d) {
        title = d.windowTitle();
        direction = d.layoutDirection();
        // Rejecting the range dialog produces no output.
        d.reject();
    });
    EXPECT_EQ(title, QString::fromUtf8("مدى المخازن"));
    EXPECT_EQ(direction, Qt::RightToLeft);
    EXPECT_TRUE(shown.empty());
}
