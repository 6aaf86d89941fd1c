#include "JournalTransfer.h"

#include "AccDM.h"
#include "import/Csv.h"

#include "db/Dataset.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace orbalt::accounts {

using namespace import;

using db::Dataset;
using db::Money;
using db::TableDef;

namespace {

QString tr(char const* text)
{
    return QCoreApplication::translate("JournalTransfer", text);
}

using schema::table;

// Header fields that every row of a voucher repeats, and the line fields a row carries.
QStringList const& headerFields()
{
    static const QStringList list{QStringLiteral("Gl_Date"), QStringLiteral("Gl_CostNo"), QStringLiteral("Gl_Rem"), QStringLiteral("Gl_Post")};
    return list;
}

enum HeaderField { HeaderDate, HeaderCostNo, HeaderRem, HeaderPost };

QStringList const& lineFields()
{
    static const QStringList list{QStringLiteral("GlTr_AccNo"), QStringLiteral("GlTr_D"), QStringLiteral("GlTr_C"),
                                  QStringLiteral("GlTr_Rem"), QStringLiteral("CostNo"), QStringLiteral("Gltr_AccName")};
    return list;
}

enum LineField { LineAccNo, LineDebit, LineCredit, LineRem, LineCostNo };

// Values by position in lineFields() and headerFields(): a file's lines are all held until
// written, so each costs a few hundred bytes rather than a hash table of its own.
struct Line {
    int line = 0;
    QVariantList values;
};

struct Voucher {
    qint64 no = 0;
    int firstLine = 0, lastLine = 0;
    QVariantList header;
    QList<Line> lines;
    Money debit, credit;
};

QString amountsRefusal(QVariant const& debit, QVariant const& credit)
{
    if (debit.value<Money>() < Money())
        return tr("GlTr_D is negative");
    if (credit.value<Money>() < Money())
        return tr("GlTr_C is negative");
    if (journalLineAmountsAccepted(debit, credit))
        return {};
    return debit.value<Money>().isZero() && credit.value<Money>().isZero() ? tr("the line has neither a debit nor a credit")
                                                                           : tr("the line has both a debit and a credit");
}

QHash<QString, QString> accountKinds(db::Database& db)
{
    QHash<QString, QString> kinds;
    auto q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(db.quote(u"Acc_No"), db.quote(u"Acc_Kind"), db.quote(u"AccData")));
    while (db::nextRow(q))
        kinds.insert(q.value(0).toString(), q.value(1).toString());
    return kinds;
}

// The numbers of a table's column, read once rather than looked up per row.
QSet<qint64> numbersOf(db::Database& db, QStringView table, QStringView field)
{
    QSet<qint64> numbers;
    auto q = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(db.quote(field), db.quote(table)));
    while (db::nextRow(q))
        numbers.insert(q.value(0).toLongLong());
    return numbers;
}

