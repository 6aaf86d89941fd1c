#include "TrialBalanceExport.h"

#include "report/Formats.h"
#include "report/PdfOutput.h"   // ReportError
#include "report/Xlsx.h"

#include <QFileInfo>

namespace orbalt::accounts::reports {

using report::XlsxWriter;

namespace {

constexpr int HeaderRow = 1, TitleRow = 4, FirstDataRow = 7;   // rows 2, 5 and 8
constexpr int AmountColumns[] = {3, 4, 5, 6, 7, 8};

QString const Titles[] = {
    QStringLiteral("* acc_No *"),       QStringLiteral("* Acc_Aname *"),    QStringLiteral("* Acc_Kind *"),
    QStringLiteral("Opening Bal(D)"),   QStringLiteral("Opening Bal(C)"),   QStringLiteral("* sd *"),
    QStringLiteral("* sc *"),           QStringLiteral("Ending Balance(D)"), QStringLiteral("Ending Balance(C)"),
    QStringLiteral("* Mgd *"),
};

// The exported values of one row: blank where the query's field would be empty.
struct ExportRow {
    std::optional<Money> openD, openC, sd, sc, endD, endC;
};

ExportRow exportRow(TrialBalanceRow const& r)
{
    ExportRow e;
    (r.isCredit() ? e.openC : e.openD) = r.opening;
    if (r.period.hasDebit)
        e.sd = r.period.debit;
    if (r.period.hasCredit)
        e.sc = r.period.credit;
    Money debitSide = r.period.debit + r.openDebit, creditSide = r.period.credit + r.openCredit;
    if (debitSide > creditSide)
        e.endD = debitSide - creditSide;
    else
        e.endC = creditSide - debitSide;
    return e;
}

double excelDate(QDate d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

} // namespace

QString workbookPath(QString const& fileName)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".xlsx") : fileName;
}

void exportTrialBalance(TrialBalance const& tb, SpreadsheetTarget const& target)
{
    QString path = workbookPath(target.fileName);
    if (target.addToExisting && target.rowNo < 1)
        throw report::ReportError(QStringLiteral("Row No must be 1 or more"));
    QString sheetName = report::validSheetName(target.addToExisting && !target.sheetName.trimmed().isEmpty()
                                                   ? target.sheetName
                                                   : QFileInfo(path).completeBaseName());
    std::vector<report::XlsxSheet> existing;
    if (target.addToExisting && QFileInfo::exists(path))
        existing = report::readXlsx(path);

    XlsxWriter w(path);
    int sheet = -1;
    for (auto const& s : existing) {
        int index = w.addSheet(s);
        if (s.name.compare(sheetName, Qt::CaseInsensitive) == 0)
            sheet = index;
    }
    bool newSheet = sheet < 0;
    if (newSheet)
        sheet = w.addSheet(sheetName);
    int firstRow = target.addToExisting ? target.rowNo - 1 : FirstDataRow;

    int header = w.style({.background = qRgb(0, 128, 0), .fontColor = qRgb(255, 255, 255), .bold = true});
    int title = w.style({.background = qRgb(255, 255, 0), .bold = true, .rotation = 45, .border = report::Border::Double,
                         .borderColor = qRgb(255, 0, 0)});
    int text = w.style({.border = report::Border::Double});
    int amount = w.style({.border = report::Border::Double, .numberFormat = QStringLiteral("#,##0.000")});
    int date = w.style({.border = report::Border::Double, .numberFormat = QStringLiteral("dd/mm/yyyy")});
    int summary = w.style({.background = qRgb(255, 255, 0), .bold = true, .border = report::Border::Thin,
                           .borderColor = qRgb(255, 0, 0), .numberFormat = QStringLiteral("#,##0.000")});

    if (newSheet) {
        w.setColumnWidth(sheet, 0, int(std::size(Titles)) - 1, 20);
        w.writeText(sheet, HeaderRow, 0, QStringLiteral("Trial Balance"), header);
        w.writeText(sheet, HeaderRow + 1, 0, QStringLiteral("From Date ") + report::dateText(tb.query.fromDate), header);
        w.writeText(sheet, HeaderRow + 2, 0, QStringLiteral("To Date ") + report::dateText(tb.query.toDate), header);
        for (int c = 0; c < int(std::size(Titles)); ++c)
            w.writeText(sheet, TitleRow, c, Titles[c], title);
    }

    std::optional<Money> maxima[std::size(AmountColumns)];
    int row = firstRow;
    for (auto const& r : tb.rows) {
        ExportRow e = exportRow(r);
        w.writeText(sheet, row, 0, r.accNo, text);
        w.writeText(sheet, row, 1, r.name, text);
        w.writeText(sheet, row, 2, r.kind, text);
        std::optional<Money> const values[] = {e.openD, e.openC, e.sd, e.sc, e.endD, e.endC};
        for (int i = 0; i < int(std::size(AmountColumns)); ++i) {
            if (values[i]) {
                w.writeNumber(sheet, row, AmountColumns[i], values[i]->toDouble(), amount);
                if (!maxima[i] || *values[i] > *maxima[i])
                    maxima[i] = values[i];
            } else {
                w.writeBlank(sheet, row, AmountColumns[i], text);
            }
        }
        if (r.period.first.isValid())
            w.writeNumber(sheet, row, 9, excelDate(r.period.first), date);
        else
            w.writeBlank(sheet, row, 9, text);
        ++row;
    }
    for (int i = 0; i < int(std::size(AmountColumns)); ++i) {
        int c = AmountColumns[i];
        QString range = report::cellName(firstRow, c) + u':' + report::cellName(qMax(firstRow, row - 1), c);
        w.writeFormula(sheet, row, c, QStringLiteral("MAX(%1)").arg(range), maxima[i] ? maxima[i]->toDouble() : 0.0, summary);
    }
    w.close();
}

} // namespace orbalt::accounts::reports
