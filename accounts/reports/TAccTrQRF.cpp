/*
 * Lays out the printed general ledger on a portrait page on top of LedgerReport. The page header
 * holds the company line and the query's account and date range, and the column header holds the
 * centred title. The base's column titles follow.
 */
#include "TAccTrQRF.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

namespace {

constexpr Caption Title{u"General Ledger", u"حساب الاستاذ"};
constexpr Caption FromAccount{u"From Account No :", u"من حساب:"};
constexpr Caption ToAccount{u"To :", u"الى حساب:"};
constexpr Caption FromDate{u"From Date :", u"من تاريخ:"};
constexpr Caption ToDate{u"To :", u"الى:"};
constexpr Caption VoucherNo{u"VNO", u"سند"};

} // namespace

TAccTrQRF::TAccTrQRF(db::Database& db, LedgerQuery query, LayoutOptions const& options)
    : LedgerReport(db, query, options, report::Orientation::Portrait, Texts{VoucherNo})
{
    Language lang = options.language;
    double w = bandWidth();

    // The header holds the company line and, from 7 mm down, one row of range captions.
    pageHeader = Band(13);
    addCompanyLine(pageHeader, w);
    // addCaptionValue returns the x just after the value it placed, so each caption follows the
    // previous one with the gap added here.
    double x = addCaptionValue(pageHeader, QStringLiteral("AccNS"), 0, 7, 30, 20, FromAccount(lang));
    x = addCaptionValue(pageHeader, QStringLiteral("AccNE"), x + 2, 7, 17, 20, ToAccount(lang));
    x = addCaptionValue(pageHeader, QStringLiteral("AccSD"), x + 6, 7, 22, 20, FromDate(lang));
    addCaptionValue(pageHeader, QStringLiteral("AccED"), x + 2, 7, 10, 20, ToDate(lang));
    // The values are the query's bounds as given, with dates formatted by dateText.
    pageHeader.setText(u"AccNS", query.fromAcc);
    pageHeader.setText(u"AccNE", query.toAcc);
    pageHeader.setText(u"AccSD", report::dateText(query.fromDate));
    pageHeader.setText(u"AccED", report::dateText(query.toDate));

    columnHeader = Band(9);
    columnHeader.addText(QStringLiteral("Title"), QRectF(0, 1, w, 7), Title(lang), Qt::AlignHCenter).size(13).strong();

    addColumnTitles(12);
}

} // namespace orbalt::accounts::reports