// The vouchers of a file in the order they first appear, each row checked as the voucher
// window and the data module check it as soon as it is read. Throws the first bad row; when
// every row is good, the first voucher that does not balance, at its last row.
QList<Voucher> readVouchers(db::Database& db, RowSource& source, QString const& year, VoucherImportOptions const& options)
{
    CsvRows rows(
        source, journalColumns(),
        {QStringLiteral("Gl_No"), QStringLiteral("Gl_Date"), QStringLiteral("GlTr_AccNo"), QStringLiteral("GlTr_D"), QStringLiteral("GlTr_C")});
    TableDef const& gl = table(u"GlData");
    TableDef const& lines = table(u"GlTrData");
    QHash<QString, QString> const kinds = accountKinds(db);
    QSet<qint64> const costs = numbersOf(db, u"CostData", u"Cost_No");
    QSet<qint64> const taken = numbersOf(db, u"GlData", u"Gl_No");
    auto requireCostCentre = [&](CsvRow const& row, QVariant const& no) {
        if (!no.isNull() && no.toLongLong() != 0 && !costs.contains(no.toLongLong()))
            throw TransferError(row.line, tr("cost centre %1 does not exist").arg(no.toLongLong()));
    };

    QList<Voucher> vouchers;
    QHash<qint64, qsizetype> byNo;
    for (CsvRow row; rows.next(row);) {
        QVariant const no = csvFieldValue(row, *gl.field(u"Gl_No"));
        if (no.isNull())
            throw TransferError(row.line, tr("Gl_No is empty"));
        if (no.toLongLong() < 1)
            throw TransferError(row.line, tr("Gl_No must be a whole number from 1"));
        // A voucher's balance is judged at its last row, good or bad.
        auto at = byNo.constFind(no.toLongLong());
        if (at != byNo.cend())
            vouchers[*at].lastLine = row.line;
        QVariantList header;
        header.reserve(headerFields().size());
        for (auto const& f : headerFields())
            header << csvFieldValue(row, *gl.field(f));
        header[HeaderPost] = options.post || header[HeaderPost].toBool();
        QDate const date = header[HeaderDate].toDate();
        if (!date.isValid())
            throw TransferError(row.line, tr("Gl_Date is empty"));
        if (options.checkYear && !inActiveYear(date, year))
            throw TransferError(row.line, tr("Gl_Date %1 is not in the year %2").arg(date.toString(Qt::ISODate), year));

        if (at == byNo.cend()) {
            if (taken.contains(no.toLongLong()))
                throw TransferError(row.line, tr("voucher %1 already exists").arg(no.toLongLong()));
            requireCostCentre(row, header[HeaderCostNo]);
            at = byNo.insert(no.toLongLong(), vouchers.size());
            vouchers.append(Voucher{no.toLongLong(), row.line, row.line, header, {}, {}, {}});
        }
        Voucher& v = vouchers[*at];
        for (qsizetype i = 0; i < header.size(); ++i)
            if (header[i] != v.header[i])
                throw TransferError(row.line,
                                    tr("%1 differs from line %2, where voucher %3 begins").arg(headerFields()[i]).arg(v.firstLine).arg(v.no));

        Line line{row.line, {}};
        line.values.reserve(lineFields().size());
        for (auto const& f : lineFields())
            line.values << csvFieldValue(row, *lines.field(f));
        QString const accNo = line.values[LineAccNo].toString();
        if (accNo.isEmpty())
            throw TransferError(row.line, tr("GlTr_AccNo is empty"));
        auto kind = kinds.constFind(accNo);
        if (kind == kinds.cend())
            throw TransferError(row.line, tr("account %1 is not in the chart").arg(accNo));
        if (*kind != KindBranch)
            throw TransferError(row.line, tr("account %1 is not a Branch account").arg(accNo));
        QVariant const debit = line.values[LineDebit], credit = line.values[LineCredit];
        if (QString why = amountsRefusal(debit, credit); !why.isEmpty())
            throw TransferError(row.line, why);
        requireCostCentre(row, line.values[LineCostNo]);

        try {
            v.debit += debit.value<Money>();
            v.credit += credit.value<Money>();
        } catch (db::EngineError const&) {
            throw TransferError(row.line, tr("the totals of voucher %1 are beyond the range of amounts").arg(v.no));
        }
        v.lines << line;
    }
    // A voucher is balanced once its last row is read.
    Voucher const* unbalanced = nullptr;
    for (auto const& v : vouchers)
        if (v.debit != v.credit && (!unbalanced || v.lastLine < unbalanced->lastLine))
            unbalanced = &v;
    if (unbalanced)
        throw TransferError(unbalanced->lastLine, tr("voucher %1 is not balanced: debit %2, credit %3")
                                                      .arg(unbalanced->no)
                                                      .arg(unbalanced->debit.toString(), unbalanced->credit.toString()));
    return vouchers;
}

// A row's header values, keyed by Gl_No.
// Text on one line: control characters and line breaks become single spaces.
QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text.simplified();
}

// Two spaces end an account name, ':' nests it, brackets make a virtual posting, ';' starts a
// comment and a leading '*' or '!' is read as a status.
QString ledgerAccount(QString const& accNo)
{
    QString name = oneLine(accNo);
    for (QChar& c : name)
        if (QStringView(u":;()[]").contains(c))
            c = u'_';
    if (name.startsWith(u'*') || name.startsWith(u'!'))
        name[0] = u'_';
    return name;
}

} // namespace

