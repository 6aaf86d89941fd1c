/*
 * Turns the current general voucher, receipt or payment, or credit invoice into rows of GlData and
 * GlTrData. The refusal checks count stored lines by the dataset's old key values, so a header
 * still being inserted always counts as having no lines. postReceipt and postCreditInvoice read
 * the source's lines first, then pass a write lambda to transact. transact runs that lambda in one
 * AccDB transaction and, on Abort or EngineError, restores the source dataset; after a commit it
 * refreshes Glt2 and GlTrT2. closeCurrentVoucher instead posts Gl_Post through GlT itself, raising
 * GlWindow.postingFlag first and lowering it again if that post fails.
 */
#include "Posting.h"

#include "schema/Schema.h"
#include "store/Journal.h"

namespace orbalt::accounts {

using db::Abort;
using db::Dataset;
using db::DsState;
using db::EngineError;

namespace {

const QString NoDetails = QStringLiteral("CanNot Open New Record");
const QString NoDetailsCaption = QStringLiteral("Warning! No Details");
const QString JournalDateFormat = QStringLiteral("dd/MM/yyyy");

// True while the dataset holds unsaved changes; posting code uses it so that edit() is not called
// on a row the window is already changing.
bool editing(Dataset const& ds)
{
    return ds.state() == DsState::Edit || ds.state() == DsState::Insert;
}

// A null or invalid value becomes zero Money instead of going through the dialect's conversion;
// anything else is converted from the database's stored form.
Money moneyOf(db::Database& db, QVariant const& v)
{
    return v.isNull() || !v.isValid() ? Money() : db.dialect().fromDb(db::FieldType::Money, v).value<Money>();
}

using Appender = store::TableAppender;

QVariant money(Money m)
{
    return QVariant::fromValue(m);
}

// The rows of a table matching a condition, in the given order.
std::unique_ptr<Dataset> rowsOf(db::Database& db, QStringView table, QString const& condition, QVariantMap const& params,
                                QStringList const& order = {})
{
    // The filter takes named parameters such as :no; without an order the dataset keeps its
    // default order. The dataset is opened here, so callers can read recordCount and valueAtRow
    // straight away.
    auto ds = std::make_unique<Dataset>(db, schema::table(table));
    ds->setFilter(condition, params);
    if (!order.isEmpty())
        ds->setIndexFields(order);
    ds->open();
    return ds;
}

// A posting that did not go through: the engine's word reaches the user, the source shows
// what is stored again.
void abandon(TAccDM& dm, Dataset& source, EngineError const* error)
{
    // A null error means the write was refused by an Abort, so no message is shown here.
    if (error) {
        if (error->code() == db::ErrorCode::KeyViolation)
            dm.notifier().warn(QStringLiteral("Duplicate Data"));
        else if (error->code() == db::ErrorCode::RecordLocked)
            dm.notifier().recordLocked();
        else
            dm.notifier().error(error->message());
    }
    // Runs inside attempt so that a failure while restoring does not escape. The source drops its
    // pending edit and rereads what is stored, which is still unposted after the rollback.
    dm.attempt([&] {
        source.cancel();
        source.refresh();
    });
}

// Runs a posting inside one transaction; on a refusal or an engine error nothing stays written.
template <typename Write>
std::optional<qint64> transact(TAccDM& dm, Dataset& source, Write write)
{
    qint64 n = 0;
    try {
        // Every write of the lambda, including the source's own post(), runs under this
        // transaction. commit() is reached only when write returns normally.
        db::Transaction tx(dm.AccDB());
        n = write();
        tx.commit();
    } catch (Abort const&) {
        abandon(dm, source, nullptr);
        return std::nullopt;
    } catch (EngineError const& e) {
        abandon(dm, source, &e);
        return std::nullopt;
    }
    // Written for good: the journal's views show the new voucher.
    dm.attempt([&] {
        // Only active views that are browsing are refreshed, so a view in the middle of an edit
        // keeps its unsaved changes.
        for (auto* ds : {&dm.Glt2, &dm.GlTrT2})
            if (ds->isActive() && ds->state() == DsState::Browse)
                ds->refresh();
    });
    return n;
}

} // namespace

VoucherTotals voucherTotals(db::Database& db, QVariant const& glNo)
{
    auto const& dl = db.dialect();
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*), %1, %2 FROM %3 WHERE %4 = ?")
                              .arg(dl.moneySum(db.quote(u"GlTr_D")), dl.moneySum(db.quote(u"GlTr_C")), db.quote(u"GlTrData"), db.quote(u"Gl_No")),
                          {glNo}, db::Op::Read);
    VoucherTotals t;
    if (db::nextRow(q)) {
        t.lines = q.value(0).toInt();
        t.debit = moneyOf(db, q.value(1));
        t.credit = moneyOf(db, q.value(2));
    }
    return t;
}

