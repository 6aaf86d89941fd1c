/*
 * Builds, as plain data, the TableDef of every table in the master database and in a company-year
 * database. Small builders in the anonymous namespace fill one FieldDef, IndexDef or LinkDef each,
 * and nest so that a table function reads as its column list. Each table function returns one
 * complete TableDef, and masterTables and yearTables hold the results in function-local statics
 * built on their first call. The two pass lists only name tables: passTables resolves each name
 * through table(), then appends every kept-sums table whose source belongs to the pass. Lookups
 * search the master list first, then the year list, comparing names without regard to case.
 */
#include "schema/Schema.h"

namespace orbalt::schema {

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::LinkDef;
using db::TableDef;

namespace {

// Field builders, so that each table below reads as its list of columns.

FieldDef field(QString name, FieldType type, int size = 0)
{
    // Base builder: only name, type and size are set, and every other member keeps the FieldDef
    // default. Size stays 0 for every type but text.
    FieldDef f;
    f.name = std::move(name);
    f.type = type;
    f.size = size;
    return f;
}

// The size is the length a text field is cut to, so StoreData's Store_Name keeps 15 characters in
// the tests. reportNames passes 0 for its long columns.
FieldDef text(QString name, int size) { return field(std::move(name), FieldType::Text, size); }
FieldDef money(QString name) { return field(std::move(name), FieldType::Money); }
FieldDef number(QString name) { return field(std::move(name), FieldType::Number); }
FieldDef integer(QString name) { return field(std::move(name), FieldType::Integer); }
FieldDef autoInc(QString name) { return field(std::move(name), FieldType::AutoInc); }
FieldDef date(QString name) { return field(std::move(name), FieldType::Date); }
FieldDef timestamp(QString name) { return field(std::move(name), FieldType::Timestamp); }
FieldDef logical(QString name) { return field(std::move(name), FieldType::Logical); }

// These modifiers take the FieldDef by value and return the changed copy, so they nest:
// atLeast(required(number("OrderNo")), 1.0) gives a required number with a minimum of 1.
FieldDef required(FieldDef f)
{
    f.required = true;
    return f;
}

FieldDef withDefault(FieldDef f, QVariant value)
{
    f.defaultValue = std::move(value);
    return f;
}

// Turns a literal into a QString variant read as UTF-8, so defaults such as "Debit" or "True" are
// stored as text values.
FieldDef withDefault(FieldDef f, char const* value)
{
    return withDefault(std::move(f), QVariant(QString::fromUtf8(value)));
}

// A declared default whose value is all zero: empty text, 0 or false, typed as the field
// stores it (Money in raw 1/10000 units).
FieldDef blankDefault(FieldDef f)
{
    // Only Text, Money, Integer, Number and Logical have a blank value. AutoInc, Date and
    // Timestamp leave the switch and reach the assertion; with assertions off, the field comes
    // back without a default.
    switch (f.type) {
    case FieldType::Text: return withDefault(std::move(f), QVariant(QString::fromLatin1("")));
    // Money is stored as a raw integer count, so its blank is a qlonglong rather than a double.
    case FieldType::Money: return withDefault(std::move(f), QVariant(qlonglong(0)));
    case FieldType::Integer: return withDefault(std::move(f), QVariant(0));
    case FieldType::Number: return withDefault(std::move(f), QVariant(0.0));
    case FieldType::Logical: return withDefault(std::move(f), QVariant(false));
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Timestamp: break;
    }
    Q_ASSERT_X(false, "blankDefault", "field type has no blank value");
    return f;
}

// Sets a lower bound on the value; Lend_Count and OrderNo use it with 1.0.
FieldDef atLeast(FieldDef f, double minimum)
{
    f.minimum = minimum;
    return f;
}

// A plain single-field index is named after its field.
IndexDef plain(QString fieldName)
{
    // The index name doubles as its only field name, so plain("VDate") is an index called VDate
    // over VDate.
    return IndexDef{fieldName, QStringList{fieldName}, false};
}

IndexDef plain(QString name, QStringList fields)
{
    return IndexDef{std::move(name), std::move(fields), false};
}

// The third member is true only here. It marks indexes whose text compares without regard to case,
// such as Alias_Name.
IndexDef noCase(QString name, QStringList fields)
{
    return IndexDef{std::move(name), std::move(fields), true};
}

// Fields pair with masterFields by position: fields[0] refers to masterFields[0], and so on. The
// link test relies on this pairing when it builds matching rows.
LinkDef link(QString name, QStringList fields, QString master, QStringList masterFields)
{
    return LinkDef{std::move(name), std::move(fields), std::move(master), std::move(masterFields)};
}

// Makes text columns prefix+first through prefix+last, inclusive. For example,
// numbered("Comp_Acc", 1, 4, 10) yields Comp_Acc1 to Comp_Acc4, each of size 10. When first
// exceeds last, the list is empty.
QList<FieldDef> numbered(char const* prefix, int first, int last, int size)
{
    QList<FieldDef> out;
    for (int i = first; i <= last; ++i)
        out.append(text(QString::fromLatin1(prefix) + QString::number(i), size));
    return out;
}

// ---- master database ----------------------------------------------------------------------

TableDef compData()
{
    TableDef t;
    t.name = "CompData";
    t.fields = {
        integer("Comp_No"),
        text("Comp_AName", 60),
        text("Comp_Addr", 70),
        text("Comp_Mang", 50),
        number("Comp_Phone1"),
        number("Comp_Phone2"),
        number("Comp_Phone3"),
        number("Comp_Fax"),
        text("Comp_Mail", 50),
        text("Comp_Drive", 1),
        text("Comp_Rem", 100),
    };
    // Appending keeps the column order as listed: Comp_Acc1 to Comp_Acc4 sit between Comp_Rem and
    // Color_Fg.
    t.fields += numbered("Comp_Acc", 1, 4, 10);
    t.fields += {
        text("Color_Fg", 10),
        text("Color_Bg", 10),
        text("MainPic", 100),
    };
    t.primaryKey = {"Comp_No"};
    t.indexes = {plain("Comp_AName"), plain("Comp_Addr")};
    return t;
}

TableDef aliasData()
{
    TableDef t;
    t.name = "AliasData";
    t.fields = {
        integer("Alias_CN"),
        text("Alias_Year", 4),
        text("Alias_Name", 10),
        integer("Alias_LastN"),
        text("Alias_LastNa", 30),
        text("Alias_LastD", 4),
        logical("Alias_Post"),
        logical("Alias_Close"),
    };
    // A composite key: one row per company number and year.
    t.primaryKey = {"Alias_CN", "Alias_Year"};
    // Alias names compare without regard to case.
    t.indexes = {noCase("Alias_Name", {"Alias_Name"})};
    return t;
}

TableDef lng()
{
    TableDef t;
    t.name = "Lng";
    t.fields = {text("CName", 50), integer("Lang")};
    t.primaryKey = {"CName"};
    return t;
}

TableDef reportNames(QString name)
{
    TableDef t;
    // reportNames builds both Rprts and SRprts, so the two tables share the same columns and key
    // and differ only in name.
    t.name = std::move(name);
    // The report itself is kept with its name, so that it runs on every workstation of a
    // shared server: the SQL (RSql), its option lines (RTbl), summary lines (RExp) and the
    // position of its database in the builder's list (RAls), as in its files.
    t.fields = {text("RName", 80), text("RSql", 0), text("RTbl", 0), text("RExp", 0), integer("RAls")};
    t.primaryKey = {"RName"};
    return t;
}

// ---- company year: accounting -------------------------------------------------------------

TableDef accData()
{
    TableDef t;
    t.name = "AccData";
    t.fields = {
        text("Acc_No", 10),
        text("Acc_AName", 50),
        withDefault(text("Acc_D_C", 6), "Debit"),
        withDefault(text("Acc_Kind", 6), "Master"),
        text("Acc_Up_No", 10),
        money("Acc_FBal"),
        money("Acc_TD"),
        money("Acc_TC"),
        date("Acc_Date"),
        withDefault(text("Acc_Bs", 30), "Balance Sheet"),
        withDefault(text("Acc_Print", 5), "True"),
        blankDefault(money("CBal")),
        blankDefault(integer("CostNo")),
        withDefault(text("Acc_PrBr", 5), "False"),
        integer("BSGroup"),
        integer("BSOrder"),
        text("Acc_AName2", 50),
    };
    // Alongside the key, every secondary index on AccData is case-insensitive, including the one
    // on the Acc_Date date field.
    t.primaryKey = {"Acc_No"};
    t.indexes = {
        noCase("Acc_Na", {"Acc_AName"}),
        noCase("Acc_D", {"Acc_Date"}),
        noCase("Acc_Dc", {"Acc_D_C"}),
        noCase("Acc_K", {"Acc_Kind"}),
        noCase("Acc_Up", {"Acc_Up_No"}),
    };
    return t;
}

TableDef costData()
{
    TableDef t;
    t.name = "CostData";
    t.fields = {integer("Cost_No"), text("Cost_AName", 40), text("Cost_Rem", 100)};
    t.primaryKey = {"Cost_No"};
    t.indexes = {noCase("Cost_An", {"Cost_AName"})};
    return t;
}

TableDef bsGroup()
{
    TableDef t;
    t.name = "BSGroup";
    t.fields = {integer("GroupNo"), text("GroupName", 50)};
    t.primaryKey = {"GroupNo"};
    return t;
}

TableDef dVoucher()
{
    TableDef t;
    t.name = "DVoucher";
    t.fields = {
        autoInc("Counter"),
        integer("VNo"),
        date("VDate"),
        integer("SN"),
        text("CodeNo", 20),
        text("Unit", 11),
        text("Remarks", 12),
        text("Details", 30),
        number("Qty"),
        money("UnitPrice"),
        text("RName", 40),
        money("Amount"),
    };
    // The key starts with the AutoInc Counter, so lines of the same voucher stay distinct. The
    // trailing VNo and VDate match MVoucher's key.
    t.primaryKey = {"Counter", "VNo", "VDate"};
    t.indexes = {plain("voc", {"VNo", "VDate"}), plain("VDate"), plain("VNo")};
    // Each line needs an MVoucher row with the same VNo and VDate. The tests expect an orphan
    // insert to fail with MasterMissing, and deleting a master that still has lines to fail with
    // DetailsExist.
    t.link = link("voc", {"VNo", "VDate"}, "MVoucher", {"VNo", "VDate"});
    return t;
}

// Neither program opens EmpData or LendData; they carry only what their keys and indexes
// need plus the obvious payroll columns.
TableDef empData()
{
    TableDef t;
    t.name = "EmpData";
    t.fields = {
        integer("Emp_No"),
        text("Emp_AName", 50),
        text("Emp_Kind", 20),
        text("Emp_Addr", 100),
        text("Emp_FileNo", 20),
        text("Emp_CardNo", 20),
        text("Emp_Phone1", 15),
        text("Emp_Phone2", 15),
        money("Emp_Salary"),
        text("Emp_Rem", 100),
    };
    t.primaryKey = {"Emp_No"};
    t.indexes = {
        noCase("Emp_PH1", {"Emp_Phone1"}),
        noCase("Emp_CN", {"Emp_CardNo"}),
        noCase("Emp_FN", {"Emp_FileNo"}),
        noCase("Emp_AD", {"Emp_Addr"}),
        noCase("Emp_K", {"Emp_Kind"}),
        noCase("Emp_N", {"Emp_AName"}),
    };
    return t;
}

TableDef glData()
{
    TableDef t;
    t.name = "GlData";
    t.fields = {
        required(integer("Gl_No")),
        required(date("Gl_Date")),
        integer("Gl_CostNo"),
        text("Gl_Rem", 100),
        money("Gl_TD"),
        money("Gl_TC"),
        blankDefault(logical("Gl_Post")),
    };
    t.primaryKey = {"Gl_No"};
    t.indexes = {noCase("GlD", {"Gl_Date"})};
    return t;
}

TableDef glTrData()
{
    TableDef t;
    t.name = "GlTrData";
    t.fields = {
        integer("Gl_No"),
        autoInc("GL_Count"),
        required(text("GlTr_AccNo", 10)),
        money("GlTr_D"),
        money("GlTr_C"),
        text("GlTr_Rem", 100),
        date("Gltr_Date"),
        integer("CostNo"),
        integer("Gltr_KindN"),
        text("Gltr_KindD", 8),
        text("Gltr_AccName", 50),
    };
    // GL_Count separates the lines of one journal entry. The account number is part of the key and
    // is also required.
    t.primaryKey = {"Gl_No", "GL_Count", "GlTr_AccNo"};
    t.indexes = {plain("Gl_No"), noCase("GAN", {"GlTr_AccNo"})};
    // Journal lines hang on GlData through Gl_No. A rebuild over lines whose header was removed
    // fails with MasterMissing rather than dropping them.
    t.link = link("glrf", {"Gl_No"}, "GlData", {"Gl_No"});
    return t;
}

// Journal movement per account and month, kept by the engine for reports over whole months.
TableDef glTrMonth()
{
    // Derived from the GlTrData definition, keyed by the account and date columns, and summing the
    // debit and credit columns. passTables adds it to any pass whose names contain its sums
    // source.
    return db::monthlySumsTable("GlTrMonth", glTrData(), "GlTr_AccNo", "Gltr_Date", {"GlTr_D", "GlTr_C"});
}

TableDef lendData()
{
    TableDef t;
    t.name = "LendData";
    t.fields = {
        integer("Lend_No"),
        integer("Lend_EmpNo"),
        date("Lend_Date"),
        money("Lend_Amount"),
        text("Lend_Rem", 100),
        // Number of instalments: a loan is repaid in one at least.
        atLeast(withDefault(number("Lend_Count"), QVariant(1.0)), 1.0),
        money("Lend_Paid"),
    };
    t.primaryKey = {"Lend_No", "Lend_EmpNo"};
    t.indexes = {noCase("ld", {"Lend_Date"}), noCase("len", {"Lend_EmpNo"})};
    return t;
}

TableDef mVoucher()
{
    TableDef t;
    t.name = "MVoucher";
    t.fields = {
        integer("VNo"),
        date("VDate"),
        text("Address", 100),
        text("LPO", 150),
        text("DbAcc", 10),
        text("CRAcc", 10),
        blankDefault(logical("Posted")),
        text("TAmount", 100),
        integer("VGl_No"),
        text("Terms", 2),
    };
    t.primaryKey = {"VNo", "VDate"};
    t.indexes = {plain("VNo")};
    return t;
}

TableDef recData()
{
    TableDef t;
    t.name = "RecData";
    t.fields = {
        integer("Rec_No"),
        withDefault(text("IsRec", 5), "True"),
        date("Rec_Date"),
        text("Rec_Name", 50),
        text("Rec_Kind", 5),
        required(text("Rec_AccN", 10)),
        text("Rec_AccName", 50),
        integer("Rec_CostNo"),
        blankDefault(logical("Rec_Post")),
        integer("RGl_No"),
        text("Rec_Rem", 60),
    };
    t.primaryKey = {"Rec_No", "IsRec"};
    t.indexes = {noCase("RCD", {"Rec_Date"})};
    return t;
}

TableDef recTrData()
{
    TableDef t;
    t.name = "RecTrData";
    t.fields = {
        integer("Rec_No"),
        withDefault(text("IsRec", 5), "True"),
        autoInc("RecTr_Count"),
        money("RecTr_Amount"),
        text("RecTr_AccNo", 10),
        integer("RecTr_ChN"),
        text("RecTr_CHB", 30),
        date("RecTr_ChDate"),
        text("RecTr_Des", 50),
    };
    // Header key (Rec_No, IsRec) plus a per-header counter. The first two columns are also the
    // link to RecData.
    t.primaryKey = {"Rec_No", "IsRec", "RecTr_Count"};
    t.indexes = {plain("Rec_No")};
    t.link = link("RRF", {"Rec_No", "IsRec"}, "RecData", {"Rec_No", "IsRec"});
    return t;
}

TableDef workP()
{
    TableDef t;
    t.name = "WorkP";
    t.fields = {
        integer("WPN"),
        text("AccN", 10),
        date("WDate"),
        money("Profit"),
        money("Begin"),
        money("Ending"),
    };
    t.primaryKey = {"WPN"};
    t.indexes = {plain("WDate"), plain("ACCN", {"AccN"})};
    return t;
}

// ---- company year: stock ------------------------------------------------------------------

TableDef accState()
{
    TableDef t;
    t.name = "ACCState";
    t.fields = {
        text("AccountNo", 10),
        text("Desc", 100),
        number("Phone"),
        number("Fax"),
        text("Desc2", 100),
    };
    t.primaryKey = {"AccountNo"};
    return t;
}

TableDef customer()
{
    TableDef t;
    t.name = "Customer";
    t.fields = {
        text("CustNo", 10),
        text("Company", 50),
        text("Addr1", 30),
        text("City", 15),
        text("Zip", 10),
        text("Country", 20),
        text("Phone", 15),
        text("FAX", 15),
        text("Contact", 20),
        date("LastInvoiceDate"),
        text("Kind", 20),
    };
    t.primaryKey = {"CustNo"};
    t.indexes = {noCase("ByCompany", {"Company"})};
    return t;
}

TableDef employee()
{
    TableDef t;
    t.name = "Employee";
    t.fields = {
        integer("EmpNo"),
        text("LastName", 20),
        text("FirstName", 15),
        text("PhoneExt", 4),
        timestamp("HireDate"),
        number("Salary"),
    };
    t.primaryKey = {"EmpNo"};
    t.indexes = {noCase("ByName", {"LastName", "FirstName"})};
    return t;
}

TableDef items()
{
    TableDef t;
    t.name = "Items";
    t.fields = {
        number("OrderNo"),
        withDefault(text("Kind", 20), "Stores"),
        number("ItemNo"),
        text("PartNo", 20),
        date("TrDate"),
        integer("Qty"),
        number("Discount"),
        number("UnitCost"),
        number("StoreN"),
        number("EntryPrice"),
        text("VendorNo", 10),
        text("Remarks", 150),
    };
    t.primaryKey = {"OrderNo", "Kind", "ItemNo", "PartNo"};
    t.indexes = {
        plain("Discount"),
        plain("Qty"),
        noCase("ByOrderNo", {"OrderNo"}),
        plain("PartNo"),
        plain("TrDate"),
        noCase("od", {"OrderNo", "Kind"}),
    };
    // Items rows belong to an Orders row with the same OrderNo and Kind, which is exactly Orders'
    // primary key.
    t.link = link("it", {"OrderNo", "Kind"}, "Orders", {"OrderNo", "Kind"});
    return t;
}

TableDef mItems()
{
    TableDef t;
    t.name = "MItems";
    t.fields = {
        text("PartNo", 20),
        text("UnitKind", 15),
        text("Description", 80),
        blankDefault(number("Cost")),
        blankDefault(number("ListPrice")),
        blankDefault(number("PPrice")),
        text("Remarks", 150),
        date("ExpDate"),
    };
    t.primaryKey = {"PartNo"};
    return t;
}

TableDef orders()
{
    TableDef t;
    t.name = "Orders";
    t.fields = {
        atLeast(required(number("OrderNo")), 1.0),
        withDefault(text("Kind", 20), "Stores"),
        text("CustNo", 10),
        date("SaleDate"),
        date("ShipDate"),
        integer("EmpNo"),
        text("ShipToContact", 20),
        text("ShipToAddr1", 30),
        text("ShipToCity", 15),
        text("ShipToZip", 10),
        text("ShipToCountry", 20),
        text("ShipToPhone", 15),
        text("ShipVIA", 7),
        text("PO", 15),
        text("Terms", 6),
        text("PaymentMethod", 7),
        blankDefault(number("ItemsTotal")),
        blankDefault(number("AmountPaid")),
        number("VisaPaid"),
        number("CheckPaid"),
        blankDefault(number("Discount")),
        text("JobNo", 15),
        text("DCustNo", 10),
        number("StoreN1"),
        number("StoreN2"),
        number("VListNo"),
        date("VVDate"),
    };
    // Acc1 to Acc5 come before Post, and Acc6 to Acc8 come after RorderN, so the column order is
    // split across two numbered calls.
    t.fields += numbered("Acc", 1, 5, 10);
    t.fields += {
        logical("Post"),
        blankDefault(number("GlNo")),
        number("RorderN"),
        text("VendorNo", 10),
    };
    t.fields += numbered("Acc", 6, 8, 10);
    t.fields += {
        number("SumExtPrice"),
        number("SumCostPrice"),
        number("GlNo2"),
    };
    t.primaryKey = {"OrderNo", "Kind"};
    t.indexes = {plain("CustNo")};
    return t;
}

TableDef parts()
{
    TableDef t;
    t.name = "Parts";
    t.fields = {
        number("StoreN"),
        text("PartNo", 20),
        required(text("VendorNo", 10)),
        date("BDate"),
        number("C_OnHand"),
        number("InitQ"),
        number("OnHand"),
        number("OnOrder"),
        number("OrderLimit"),
        number("Tot"),
    };
    t.primaryKey = {"StoreN", "PartNo", "VendorNo"};
    t.indexes = {
        plain("PartNo"),
        noCase("SP", {"StoreN", "PartNo"}),
        noCase("SN", {"StoreN"}),
        plain("VendorNo"),
    };
    // Each Parts row needs its part number in MItems, whose key is PartNo alone.
    t.link = link("pn", {"PartNo"}, "MItems", {"PartNo"});
    return t;
}

TableDef storeData()
{
    TableDef t;
    t.name = "StoreData";
    t.fields = {
        number("Store_No"),
        text("Store_Name", 15),
        text("Store_Addr", 30),
        text("Store_rem", 30),
    };
    t.primaryKey = {"Store_No"};
    return t;
}

TableDef vendors()
{
    TableDef t;
    t.name = "Vendors";
    t.fields = {
        text("VendorNo", 10),
        text("VendorName", 50),
        text("Address1", 30),
        date("LastInvoiceDate"),
        text("City", 20),
        text("Zip", 10),
        text("Country", 15),
        text("Phone", 15),
        text("FAX", 15),
        logical("Preferred"),
        withDefault(text("Kind", 6), "Local"),
    };
    t.primaryKey = {"VendorNo"};
    return t;
}

TableDef vList()
{
    TableDef t;
    t.name = "VList";
    t.fields = {
        text("VendorNo", 10),
        text("VListNo", 10),
        date("VVDate"),
        text("Terms", 6),
        text("OrderNo", 20),
        date("RecDate"),
        number("Amount"),
    };
    // A five-column key, so the same vendor list may appear under several terms and orders.
    t.primaryKey = {"VendorNo", "VListNo", "VVDate", "Terms", "OrderNo"};
    t.indexes = {
        plain("OrderNo"),
        noCase("ListSD", {"VVDate"}),
        noCase("ListRD", {"RecDate"}),
    };
    return t;
}

// A linear scan that returns the first match, ignoring case. The pointer refers into the given
// list, which stays valid because both lists are function-local statics.
db::TableDef const* findIn(QList<TableDef> const& tables, QStringView name)
{
    for (auto const& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace

QList<TableDef> const& masterTables()
{
    // Built once on first use; C++ makes that initialisation thread-safe. The lists are const for
    // the rest of the program.
    static QList<TableDef> const tables{
        compData(), aliasData(), lng(), reportNames("Rprts"), reportNames("SRprts"),
    };
    return tables;
}

QList<TableDef> const& yearTables()
{
    // GlTrMonth comes last, after the tables it is derived from. glTrMonth() builds its own copy
    // of the GlTrData definition.
    static QList<TableDef> const tables{
        accData(), costData(), bsGroup(), dVoucher(), empData(), glData(),
        glTrData(), lendData(), mVoucher(), recData(), recTrData(), workP(),
        accState(), customer(), employee(), items(), mItems(), orders(),
        parts(), storeData(), vendors(), vList(),
        glTrMonth(),
    };
    return tables;
}

QStringList const& accountingPass()
{
    // These are the first twelve entries of yearTables, in the same order.
    static QStringList const names{
        "AccData", "CostData", "BSGroup", "DVoucher", "EmpData", "GlData",
        "GlTrData", "LendData", "MVoucher", "RecData", "RecTrData", "WorkP",
    };
    return names;
}

QStringList const& stockPass()
{
    // Includes the accounting tables that stock work also touches, so the two passes overlap, for
    // example in AccData and GlTrData.
    static QStringList const names{
        "AccData", "ACCState", "CostData", "Customer", "DVoucher", "EmpData", "Employee",
        "GlData", "GlTrData", "Items", "LendData", "MItems", "MVoucher", "Orders", "Parts",
        "RecData", "RecTrData", "StoreData", "Vendors", "VList",
    };
    return names;
}

QList<db::TableDef> passTables(QStringList const& pass)
{
    QList<TableDef> tables;
    for (auto const& name : pass)
        tables << table(name);
    // Derived tables follow the named ones. Both passes contain GlTrData, so both end with
    // GlTrMonth.
    for (auto const& t : yearTables())
        if (t.sums && pass.contains(t.sums->source, Qt::CaseInsensitive))
            tables << t;
    return tables;
}

db::TableDef const* findTable(QStringView name)
{
    // Master tables are searched first, so a name found in both lists resolves to the master
    // definition.
    if (auto const* t = findIn(masterTables(), name))
        return t;
    return findIn(yearTables(), name);
}

db::TableDef const& table(QStringView name)
{
    auto const* t = findTable(name);
    // Callers use this for names written in code, where a missing table means the schema and the
    // code disagree.
    Q_ASSERT_X(t, "schema::table", "table missing from the schema");
    return *t;
}

} // namespace orbalt::schema