QStringList const& voucherColumns()
{
    static const QStringList list{QStringLiteral("Gl_No"),      QStringLiteral("Gl_Date"), QStringLiteral("Gl_CostNo"),
                                  QStringLiteral("Gl_Rem"),     QStringLiteral("GlTr_AccNo"), QStringLiteral("GlTr_D"),
                                  QStringLiteral("GlTr_C"),     QStringLiteral("GlTr_Rem")};
    return list;
}

QStringList const& journalColumns()
{
    static const QStringList list = [] {
        QStringList l;
        for (auto const& f : table(u"GlTrData").fields)
            l << f.name;
        return l + QStringList{QStringLiteral("Gl_Date"), QStringLiteral("Gl_CostNo"), QStringLiteral("Gl_Rem"), QStringLiteral("Gl_Post")};
    }();
    return list;
}

VoucherImportResult importVouchers(store::ActiveBooks& books, QString const& csvText, VoucherImportOptions const& options,
                                   db::Progress& progress)
{
    return importVouchers(books, *csvSource(csvText), options, progress);
}

VoucherImportResult importVouchers(store::ActiveBooks& books, RowSource& source, VoucherImportOptions const& options,
                                   db::Progress& progress)
{
    db::Database& db = books.AccDB();
    refuseReadOnly(db);
    QList<Voucher> const vouchers = readVouchers(db, source, books.context().ActiveYear, options);

    // Written as the voucher window writes: header, lines, then "Close Current Voucher".
    LastMessage said;
    TAccDM dm(books, said);
    dm.GlWindow.checkYear = options.checkYear;
    auto step = [&](int line, auto&& action) {
        try {
            action();
        } catch (db::Abort const&) {
            throw TransferError(line, said.text.isEmpty() ? tr("the data module refused the row") : said.text);
        } catch (db::EngineError const& e) {
            if (e.code() == db::ErrorCode::ReadOnly)
                throw;
            throw TransferError(line, e.message());
        }
    };
    VoucherImportResult result;
    db::Transaction tx(db);
    // Rows leave in batches once the rules have passed them. The header dataset holds only the
    // voucher being written and the lines dataset only its last line: neither reads back what
    // it wrote, so the rows cost the server a round trip per batch rather than several each.
    dm.GlT.setFilter(QStringLiteral("1 = 0"));
    dm.GlT.open();
    dm.GlTrT.setFilter(QStringLiteral("1 = 0"));
    dm.GlTrT.open();
    dm.GlT.disableControls();
    dm.GlT.setBatchedInserts(true);
    dm.GlTrT.setBatchedInserts(true);
    // Written at line boundaries, so that a batch the engine refuses is told by its lines.
    int firstHeld = 0, held = 0, lastHeld = 0;
    auto send = [&] {
        if (held == 0)
            return;
        try {
            db.flushInserts();
        } catch (db::EngineError const& e) {
            if (e.code() == db::ErrorCode::ReadOnly)
                throw;
            throw TransferError(firstHeld, tr("%1 (lines %2 to %3, written together)").arg(e.message()).arg(firstHeld).arg(lastHeld));
        }
        held = 0;
    };
    auto hold = [&](int line) {
        if (held++ == 0)
            firstHeld = line;
        lastHeld = line;
    };
    progress.begin(tr("Importing vouchers"), qint64(vouchers.size()));
    for (auto const& v : vouchers) {
        step(v.firstLine, [&] {
            dm.GlT.insert();
            dm.GlT.setValue(u"Gl_No", v.no);
            for (qsizetype i = 0; i < v.header.size(); ++i)
                dm.GlT.setValue(headerFields()[i], v.header[i]);
            // The number is new to the journal (readVouchers checked it), so it has no lines
            // for the header's rule to ask the server about; a posted voucher is written so.
            dm.GlWindow.postingFlag = true;
            dm.GlT.post();
        });
        hold(v.firstLine);
        for (auto const& line : v.lines) {
            step(line.line, [&] {
                dm.GlTrT.insert();
                for (qsizetype i = 0; i < line.values.size(); ++i)
                    dm.GlTrT.setValue(lineFields()[i], line.values[i]);
                dm.GlTrT.post();
            });
            hold(line.line);
            if (held >= 2000)
                send();
        }
        if (v.header[HeaderPost].toBool())
            ++result.posted;
        ++result.vouchers;
        result.lines += int(v.lines.size());
        progress.step(result.vouchers);   // a stop rolls the transaction back
    }
    send();
    tx.commit();
    progress.end();
    return result;
}