std::optional<Refusal> glVoucherRefusal(TAccDM& dm)
{
    Dataset& gl = dm.GlT;
    // Nothing to refuse when GlT is closed, or when it is empty and not inserting a new header.
    if (!gl.isActive() || (gl.isEmpty() && gl.state() != DsState::Insert))
        return std::nullopt;
    // A header not saved yet has no lines, whatever number it shows.
    VoucherTotals t;
    if (gl.state() != DsState::Insert)
        t = voucherTotals(dm.AccDB(), gl.oldValue(u"Gl_No"));
    // Checked before the balance because an empty voucher has debit 0 equal to credit 0 and would
    // otherwise pass.
    if (t.lines == 0)
        return Refusal{NoDetails, NoDetailsCaption};
    if (!t.balanced())
        return Refusal{QStringLiteral("Total Not Equals"), QStringLiteral("Warning!")};
    return std::nullopt;
}

std::optional<Refusal> recVoucherRefusal(TAccDM& dm)
{
    Dataset& rec = dm.RecT4;
    if (!rec.isActive() || (rec.isEmpty() && rec.state() != DsState::Insert))
        return std::nullopt;
    db::Database& db = dm.AccDB();
    // A row being inserted counts as having no lines. Otherwise the lines are counted by the
    // stored Rec_No and IsRec, because receipts and payments share the number range of Rec_No.
    bool hasLines = rec.state() != DsState::Insert
                    && db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                                     .arg(db.quote(u"RecTrData"), db.quote(u"Rec_No"), db.quote(u"IsRec")),
                                 {rec.oldValue(u"Rec_No"), rec.oldValue(u"IsRec")})
                               .toInt() > 0;
    if (!hasLines)
        return Refusal{NoDetails, NoDetailsCaption};
    return std::nullopt;
}

// Numbers are kept per kind. If receipts reach 41, the next receipt gets 42, whatever the payments
// have reached. For a kind with no rows, MAX gives null, toLongLong gives 0, and the result is 1.
qint64 nextRecNo(db::Database& db, QString const& isRec)
{
    return db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?").arg(db.quote(u"Rec_No"), db.quote(u"RecData"), db.quote(u"IsRec")),
                     {isRec})
               .toLongLong()
           + 1;
}

// Name of a Branch account; empty for a Master or an unknown number.
static QString branchAccountName(db::Database& db, QString const& accNo)
{
    // Only Branch accounts match; a Master account or an unknown number returns no row, which
    // turns into an empty string.
    return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                         .arg(db.quote(u"Acc_AName"), db.quote(u"AccData"), db.quote(u"Acc_Kind"), db.quote(u"Acc_No")),
                     {KindBranch, accNo})
        .toString();
}

std::optional<QString> findBranchAccount(db::Database& db, QString const& typed)
{
    // The typed text is trimmed and compared case-insensitively, and the number comes back as the
    // chart stores it; for example " ab12 " finds "AB12".
    QVariant found = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND UPPER(%1) = UPPER(?)")
                                   .arg(db.quote(u"Acc_No"), db.quote(u"AccData"), db.quote(u"Acc_Kind")),
                               {KindBranch, typed.trimmed()});
    if (found.isNull() || !found.isValid())
        return std::nullopt;
    return found.toString();
}

bool closeCurrentVoucher(TAccDM& dm)
{
    // A refused voucher is reported and left unchanged.
    if (auto r = glVoucherRefusal(dm)) {
        dm.notifier().warn(r->text, r->caption);
        return false;
    }
    Dataset& gl = dm.GlT;
    // glVoucherRefusal lets a closed or empty GlT through, so that case is caught here and returns
    // false without a message.
    if (!gl.isActive() || gl.isEmpty())
        return false;
    // attempt returns whether the lambda ran to the end.
    bool const posted = dm.attempt([&] {
        dm.GlWindow.postingFlag = true;   // the header has lines: let this one save through
        gl.edit();
        gl.setValue(u"Gl_Post", true);
        gl.post();
    });
    // The flag is cleared so that later saves are checked again, and the half-made edit is dropped
    // so GlT shows the stored, unposted voucher.
    if (!posted) {
        dm.GlWindow.postingFlag = false;
        dm.attempt([&] {
            gl.cancel();
            gl.refresh();
        });
    }
    return posted;
}

