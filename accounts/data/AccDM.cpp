/*
 * Gathers the accounting datasets over the open books and attaches the calculated fields and
 * business rules that run whatever window changes them. The constructor sets filters, orders and
 * master links, and builds each query's SQL for its engine when the query opens. It then hooks
 * each query to its master so parameters are rebound and the query refreshed. Rules refuse a
 * change by notifying and throwing Abort, which db::attempt turns into a silent failure. A chart
 * save or delete adds its opening-balance changes to the ancestors in a pending write
 * (m_chartWrite). That write opens in beforePost or beforeDelete and ends on the row's return to
 * Browse, on an engine error or at the next touch of AccT. Master-database datasets are made
 * lazily on first access.
 */
#include "AccDM.h"

#include "schema/Schema.h"

namespace orbalt::accounts {

using db::Abort;
using db::Dataset;
using db::DsState;
using db::EngineError;
using db::FieldType;
namespace ErrorCode = db::ErrorCode;

namespace {

using schema::table;

// Refusals of the chart tree's drag and of deleting an account; the windows translate them.
char const* const msgTopLevel = QT_TRANSLATE_NOOP("Messages", "A one-character account is at the top of the chart and has no parent");
// Used by moveAccount and AccT's beforeDelete through refuse, which shows them without a caption.
char const* const msgUnderItself = QT_TRANSLATE_NOOP("Messages", "An account cannot be placed under itself or under one of its own accounts");
char const* const msgUnderBranch = QT_TRANSLATE_NOOP("Messages", "Accounts can be placed only under a Master account");
char const* const msgHasLinesNoMove = QT_TRANSLATE_NOOP("Messages", "The account has transactions; its place in the tree cannot change");
char const* const msgHasLinesNoDelete = QT_TRANSLATE_NOOP("Messages", "The account has transactions and cannot be deleted");
char const* const msgHasSubAccounts = QT_TRANSLATE_NOOP("Messages", "The account has accounts under it; delete them first");

// Blank means invalid, null or an empty QString; a string "0" is not blank, so it counts as an
// entered amount.
bool blank(QVariant const& v)
{
    return !v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

// A blank value becomes the default Money, which the rules below compare against as zero.
Money moneyOf(QVariant const& v)
{
    return blank(v) ? Money() : v.value<Money>();
}

// Edit and Insert both count: postIfEditing and the "Check year" control rely on either state.
bool editing(Dataset const& ds)
{
    return ds.state() == DsState::Edit || ds.state() == DsState::Insert;
}

// Result columns of a query over a table read as the table's fields do.
void declareTableFields(Dataset& query, db::TableDef const& t)
{
    // Each table field's type is declared on the query, so values read back convert as they would
    // from the table itself.
    for (auto const& f : t.fields)
        query.setFieldType(f.name, f.type);
}

// The header of a line is saved before the line is touched.
void postIfEditing(Dataset& header)
{
    // Runs from a line's beforeEdit/beforeInsert; a refusal thrown by the header's own beforePost
    // therefore also stops the line change.
    if (editing(header))
        header.post();
}

} // namespace

// Debit blank with credit "0" passes: the zero-pair test needs both entered, and 0 rounds to 0
// units. Debit 100 with credit 5 fails on the last line.
bool journalLineAmountsAccepted(QVariant const& debit, QVariant const& credit)
{
    bool const dBlank = blank(debit), cBlank = blank(credit);
    if (dBlank && cBlank)
        return false;
    Money const d = moneyOf(debit), c = moneyOf(credit);
    if (!dBlank && !cBlank && d.isZero() && c.isZero())
        return false;
    // A negative debit is a credit in disguise, and the other way round.
    if (d < Money() || c < Money())
        return false;
    return d.roundedUnits() <= 0 || c.roundedUnits() <= 0;
}

// ActiveYear is parsed with toInt, so "2024" matches any date in that year.
bool inActiveYear(QDate date, QString const& activeYear)
{
    return date.year() == activeYear.toInt();
}

QString treeParent(QString const& kind, QString const& upNo)
{
    // Only a Master with no parent becomes the root "0"; a Branch with an empty Acc_Up_No keeps
    // the empty parent.
    return kind == KindMaster && upNo.isEmpty() ? QStringLiteral("0") : upNo;
}

void setSqlOnOpen(Dataset& query, std::function<QString(db::Database&)> build)
{
    // The builder is moved into the handler and runs at every open, so the SQL always follows the
    // dialect of the query's own database.
    query.events.beforeOpen.add([build = std::move(build)](Dataset& q) { q.setSql(build(q.database())); });
}

// The datasets are built from the books parameter rather than m_books, because members are
// initialised in declaration order and m_books comes after them. Queries built with an empty table
// name get their statement only from setSqlOnOpen.
TAccDM::TAccDM(store::ActiveBooks& books, db::Notifier& notifier)
    : AccDBNY(QStringLiteral("AccDBNY"), books.session(), &books.store().aliases()),
      AccT(books.AccDB(), table(u"AccData"), QStringLiteral("AccT")),
      AccT4(books.AccDB(), table(u"AccData"), QStringLiteral("AccT4")),
      AccBranch(books.AccDB(), table(u"AccData"), QStringLiteral("AccBranch")),
      AccT2(books.AccDB(), table(u"AccData"), QStringLiteral("AccT2")),
      AccbalF(books.AccDB(), table(u"AccData"), QStringLiteral("AccbalF")),
      AccUp(books.AccDB(), table(u"AccData"), QStringLiteral("AccUp")),
      AccUpP(books.AccDBP(), table(u"AccData"), QStringLiteral("AccUpP")),
      AccBPrint(books.AccDB(), table(u"AccData"), QStringLiteral("AccBPrint")),
      AcctNY(AccDBNY, table(u"AccData"), QStringLiteral("AcctNY")),
      CostT(books.AccDB(), table(u"CostData"), QStringLiteral("CostT")),
      CostT4(books.AccDB(), table(u"CostData"), QStringLiteral("CostT4")),
      BSGroupT(books.AccDB(), table(u"BSGroup"), QStringLiteral("BSGroupT")),
      AccStat(books.AccDB(), table(u"ACCState"), QStringLiteral("AccStat")),
      WP(books.AccDB(), table(u"WorkP"), QStringLiteral("WP")),
      GlT(books.AccDB(), table(u"GlData"), QStringLiteral("GlT")),
      GlTrT(books.AccDB(), table(u"GlTrData"), QStringLiteral("GlTrT")),
      Glt2(books.AccDB(), table(u"GlData"), QStringLiteral("Glt2")),
      GlTrT2(books.AccDB(), table(u"GlTrData"), QStringLiteral("GlTrT2")),
      GltrT4(books.AccDB(), table(u"GlTrData"), QStringLiteral("GltrT4")),
      GlTrT3(books.AccDB(), table(u"GlTrData"), QStringLiteral("GlTrT3")),
      RecT4(books.AccDB(), table(u"RecData"), QStringLiteral("RecT4")),
      RecTrT(books.AccDB(), table(u"RecTrData"), QStringLiteral("RecTrT")),
      Rect2(books.AccDB(), table(u"RecData"), QStringLiteral("Rect2")),
      RecTrT3(books.AccDB(), table(u"RecTrData"), QStringLiteral("RecTrT3")),
      Mvq2(books.AccDB(), table(u"MVoucher"), QStringLiteral("Mvq2")),
      MVQ(books.AccDB(), table(u"MVoucher"), QStringLiteral("MVQ")),
      DVQ(books.AccDB(), table(u"DVoucher"), QStringLiteral("DVQ")),
      Dvq2(books.AccDB(), table(u"DVoucher"), QStringLiteral("Dvq2")),
      ACC_D_C(books.AccDB(), QString(), QStringLiteral("ACC_D_C")),
      A_MQ(books.AccDB(), table(u"AccData"), QStringLiteral("A_MQ")),
      A_MQ2(books.AccDB(), table(u"AccData"), QStringLiteral("A_MQ2")),
      AccBQ(books.AccDB(), QString(), QStringLiteral("AccBQ")),
      AccBQ2(books.AccDB(), QString(), QStringLiteral("AccBQ2")),
      SumQ4(books.AccDB(), QString(), QStringLiteral("SumQ4")),
      SumRQ(books.AccDB(), QString(), QStringLiteral("SumRQ")),
      SDVQ(books.AccDB(), QString(), QStringLiteral("SDVQ")),
      m_books(books),
      m_notifier(notifier)
{
    // Orders, filters and links. Identifiers in filters stay unquoted: every engine matches
    // them whatever case it stores them in.
    AccBranch.setFilter(QStringLiteral("Acc_Kind = :kind"), {{QStringLiteral("kind"), KindBranch}});
    // Both list only Master accounts; A_MQ2 is ordered by the Acc_Na index, A_MQ by its default
    // order.
    A_MQ.setFilter(QStringLiteral("Acc_Kind = :kind"), {{QStringLiteral("kind"), KindMaster}});
    A_MQ2.setFilter(QStringLiteral("Acc_Kind = :kind"), {{QStringLiteral("kind"), KindMaster}});
    A_MQ2.setIndexName(QStringLiteral("Acc_Na"));
    // The next-year chart lives in AccDBNY yet follows the current year's AccT row by account
    // number.
    AcctNY.setMaster(&AccT, {QStringLiteral("Acc_No")}, {QStringLiteral("Acc_No")});
    // A new voucher's number is taken when it is saved (postings number the journal too).
    GlT.setNumberedField(QStringLiteral("Gl_No"));
    // Receipt headers are numbered with IsRec passed as well, and their lines below are keyed on
    // both fields.
    RecT4.setNumberedField(QStringLiteral("Rec_No"), {QStringLiteral("IsRec")});
    GlTrT.setIndexName(QStringLiteral("Gl_No"));
    GlTrT.setMaster(&GlT, {QStringLiteral("Gl_No")}, {QStringLiteral("Gl_No")});
    GlTrT2.setIndexName(QStringLiteral("Gl_No"));
    GlTrT2.setMaster(&Glt2, {QStringLiteral("Gl_No")}, {QStringLiteral("Gl_No")});
    // m_recKind already defaults to "True", but RecT4's filter is only set by this call.
    setReceiptKind(true);
    RecTrT.setMaster(&RecT4, {QStringLiteral("Rec_No"), QStringLiteral("IsRec")}, {QStringLiteral("Rec_No"), QStringLiteral("IsRec")});
    Mvq2.setIndexName(QStringLiteral("VNo"));
    // Wide bounds so MVQ shows every invoice until a window narrows them; the default terms "-1"
    // switch the terms test off.
    setInvoiceRange(1, 999999, QDate(1900, 1, 1), QDate(2100, 1, 1));
    DVQ.setIndexFields({QStringLiteral("SN")});
    // DVQ and Dvq2 are both lines of the current MVQ header on VNo and VDate; they differ only in
    // order.
    DVQ.setMaster(&MVQ, {QStringLiteral("VNo"), QStringLiteral("VDate")}, {QStringLiteral("VNo"), QStringLiteral("VDate")});
    Dvq2.setIndexName(QStringLiteral("voc"));
    Dvq2.setMaster(&MVQ, {QStringLiteral("VNo"), QStringLiteral("VDate")}, {QStringLiteral("VNo"), QStringLiteral("VDate")});

    // Queries: the statement is made for the engine when the query opens, and each query
    // follows the current row of its master through its parameters.
    setSqlOnOpen(ACC_D_C, accountMovementSql);
    // Declared up front so CBal and accountHasMovement can read sd, sc and the account fields as
    // typed values.
    declareAccountMovementFields(ACC_D_C);
    // Name order goes through the dialect's case-insensitive form so names sort regardless of
    // case; number order uses the plain quoted column. A :CN of -1 satisfies the second test, so
    // every Branch account is listed.
    auto branchList = [](QString const& order) {
        return [order](db::Database& db) {
            return QStringLiteral("SELECT * FROM AccData WHERE Acc_Kind = 'Branch' AND (CostNo = :CN OR -1 = :CN) ORDER BY %1")
                .arg(order == u"Acc_AName" ? db.dialect().caseInsensitive(db.quote(order)) : db.quote(order));
        };
    };
    // CN starts at -1 so an open before any cost centre is chosen lists all Branch accounts.
    for (auto* q : {&AccBQ, &AccBQ2}) {
        declareTableFields(*q, table(u"AccData"));
        q->setParam(QStringLiteral("CN"), -1);
    }
    setSqlOnOpen(AccBQ, branchList(QStringLiteral("Acc_AName")));
    setSqlOnOpen(AccBQ2, branchList(QStringLiteral("Acc_No")));
    // With GROUP BY Gl_No, a voucher without lines gives no row at all rather than a row of zeros.
    setSqlOnOpen(SumQ4, [](db::Database& db) {
        return QStringLiteral("SELECT %1 AS SD, %2 AS SC, Gl_No FROM GlTrData WHERE Gl_No = :Gl_No GROUP BY Gl_No")
            .arg(db.dialect().moneySum(QStringLiteral("GlTr_D")), db.dialect().moneySum(QStringLiteral("GlTr_C")));
    });
    SumQ4.setFieldType(QStringLiteral("SD"), FieldType::Money);
    SumQ4.setFieldType(QStringLiteral("SC"), FieldType::Money);
    // Receipts and payments share RecTrData, so the total is keyed on both Rec_No and IsRec.
    setSqlOnOpen(SumRQ, [](db::Database& db) {
        return QStringLiteral("SELECT Rec_No, IsRec, %1 AS Total FROM RecTrData "
                              "WHERE Rec_No = :Rec_No AND IsRec = :IsRec GROUP BY Rec_No, IsRec")
            .arg(db.dialect().moneySum(QStringLiteral("RecTr_Amount")));
    });
    SumRQ.setFieldType(QStringLiteral("Total"), FieldType::Money);
    // No GROUP BY here: the query sums every line of the invoice identified by date and number.
    setSqlOnOpen(SDVQ, [](db::Database& db) {
        return QStringLiteral("SELECT %1 AS Sam FROM DVoucher WHERE VDate = :VDate AND VNo = :VNo")
            .arg(db.dialect().moneySum(QStringLiteral("Amount")));
    });
    SDVQ.setFieldType(QStringLiteral("Sam"), FieldType::Money);

    // Adds two hooks: before each open the parameters are bound from the master, and on a master
    // data change an active query is rebound and refreshed. An empty field name means a
    // whole-record change and always passes; otherwise the field must be listed, compared without
    // case. With an empty list only whole-record changes pass.
    auto follow = [](Dataset& query, Dataset& master, QStringList fields, std::function<void(Dataset&, Dataset&)> bind) {
        query.events.beforeOpen.add([&master, bind](Dataset& q) { bind(q, master); });
        master.events.onDataChange.add([&query, fields, bind](Dataset& m, QString const& field) {
            if (!query.isActive() || (!field.isEmpty() && !fields.contains(field, Qt::CaseInsensitive)))
                return;
            bind(query, m);
            query.refresh();
        });
    };
    // Parameter names equal the master's field names; an inactive master binds nulls, so the query
    // finds nothing.
    auto byFields = [](QStringList fields) {
        return [fields](Dataset& q, Dataset& m) {
            for (auto const& f : fields)
                q.setParam(f, m.isActive() ? m.value(f) : QVariant());
        };
    };
    // The movement follows whole records only: a number being typed is no account yet, and a
    // short one would sum a large part of the journal at every key.
    follow(ACC_D_C, AccT, {}, [](Dataset& q, Dataset& acc) {
        // With AccT closed the movement is bound to an empty account number.
        bindAccountMovement(q, acc.isActive() ? acc.asString(u"Acc_No") : QString());
    });
    // SumQ4, SumRQ and SDVQ refresh when a key field of their header changes, so a renumbered
    // voucher shows its own totals.
    follow(SumQ4, GlT, {QStringLiteral("Gl_No")}, byFields({QStringLiteral("Gl_No")}));
    follow(SumRQ, RecT4, {QStringLiteral("Rec_No"), QStringLiteral("IsRec")}, byFields({QStringLiteral("Rec_No"), QStringLiteral("IsRec")}));
    follow(SDVQ, MVQ, {QStringLiteral("VNo"), QStringLiteral("VDate")}, byFields({QStringLiteral("VNo"), QStringLiteral("VDate")}));

    attachCalculatedFields();
    // The chart's own handlers come first where they undo a write (onPostError, onDeleteError).
    attachChartRules();
    // Added after attachChartRules, so on AccT the chart's onPostError and onDeleteError end the
    // balance write before these turn the error into Abort.
    for (auto* ds : {&AccT, &CostT, &GlT, &RecT4})
        attachEngineErrorRules(*ds);
    attachVoucherRules();
    attachReceiptRules();
    attachInvoiceRules();
}

// An open propagation is rolled back, never committed, on destruction; anything it throws is
// swallowed because a destructor must not throw.
TAccDM::~TAccDM()
{
    try {
        if (m_chartWrite)
            endChartWrite(false);
    } catch (...) {
    }
}

// ---- calculated and lookup fields ------------------------------------------------------

void TAccDM::attachCalculatedFields()
{
    // PF gives the chart tree its parent: Master roots hang under "0".
    for (auto* ds : {&AccT, &AccT4})
        ds->addCalcField(QStringLiteral("PF"), [](Dataset const& acc) -> QVariant {
            return treeParent(acc.asString(u"Acc_Kind"), acc.asString(u"Acc_Up_No"));
        });
    ACC_D_C.addCalcField(QStringLiteral("CBal"), [](Dataset const& q) -> QVariant {
        // The balance is derived from the account's debit/credit type, its opening balance and its
        // movement sums sd and sc.
        return QVariant::fromValue(accountBalance(q.asString(u"Acc_D_C"), q.asMoney(u"Acc_FBal"), q.asMoney(u"sd"), q.asMoney(u"sc")));
    });
    WP.addCalcField(QStringLiteral("RT"), [](Dataset const& wp) -> QVariant {
        // Example: Profit 500, Begin 200, Ending 50 gives RT 350.
        return QVariant::fromValue(wp.asMoney(u"Profit") - wp.asMoney(u"Begin") + wp.asMoney(u"Ending"));
    });
    // Running sums over the rows up to the current one, in the dataset's order.
    auto running = [this](QString const& field) {
        // Starts from the current row's value and adds every earlier row read through valueAtRow;
        // with recNo() at 2 and debits 10, 20, 5, SumD1 is 5 + 10 + 20 = 35.
        return [this, field](Dataset const& lines) -> QVariant {
            Money sum = lines.asMoney(field);
            for (int r = 0; r < lines.recNo(); ++r)
                sum += moneyOf(GlTrT3.valueAtRow(r, field));
            return QVariant::fromValue(sum);
        };
    };
    GlTrT3.addCalcField(QStringLiteral("SumD1"), running(QStringLiteral("GlTr_D")));
    GlTrT3.addCalcField(QStringLiteral("SumC1"), running(QStringLiteral("GlTr_C")));

    // Each lookup matches the key field on Acc_No in the given dataset and shows Acc_AName.
    // Voucher and receipt line names come from AccBranch, so an account that is not a Branch shows
    // no name there.
    AccT.addLookupField(QStringLiteral("AccUpName"), AccT4, QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"), QStringLiteral("Acc_Up_No"));
    GlTrT.addLookupField(QStringLiteral("AccName"), AccBranch, QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"), QStringLiteral("GlTr_AccNo"));
    RecT4.addLookupField(QStringLiteral("AccName"), AccBranch, QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"), QStringLiteral("Rec_AccN"));
    // Unlike AccName, this receipt-header name is looked up in the whole chart through AccT2.
    RecT4.addLookupField(QStringLiteral("R_accName"), AccT2, QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"), QStringLiteral("Rec_AccN"));
    RecTrT.addLookupField(QStringLiteral("AccName"), AccBranch, QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"), QStringLiteral("RecTr_AccNo"));
    GlTrT3.addLookupField(QStringLiteral("AccNAme"), AccT, QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"), QStringLiteral("GlTr_AccNo"));
}

// ---- rules -----------------------------------------------------------------------------

void TAccDM::refuse(QString const& text, QString const& caption)
{
    // The person is told first, then Abort unwinds the action; db::attempt treats Abort as an
    // already reported refusal.
    m_notifier.error(text, caption);
    throw Abort{};
}

void TAccDM::attachEngineErrorRules(Dataset& ds)
{
    // Only a locked record is handled here; any other edit or delete error is left to the
    // remaining handlers.
    auto locked = [this](Dataset&, EngineError const& e) {
        if (e.code() == ErrorCode::RecordLocked) {
            m_notifier.recordLocked();
            throw Abort{};
        }
    };
    ds.events.onEditError.add(locked);
    ds.events.onDeleteError.add(locked);
    // Codes other than these two pass through unchanged.
    ds.events.onPostError.add([this](Dataset&, EngineError const& e) {
        if (e.code() == ErrorCode::KeyViolation) {
            m_notifier.warn(tr("Duplicate Data"));
            throw Abort{};
        }
        if (e.code() == ErrorCode::RequiredMissing) {
            m_notifier.warn(tr("Incomplete Data"));
            throw Abort{};
        }
    });
}

void TAccDM::attachChartRules()
{
    // A save that a later rule refused leaves its propagation open until the row is saved
    // again, cancelled or closed.
    for (auto* ev : {&AccT.events.beforeEdit, &AccT.events.beforeInsert, &AccT.events.beforeCancel, &AccT.events.beforeClose})
        ev->add([this](Dataset&) { settleChartWrite(); });

    // A leftover write is settled before the new checks so at most one propagation is open. The
    // refusal check comes before beginChartWrite, so a refused save opens no transaction. An empty
    // caption marks an informational refusal, shown without the error style.
    AccT.events.beforePost.add([this](Dataset& acc) {
        settleChartWrite();
        QString const accNo = acc.asString(u"Acc_No");
        QString const upNo = acc.asString(u"Acc_Up_No");
        if (auto r = chartSaveRefusal(accNo, upNo)) {
            if (r->caption.isEmpty())
                m_notifier.inform(r->text);
            else
                m_notifier.error(r->text, r->caption);
            throw Abort{};
        }
        // Ancestors follow the opening balance: the old parent chain loses the old balance and
        // the new one gains the new balance, so a re-parented account moves its whole amount.
        std::optional<ChainSide> before;
        // Only an edited row has an old side; an inserted row only adds its balance to its new
        // chain. Changing a balance from 500 to 800 under the same parent adds 300 to each
        // ancestor in effect.
        if (acc.state() == DsState::Edit)
            before = ChainSide{acc.oldValue(u"Acc_Up_No").toString(), moneyOf(acc.oldValue(u"Acc_FBal"))};
        beginChartWrite(openingBalanceChanges(accNo, before, ChainSide{upNo, acc.asMoney(u"Acc_FBal")}, storedParents(AccDB())));
    });
    // An engine refusal of the row rolls back the propagated balances too.
    AccT.events.onPostError.add([this](Dataset&, EngineError const&) { endChartWrite(false); });
    // The row is written: its state turns to Browse before afterPost runs.
    AccT.events.onStateChange.add([this](Dataset& acc) {
        // The m_chartWrite test skips saves whose propagation had no changes and so began nothing.
        if (acc.state() == DsState::Browse && m_chartWrite)
            endChartWrite(true);
    });

    // Checks sub-accounts first, then journal movement, and only then removes the account's
    // opening balance from its ancestors. There is no new side because the account leaves the
    // tree.
    AccT.events.beforeDelete.add([this](Dataset& acc) {
        settleChartWrite();
        QString const accNo = acc.asString(u"Acc_No");
        // Sub-accounts and journal lines left without their account would drop out of every
        // total and report.
        if (hasLines(QStringLiteral("AccData"), {QStringLiteral("Acc_Up_No")}, {accNo}))
            refuse(QString::fromUtf8(msgHasSubAccounts));
        if (accountMovement(AccDB(), accNo, acc.asString(u"Acc_Kind")).any())
            refuse(QString::fromUtf8(msgHasLinesNoDelete));
        beginChartWrite(openingBalanceChanges(accNo, ChainSide{acc.asString(u"Acc_Up_No"), acc.asMoney(u"Acc_FBal")},
                                              std::nullopt, storedParents(AccDB())));
    });
    AccT.events.onDeleteError.add([this](Dataset&, EngineError const&) { endChartWrite(false); });
    // After a successful delete AccT is browsing, so settleChartWrite commits the propagation.
    AccT.events.afterDelete.add([this](Dataset&) { settleChartWrite(); });

    // Other views of the chart show the new names, parents and balances.
    auto reread = [this](Dataset&) {
        // Only browsing views are refreshed, so a row being edited in another view is not
        // disturbed.
        for (auto* ds : {&AccT4, &AccBranch, &AccT2, &A_MQ, &A_MQ2})
            if (ds->isActive() && ds->state() == DsState::Browse)
                ds->refresh();
    };
    AccT.events.afterPost.add(reread);
    AccT.events.afterDelete.add(reread);
}

void TAccDM::beginChartWrite(BalanceChanges const& changes)
{
    // No changes means no transaction, and m_chartWrite stays closed.
    if (changes.isEmpty())
        return;
    m_chartWrite.begin(AccDB());
    try {
        // If applying fails, the write is rolled back and the error rethrown, which stops the
        // row's save or delete.
        applyBalanceChanges(AccDB(), changes);
    } catch (...) {
        endChartWrite(false);
        throw;
    }
}

void TAccDM::endChartWrite(bool commit)
{
    m_chartWrite.end(commit);
}

// A propagation still open when the chart is touched again: the row was written when AccT is
// back in Browse (only its re-read failed), otherwise a later rule refused the save.
void TAccDM::settleChartWrite()
{
    // Ends an open write only: Browse commits, any other state rolls back.
    if (m_chartWrite)
        endChartWrite(AccT.state() == DsState::Browse);
}

// Builds one "field = ?" test per field joined with AND, with each key converted for the engine by
// the field's declared type. The fields must exist in the table, since their definitions are
// dereferenced. Example: GlTrData with Gl_No 15 counts the lines of voucher 15 and answers whether
// there are any.
bool TAccDM::hasLines(QString const& tableName, QStringList const& fields, QVariantList const& key)
{
    db::Database& db = AccDB();
    db::TableDef const& t = table(tableName);
    QStringList where;
    QVariantList params;
    for (int i = 0; i < fields.size(); ++i) {
        where << db.quote(fields[i]) + QStringLiteral(" = ?");
        params << db.dialect().toDb(t.field(fields[i])->type, key.value(i));
    }
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(db.quote(tableName), where.join(QStringLiteral(" AND "))),
                     params).toLongLong() > 0;
}

bool TAccDM::wrongYear(QDate date) const
{
    return !inActiveYear(date, m_books.context().ActiveYear);
}

void TAccDM::attachVoucherRules()
{
    // The window's optional callback learns whether the header being edited is posted.
    GlT.events.beforeEdit.add([this](Dataset& gl) {
        if (GlWindow.lockControls)
            GlWindow.lockControls(gl.asBool(u"Gl_Post"));
    });
    // std::exchange clears postingFlag on every save, so one flag exempts exactly one post. The
    // checks run in order: existing lines, then year, then completeness.
    GlT.events.beforePost.add([this](Dataset& gl) {
        // The header of a voucher with lines stays as it is, unless the window posts it itself.
        // The stored number is the one whose lines count when the number is being changed. A new
        // header has no lines of its own: lines under its number are another workstation's
        // voucher, and the engine refuses the number as taken.
        if (!std::exchange(GlWindow.postingFlag, false) && gl.state() == DsState::Edit
            && hasLines(QStringLiteral("GlTrData"), {QStringLiteral("Gl_No")}, {gl.oldValue(u"Gl_No")})) {
            m_notifier.warn(tr("Warning! You Have to Delete The Details First"));
            throw Abort{};
        }
        if (GlWindow.checkYear && wrongYear(gl.asDate(u"Gl_Date"))) {
            m_notifier.warn(tr("Warning! you entered a wrong year"));
            throw Abort{};
        }
        if (gl.isNull(u"Gl_No") || gl.isNull(u"Gl_Date"))
            refuse(tr("Incomplete Data"), tr("Error"));
    });
    // Raised only after a successful save; the window clears it.
    GlT.events.afterPost.add([this](Dataset&) { GlWindow.changed = true; });

    // Saving the header first gives a line the stored Gl_No and Gl_Date it copies in its
    // beforePost.
    GlTrT.events.beforeEdit.add([this](Dataset&) { postIfEditing(GlT); });
    GlTrT.events.beforeInsert.add([this](Dataset&) { postIfEditing(GlT); });
    // Lines of a posted voucher cannot be deleted; the Abort is silent, with no message.
    GlTrT.events.beforeDelete.add([this](Dataset&) {
        if (GlT.isActive() && GlT.asBool(u"Gl_Post"))
            throw Abort{};
    });
    // Also raised when the voucher's last line goes.
    GlTrT.events.afterDelete.add([this](Dataset& lines) {
        if (lines.isEmpty())
            GlWindow.changed = true;
    });
    // Kind, number and date are overwritten on every save, so a line always matches its current
    // header.
    GlTrT.events.beforePost.add([this](Dataset& line) {
        line.setValue(u"Gltr_KindD", QStringLiteral("General"));
        line.setValue(u"Gl_No", GlT.value(u"Gl_No"));
        line.setValue(u"Gltr_Date", GlT.value(u"Gl_Date"));
        bool const complete = !GlT.isNull(u"Gl_No") && !GlT.isNull(u"Gl_Date") && !line.isNull(u"GlTr_AccNo")
                              && journalLineAmountsAccepted(line.value(u"GlTr_D"), line.value(u"GlTr_C"));
        if (!complete)
            refuse(tr("Incomplete Data"), tr("Error"));
    });
}

void TAccDM::setReceiptKind(bool receipts)
{
    // The same string is used in the filter, on new headers and on their lines, so all three stay
    // consistent.
    m_recKind = receipts ? QStringLiteral("True") : QStringLiteral("False");
    RecT4.setFilter(QStringLiteral("IsRec = :kind"), {{QStringLiteral("kind"), m_recKind}});
}

void TAccDM::attachReceiptRules()
{
    // A new header takes the window's kind so it stays inside RecT4's filter.
    RecT4.events.onNewRecord.add([this](Dataset& rec) { rec.setValue(u"IsRec", m_recKind); });
    RecT4.events.beforeEdit.add([this](Dataset& rec) {
        if (RecWindow.lockControls)
            RecWindow.lockControls(rec.asBool(u"Rec_Post"));
    });
    RecT4.events.beforePost.add([this](Dataset& rec) {
        // Same rule as general vouchers, with the stored number and kind identifying the lines.
        if (!std::exchange(RecWindow.postingFlag, false) && rec.state() == DsState::Edit
            && hasLines(QStringLiteral("RecTrData"), {QStringLiteral("Rec_No"), QStringLiteral("IsRec")},
                        {rec.oldValue(u"Rec_No"), rec.oldValue(u"IsRec")})) {
            m_notifier.warn(tr("Warning! You Have to Delete The Details First"));
            throw Abort{};
        }
        if (RecWindow.checkYear && wrongYear(rec.asDate(u"Rec_Date"))) {
            m_notifier.warn(tr("Warning! you entered a wrong year"));
            throw Abort{};
        }
        if (rec.isNull(u"Rec_No") || rec.isNull(u"Rec_Date"))
            refuse(tr("Incomplete Data"), tr("Error"));
    });
    RecT4.events.afterPost.add([this](Dataset&) { RecWindow.changed = true; });
    // After a cancel, AccT loses any index fields it was given, provided it is open.
    RecT4.events.afterCancel.add([this](Dataset&) {
        if (AccT.isActive() && !AccT.indexFields().isEmpty())
            AccT.setIndexFields({});
    });

    RecTrT.events.beforeEdit.add([this](Dataset&) { postIfEditing(RecT4); });
    RecTrT.events.beforeInsert.add([this](Dataset&) { postIfEditing(RecT4); });
    RecTrT.events.beforeDelete.add([this](Dataset&) {
        if (RecT4.isActive() && RecT4.asBool(u"Rec_Post"))
            throw Abort{};
    });
    // Number and kind come from the header so the line stays under the RecT4 master link.
    RecTrT.events.beforePost.add([this](Dataset& line) {
        line.setValue(u"Rec_No", RecT4.value(u"Rec_No"));
        line.setValue(u"IsRec", m_recKind);
        // The amount becomes a debit or a credit of the journal: never below zero.
        if (line.isNull(u"RecTr_AccNo") || line.isNull(u"RecTr_Amount") || line.asMoney(u"RecTr_Amount") < Money())
            refuse(tr("Incomplete Data"), tr("Error"));
        // Any account of the chart, a Master too; the number as the chart spells it.
        db::Database& db = AccDB();
        // The account is read back from the chart, and the stored Acc_No replaces what was typed.
        QVariant found = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(db.quote(u"Acc_No"), db.quote(u"AccData")),
                                   {line.asString(u"RecTr_AccNo")});
        if (blank(found)) {
            // The unknown number is cleared from the line before the refusal is shown.
            line.setValue(u"RecTr_AccNo", QVariant());
            refuse(tr("Account Number Not Found"), tr("Error"));
        }
        line.setValue(u"RecTr_AccNo", found.toString());
    });
}

void TAccDM::setInvoiceRange(int fromNo, int toNo, QDate fromDate, QDate toDate, QString const& termsFrom, QString const& termsTo)
{
    // Number and date bounds are inclusive. The terms range applies only when termsFrom is not
    // "-1".
    MVQ.setFilter(QStringLiteral("VNo BETWEEN :VNS AND :VNE AND VDate BETWEEN :VDS AND :VDE "
                                 "AND (:TRS = '-1' OR (Terms >= :TRS AND Terms <= :TRE))"),
                  {{QStringLiteral("VNS"), fromNo},
                   {QStringLiteral("VNE"), toNo},
                   {QStringLiteral("VDS"), fromDate},
                   {QStringLiteral("VDE"), toDate},
                   {QStringLiteral("TRS"), termsFrom},
                   {QStringLiteral("TRE"), termsTo}});
}

void TAccDM::attachInvoiceRules()
{
    // Proposes the next number when the record is created: a highest VNo of 41 gives 42, and an
    // empty table gives 1.
    MVQ.events.onNewRecord.add([this](Dataset& inv) {
        db::Database& db = AccDB();
        QVariant top = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(db.quote(u"VNo"), db.quote(u"MVoucher")));
        inv.setValue(u"VNo", blank(top) ? 1 : top.toLongLong() + 1);
    });
    // Header number and date are copied on each save so the line stays under its MVQ link.
    DVQ.events.beforePost.add([this](Dataset& line) {
        line.setValue(u"VNo", MVQ.value(u"VNo"));
        line.setValue(u"VDate", MVQ.value(u"VDate"));
    });
}

// ---- window state ----------------------------------------------------------------------

namespace {

// Reads only the header's current state. locked is set in Browse only and stays empty while
// editing. A header that is not active is never posted. The label needs both a posted voucher and
// a number field.
VoucherControls controlsOf(Dataset& header, QStringView postedField, QStringView glNoField)
{
    VoucherControls c;
    c.checkYearEnabled = editing(header);
    c.searchEnabled = header.state() == DsState::Browse;
    c.posted = header.isActive() && header.asBool(postedField);
    if (header.state() == DsState::Browse)
        c.locked = c.posted;
    if (c.posted && !glNoField.isEmpty())
        c.glLabel = TAccDM::tr("G.V No =[%1]").arg(header.asString(glNoField));
    return c;
}

} // namespace

VoucherControls TAccDM::glControls()
{
    // A general voucher passes no number field, so its label stays empty.
    return controlsOf(GlT, u"Gl_Post", {});
}

VoucherControls TAccDM::recControls()
{
    // A receipt shows its general voucher number from RGl_No once posted.
    return controlsOf(RecT4, u"Rec_Post", u"RGl_No");
}

VoucherControls TAccDM::invoiceControls()
{
    // An invoice shows its general voucher number from VGl_No once posted.
    return controlsOf(MVQ, u"Posted", u"VGl_No");
}

bool TAccDM::accountHasMovement()
{
    // A closed or empty movement query counts as no movement, as does one whose sd and sc are both
    // null.
    return ACC_D_C.isActive() && !ACC_D_C.isEmpty() && (!ACC_D_C.isNull(u"sd") || !ACC_D_C.isNull(u"sc"));
}

void TAccDM::sortChart(QString const& by)
{
    // Unknown keys, "No" among them, give an empty index name through QHash::value.
    static const QHash<QString, QString> indexOf{{QStringLiteral("Name"), QStringLiteral("Acc_Na")},
                                                 {QStringLiteral("Kind"), QStringLiteral("Acc_K")},
                                                 {QStringLiteral("Type"), QStringLiteral("Acc_Dc")}};
    AccT.setIndexName(indexOf.value(by));   // "No": the key order
    if (AccT.isActive())
        AccT.first();
}

// Returns false without a message when AccT is closed or not browsing. On a refusal, attempt
// returns false after the message. Locating leaves AccT on the account either way. Same parent
// returns early and counts as moved. Example: "1101" may go under Master "11" but not "12", and
// "1" is refused outright. The save goes through AccT's beforePost, so the balance propagation and
// chart checks run as for a window's edit.
bool TAccDM::moveAccount(QString const& accNo, QString const& upNo)
{
    if (!AccT.isActive() || AccT.state() != DsState::Browse)
        return false;
    db::Database& db = AccDB();
    return attempt([&] {
        if (!AccT.locate({QStringLiteral("Acc_No")}, {accNo}))
            refuse(tr("Account Number Not Found"), tr("Error"));
        if (AccT.asString(u"Acc_Up_No") == upNo)
            return;
        if (accNo.size() == 1)
            refuse(QString::fromUtf8(msgTopLevel));
        // The new parent's own chain, from it upwards: the account must not be in it.
        if (upNo == accNo || ancestors(QString(), upNo, storedParents(db)).contains(accNo))
            refuse(QString::fromUtf8(msgUnderItself));
        QVariant const upKind = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                              .arg(db.quote(u"Acc_Kind"), db.quote(u"AccData"), db.quote(u"Acc_No")),
                                          {upNo});
        if (!upKind.isValid() || upKind.isNull())
            refuse(tr("Account Number Not Found"), tr("Error"));
        if (upKind.toString() != KindMaster)
            refuse(QString::fromUtf8(msgUnderBranch));
        // Movement totals follow the numbers: a parent must begin the account's number.
        if (!accNo.startsWith(upNo))
            refuse(tr("Wrong Master Account !"), tr("Error in selection"));
        // Journal lines fix an account's place, as in the window.
        if (accountMovement(db, accNo, AccT.asString(u"Acc_Kind")).any())
            refuse(QString::fromUtf8(msgHasLinesNoMove));
        AccT.edit();
        try {
            AccT.setValue(u"Acc_Up_No", upNo);
            AccT.post();
        } catch (...) {
            // A failed edit or post is cancelled so AccT returns to Browse before the error
            // reaches attempt.
            if (AccT.state() != DsState::Browse)
                AccT.cancel();
            throw;
        }
    });
}

bool TAccDM::attempt(std::function<void()> const& action)
{
    return db::attempt(m_notifier, action);
}

// ---- master database -------------------------------------------------------------------

Dataset& TAccDM::masterDataset(std::unique_ptr<Dataset>& slot, QStringView tableName, QString const& name)
{
    // Made on the first call only; the module owns it through the slot, and later calls return the
    // same dataset.
    if (!slot)
        slot = std::make_unique<Dataset>(AccMasterDb(), table(tableName), name);
    return *slot;
}

Dataset& TAccDM::CompT() { return masterDataset(m_compT, u"CompData", QStringLiteral("CompT")); }
Dataset& TAccDM::AlT() { return masterDataset(m_alT, u"AliasData", QStringLiteral("AlT")); }
Dataset& TAccDM::OpAlt() { return masterDataset(m_opAlt, u"AliasData", QStringLiteral("OpAlt")); }
Dataset& TAccDM::Alt2() { return masterDataset(m_alt2, u"AliasData", QStringLiteral("Alt2")); }
Dataset& TAccDM::RTable() { return masterDataset(m_rTable, u"Rprts", QStringLiteral("RTable")); }
Dataset& TAccDM::LngT() { return masterDataset(m_lngT, u"Lng", QStringLiteral("LngT")); }

} // namespace orbalt::accounts
