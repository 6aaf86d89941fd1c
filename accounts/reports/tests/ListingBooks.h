#pragma once
// The small books with what the listings need besides: cost centres, voucher cost centres,
// journal lines whose account is missing from the chart, a voucher of two kinds, and receipts
// and payments written directly into RecData and RecTrData.

#include "Books.h"

namespace orbalt::test {

struct ReceiptSpec {
    int no;
    bool receipt;
    QDate date;
    QVariant method;                        // Rec_Kind; null: blank
    QString acc;                            // Rec_AccN
    int cost = 1;
    bool posted = false;
    QString name = QStringLiteral("Voucher");
    QString remarks;
};

struct ReceiptLineSpec {
    int no;
    bool receipt;
    QString acc;
    double amount;
    QVariant checkNo = {};
    QString bank = {};
    QDate checkDate = {};
    QString description = {};
};

class ListingBooksTest : public BooksTest {
protected:
    void costCentre(int no, QString const& name, QString const& remarks = {});
    void receipt(ReceiptSpec const& r);
    void receiptLine(ReceiptLineSpec const& l);
    void setVoucherCost(int glNo, int cost);

    // smallBooks, then: cost centres 1 "Head Office" and 2 "Branch Office"; voucher 2 and
    // voucher 10 on cost centre 2, the others on 1; voucher 9 with lines on a missing account
    // only; voucher 10 (20/03/2004) with a General line on 1101 (25), a CrInv line on 31 (25)
    // and a General line on the missing account 777 (5); account 1202 "Odd Branch" under 11;
    // receipts and payments:
    //   R1 Cash  1101 05/02 cost 1 posted: 31 300, 1201 200 (check 55, NBK, 10/02/2004)
    //   R2 Check 1102 20/02 cost 2:        31 150, 777 40 (missing account)
    //   P2 Cash  1101 01/03:               41 120, 4 10 (a Master account)
    //   P3 cash  1101 02/03:               42 60 (method in lower case)
    //   R4 blank 1101 05/03:               31 70
    //   R5 Cash  555 06/03 (missing account): 31 80
    //   R6 Cash  1101 07/03:               no lines
    void listingBooks();

private:
    qint64 m_recLines = 0;
};

} // namespace orbalt::test
