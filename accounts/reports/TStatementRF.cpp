/*
 * Builds the printed statement of account on top of LedgerReport, which supplies the per-account
 * header and footer bands and the ledger cursor. The constructor adds the company contact line, an
 * optional date range, the centred title and the signature lines. It also extends the account
 * header to print each account's address, phone and fax. Those come from m_addresses, which
 * beforeRender reloads for the query's account range before any band prints.
 */
#include "TStatementRF.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

namespace {

constexpr Caption Title{u"Statement of Account", u"كشف حساب"};
constexpr Caption CompanyPhone{u"Phone", u"هاتف"};
constexpr Caption CompanyFax{u"Fax", u"فاكس"};
constexpr Caption CompanyAddress{u"Address", u"عنوان"};
constexpr Caption FromDate{u"From Date :", u"من تاريخ:"};
constexpr Caption ToDate{u"To :", u"الى:"};
constexpr Caption Address{u"Address", u"العنوان"};
constexpr Caption Phone{u"Phone", u"الهاتف"};
constexpr Caption Fax{u"Fax", u"الفاكس"};
constexpr Caption VoucherNo{u"VNO", u"رقم السند"};
constexpr Caption ReceivedBy{u"Recieved By:-------------------------------------------------------------",
                             u"المستلم:-------------------------------------------------------------"};
constexpr Caption PreparedBy{u"Prepared By: --------------------------------------------------",
                             u"اعداد: --------------------------------------------------"};

} // namespace

TStatementRF::TStatementRF(db::Database& db, LedgerQuery query, LayoutOptions const& options, CompanyInfo const& company,
                           StatementVariant variant)
    : LedgerReport(db, query, options, report::Orientation::Landscape, Texts{VoucherNo}), m_db(db)
{
    Language lang = options.language;
    double w = bandWidth();

    // The second variant is 6 taller, to hold the date range row at y 13.
    pageHeader = Band(variant == StatementVariant::Second ? 19 : 13);
    addCompanyLine(pageHeader, w);
    double x = addCaptionValue(pageHeader, QStringLiteral("Comp_Phone1"), 0, 7, 18, 30, CompanyPhone(lang));
    x = addCaptionValue(pageHeader, QStringLiteral("Comp_Fax"), x + 4, 7, 14, 30, CompanyFax(lang));
    // The address value takes the rest of the row: it starts at x + 4 + 20, and its width of w - x
    // - 24 ends it exactly at w.
    addCaptionValue(pageHeader, QStringLiteral("Comp_Addr"), x + 4, 7, 20, w - x - 24, CompanyAddress(lang), false);
    pageHeader.setText(u"Comp_Phone1", numberText(company.phone));
    pageHeader.setText(u"Comp_Fax", numberText(company.fax));
    pageHeader.setText(u"Comp_Addr", company.address);
    if (variant == StatementVariant::Second) {
        x = addCaptionValue(pageHeader, QStringLiteral("AccSD"), 0, 13, 22, 22, FromDate(lang));
        addCaptionValue(pageHeader, QStringLiteral("AccED"), x + 4, 13, 10, 22, ToDate(lang));
        pageHeader.setText(u"AccSD", report::dateText(query.fromDate));
        pageHeader.setText(u"AccED", report::dateText(query.toDate));
    }

    columnHeader = Band(9);
    columnHeader.addText(QStringLiteral("Title"), QRectF(0, 1, w, 7), Title(lang), Qt::AlignHCenter).size(13).strong();

    Band& header = accountHeader();
    x = addCaptionValue(header, QStringLiteral("Desc"), 0, 12, 20, 130, Address(lang), false);
    x = addCaptionValue(header, QStringLiteral("Phone"), x + 4, 12, 16, 30, Phone(lang));
    addCaptionValue(header, QStringLiteral("Fax"), x + 4, 12, 14, 30, Fax(lang));
    // The base class's filler is kept and called first, so whatever it sets on the account header
    // still prints. Assigning the new lambda without calling it would drop those fields.
    auto fillAccount = header.beforePrint;
    header.beforePrint = [this, fillAccount](Band& b, report::PrintEvent& e) {
        fillAccount(b, e);
        // Addresses are looked up by account number in the map that beforeRender loads.
        AccountAddress a = m_addresses.value(ledger().account().accNo);
        b.setText(u"Desc", a.desc);
        b.setText(u"Phone", numberText(a.phone));
        b.setText(u"Fax", numberText(a.fax));
    };
    // The column titles start at y 18, under the address row at y 12.
    addColumnTitles(18);

    Band& footer = accountFooter();
    footer.addText(QStringLiteral("ReceivedBy"), QRectF(0, 16, w / 2, 5), ReceivedBy(lang));
    footer.addText(QStringLiteral("PreparedBy"), QRectF(w / 2 + 10, 16, w / 2 - 10, 5), PreparedBy(lang));
    // The height is set after the signature lines at y 16 and covers them.
    footer.height = 23;
}

void TStatementRF::beforeRender()
{
    LedgerReport::beforeRender();
    // The base runs first so the ledger and its query are in place. The addresses are then read
    // afresh on each render for the queried account range, before any account header needs them.
    m_addresses = readAccountAddresses(m_db, ledger().query().fromAcc, ledger().query().toAcc);
}

} // namespace orbalt::accounts::reports