std::optional<qint64> postReceipt(TAccDM& dm)
{
    Dataset& rec = dm.RecT4;
    // Nothing happens for a closed dataset or an empty one that is only browsing.
    if (!rec.isActive() || (rec.isEmpty() && rec.state() == DsState::Browse))
        return std::nullopt;
    if (auto r = recVoucherRefusal(dm)) {
        dm.notifier().warn(r->text, r->caption);
        return std::nullopt;
    }
    db::Database& db = dm.AccDB();
    // Stored key values are used, because the lines are filed under them.
    QVariant const recNo = rec.oldValue(u"Rec_No");
    QString const isRec = rec.oldValue(u"IsRec").toString();
    // Only the text "True" in IsRec marks a receipt; any other value is treated as a payment.
    bool const receipt = isRec == u"True";
    // The lines are read before the transaction starts; their amounts are read twice inside it,
    // once for the total and once for the journal lines.
    auto lines = rowsOf(db, u"RecTrData", QStringLiteral("Rec_No = :no AND IsRec = :kind"),
                        {{QStringLiteral("no"), recNo}, {QStringLiteral("kind"), isRec}});

    return transact(dm, rec, [&]() -> qint64 {
        if (!editing(rec))
            rec.edit();   // a voucher another workstation is editing stays as it is
        Money total;
        // The total comes from the stored lines only. Lines of 30 and 70 give 100, which is
        // written as both Gl_TD and Gl_TC.
        for (int r = 0; r < lines->recordCount(); ++r)
            total += lines->valueAtRow(r, u"RecTr_Amount").value<Money>();
        // The journal number is taken inside the transaction, so it is used together with the rows
        // written under it.
        qint64 const n = nextGlNo(db);
        QDate const date = rec.asDate(u"Rec_Date");
        // A blank cost centre is written as 0.
        QVariant const cost = rec.isNull(u"Rec_CostNo") ? QVariant(0) : rec.value(u"Rec_CostNo");
        QString const kind = receipt ? QStringLiteral("Reciept") : QStringLiteral("Payment");
        QString const accN = rec.asString(u"Rec_AccN");
        QString const accName = branchAccountName(db, accN);
        // The remark is the voucher title with Rec_No attached directly after it, then "/", the
        // Branch account's name, "/" and Rec_Name. A cash account that is not a Branch leaves the
        // name empty, so the result contains "//".
        Appender(db, u"GlData").add({{u"Gl_No", n},
                                     {u"Gl_Date", date},
                                     {u"Gl_CostNo", cost},
                                     {u"Gl_Rem", (receipt ? QStringLiteral("Reciept Voucher") : QStringLiteral("Payment Voucher"))
                                                     + rec.asString(u"Rec_No") + u'/' + accName + u'/' + rec.asString(u"Rec_Name")},
                                     {u"Gl_TD", money(total)},
                                     {u"Gl_TC", money(total)},
                                     {u"Gl_Post", true}});

        dm.RecWindow.postingFlag = true;   // the voucher has lines: let this save through
        rec.setValue(u"Rec_Post", true);
        // RGl_No links the receipt to its journal number. The receipt is posted before the journal
        // lines are added, but both belong to the same transaction.
        rec.setValue(u"RGl_No", n);
        rec.post();

        Appender journal(db, u"GlTrData");
        // Every line carries the voucher kind and the receipt number, so a journal line can be
        // traced back to its source.
        auto addLine = [&](QString const& acc, Money debit, Money credit, QString const& remark) {
            journal.add({{u"Gl_No", n},
                         {u"Gltr_Date", date},
                         {u"CostNo", cost},
                         {u"GlTr_AccNo", acc},
                         {u"Gltr_KindD", kind},
                         {u"Gltr_KindN", recNo},
                         {u"GlTr_D", money(debit)},
                         {u"GlTr_C", money(credit)},
                         {u"GlTr_Rem", remark}});
        };
        // A receipt credits each counter account and debits the cash or bank account with the
        // total; a payment the other way round.
        for (int r = 0; r < lines->recordCount(); ++r) {
            Money const amount = lines->valueAtRow(r, u"RecTr_Amount").value<Money>();
            QString const acc = lines->valueAtRow(r, u"RecTr_AccNo").toString();
            QString const des = lines->valueAtRow(r, u"RecTr_Des").toString();
            // For a receipt with lines of 30 and 70, the counter accounts are credited 30 and 70,
            // and the line after the loop debits Rec_AccN with 100. The voucher balances by
            // construction.
            receipt ? addLine(acc, Money(), amount, des) : addLine(acc, amount, Money(), des);
        }
        receipt ? addLine(accN, total, Money(), rec.asString(u"Rec_Name")) : addLine(accN, Money(), total, rec.asString(u"Rec_Name"));
        return n;
    });
}