namespace {

// Every journal line in voucher and line order with its voucher's header fields, read a page at
// a time. A line whose header is missing reads null header fields.
class JournalRows {
public:
    explicit JournalRows(db::Database& db) : m_db(db)
    {
        QStringList cols;
        for (auto const& f : table(u"GlTrData").fields)
            cols << QStringLiteral("l.") + db.quote(f.name);
        for (auto const& f : headerFields())
            cols << QStringLiteral("h.") + db.quote(f);
        m_rows = db.stream(QStringLiteral("SELECT %1 FROM %2 l LEFT JOIN %3 h ON h.%4 = l.%4 ORDER BY l.%4, l.%5, l.%6")
                               .arg(cols.join(QStringLiteral(", ")), db.quote(u"GlTrData"), db.quote(u"GlData"), db.quote(u"Gl_No"),
                                    db.quote(u"GL_Count"), db.quote(u"GlTr_AccNo")));
        for (auto const& f : table(u"GlTrData").fields)
            m_types << f.type;
        for (auto const& f : headerFields())
            m_types << table(u"GlData").field(f)->type;
    }
    bool next() { return m_rows.next(); }
    int lineFields() const { return int(table(u"GlTrData").fields.size()); }
    // Column i as the datasets read it: amounts as Money, dates as QDate, logicals as bool.
    QVariant value(int i) const { return m_db.dialect().fromDb(m_types[i], m_rows.value(i)); }
    QVariant line(QStringView field) const { return value(table(u"GlTrData").fieldIndex(field)); }
    QVariant header(QStringView field) const { return value(lineFields() + int(headerFields().indexOf(field))); }

private:
    db::Database& m_db;
    db::RowStream m_rows;
    QList<db::FieldType> m_types;
};

} // namespace

void writeJournalCsv(db::Database& db, QTextStream& out)
{
    JournalRows rows(db);
    out << csvLine(journalColumns()) << u'\n';
    int const width = int(journalColumns().size());
    while (rows.next()) {
        QStringList cells;
        for (int i = 0; i < width; ++i) {
            QVariant const v = rows.value(i);
            // A line without its voucher reads as not posted.
            cells << csvText(i == width - 1 ? QVariant(v.toBool()) : v);
        }
        out << csvLine(cells) << u'\n';
    }
}

QString exportJournalCsv(db::Database& db)
{
    QString text;
    QTextStream out(&text);
    writeJournalCsv(db, out);
    out.flush();
    return text;
}

void writeJournalLedger(db::Database& db, QTextStream& out)
{
    JournalRows rows(db);
    out << QStringLiteral("; General journal: account names are account numbers, debits positive, credits negative\n"
                          "decimal-mark .\n");
    std::optional<qint64> voucher;
    while (rows.next()) {
        qint64 const no = rows.line(u"Gl_No").toLongLong();
        if (no != voucher) {
            voucher = no;
            QVariant const headerDate = rows.header(u"Gl_Date");
            QDate const date = headerDate.isNull() ? rows.line(u"Gltr_Date").toDate() : headerDate.toDate();
            // A description ends at ';', where a comment begins.
            QString const text = oneLine(rows.header(u"Gl_Rem").toString()).replace(u';', u',');
            out << u'\n' << date.toString(Qt::ISODate) << (rows.header(u"Gl_Post").toBool() ? QStringLiteral(" *") : QString())
                << QStringLiteral(" (%1)").arg(no) << (text.isEmpty() ? QString() : u' ' + text) << u'\n';
        }
        QString const rem = oneLine(rows.line(u"GlTr_Rem").toString());
        db::Money const amount = rows.line(u"GlTr_D").value<db::Money>() - rows.line(u"GlTr_C").value<db::Money>();
        out << QStringLiteral("    ") << ledgerAccount(rows.line(u"GlTr_AccNo").toString()) << QStringLiteral("  ")
            << csvText(QVariant::fromValue(amount)) << (rem.isEmpty() ? QString() : QStringLiteral("  ; ") + rem) << u'\n';
    }
}

} // namespace orbalt::accounts