QString creditInvoiceLineText(QList<std::pair<QString, QString>> const& codesAndRemarks)
{
    // All codes come first, then all remarks. For [("A1","x"),("B2","y")] the result is "CN:
    // -A1-B2-x-y".
    QString text = QStringLiteral("CN: ");
    for (auto const& [code, remarks] : codesAndRemarks)
        text += u'-' + code;
    for (auto const& [code, remarks] : codesAndRemarks)
        text += u'-' + remarks;
    // The text is cut at 100 characters, so the later remarks are lost first.
    return text.left(100);
}

std::optional<qint64> postCreditInvoice(TAccDM& dm)
{
    Dataset& inv = dm.MVQ;
    if (!inv.isActive() || (inv.isEmpty() && inv.state() == DsState::Browse))
        return std::nullopt;
    // Each of the four master fields must be present and not blank, otherwise nothing is posted.
    for (auto field : {u"VNo", u"VDate", u"DbAcc", u"CRAcc"})
        if (inv.isNull(field) || inv.asString(field).trimmed().isEmpty()) {
            dm.notifier().warn(QStringLiteral("Data in master Not Complete"));
            return std::nullopt;
        }
    db::Database& db = dm.AccDB();
    std::unique_ptr<Dataset> lines;
    // An invoice still being inserted leaves lines null and is refused below. Otherwise the lines
    // are found by the stored VNo and VDate, in SN order.
    if (inv.state() != DsState::Insert)
        lines = rowsOf(db, u"DVoucher", QStringLiteral("VNo = :no AND VDate = :date"),
                       {{QStringLiteral("no"), inv.oldValue(u"VNo")}, {QStringLiteral("date"), inv.oldValue(u"VDate")}},
                       {QStringLiteral("SN")});
    if (!lines || lines->isEmpty()) {
        dm.notifier().warn(NoDetails, NoDetailsCaption);
        return std::nullopt;
    }

    return transact(dm, inv, [&]() -> qint64 {
        // The lines' Amount values are summed and their CodeNo and Remarks are collected in SN
        // order for the line text.
        Money sam;
        QList<std::pair<QString, QString>> items;
        for (int r = 0; r < lines->recordCount(); ++r) {
            sam += lines->valueAtRow(r, u"Amount").value<Money>();
            items.append({lines->valueAtRow(r, u"CodeNo").toString(), lines->valueAtRow(r, u"Remarks").toString()});
        }
        if (!editing(inv))
            inv.edit();
        qint64 const n = nextGlNo(db);
        QDate const date = inv.asDate(u"VDate");
        QString const vNo = inv.asString(u"VNo");
        // The invoice is marked posted and linked through VGl_No in the same transaction as the
        // journal rows.
        inv.setValue(u"Posted", true);
        inv.setValue(u"VGl_No", n);
        inv.post();

        // The voucher stays open: it is closed in the general-voucher window.
        Appender(db, u"GlData").add({{u"Gl_No", n},
                                     {u"Gl_Date", date},
                                     {u"Gl_Rem", QStringLiteral("Credit Invoice") + vNo + QStringLiteral(" Date:") + date.toString(JournalDateFormat)},
                                     {u"Gl_TD", money(sam)},
                                     {u"Gl_TC", money(sam)},
                                     {u"Gl_Post", false}});
        QString const text = creditInvoiceLineText(items);
        Appender journal(db, u"GlTrData");
        // Exactly two lines are written: first a debit of the invoice total to DbAcc, then a
        // credit of the same total to CRAcc. A total of 250 gives 250/0 and 0/250.
        for (bool debit : {true, false})
            journal.add({{u"Gl_No", n},
                         {u"Gltr_Date", date},
                         {u"GlTr_AccNo", inv.asString(debit ? u"DbAcc" : u"CRAcc")},
                         {u"GlTr_D", money(debit ? sam : Money())},
                         {u"GlTr_C", money(debit ? Money() : sam)},
                         {u"Gltr_KindN", inv.value(u"VNo")},
                         {u"Gltr_KindD", QStringLiteral("CrInv")},
                         {u"GlTr_Rem", text}});
        return n;
    });
}

} // namespace orbalt::accounts
