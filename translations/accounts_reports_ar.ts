<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>orbalt::accounts::ReportRange</name>
    <message>
        <source>From Account No :</source>
        <translation>من حساب:</translation>
    </message>
    <message>
        <source>To :</source>
        <translation>الى:</translation>
    </message>
    <message>
        <source>From Date :</source>
        <translation>من تاريخ:</translation>
    </message>
    <message>
        <source>To Date :</source>
        <translation>الى تاريخ:</translation>
    </message>
    <message>
        <source>From Cost No :</source>
        <translation>من مركز تكلفة:</translation>
    </message>
    <message>
        <source>To Cost No :</source>
        <translation>الى مركز تكلفة:</translation>
    </message>
    <message>
        <source>Accounts Record</source>
        <translation>سجل الحسابات</translation>
    </message>
    <message>
        <source>Browse calendar</source>
        <translation>التقويم</translation>
    </message>
    <message>
        <source>Disable Cost Center</source>
        <translation>الغاء مراكز التكلفة</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TAccTrDlg</name>
    <message>
        <source>General Ledger Report</source>
        <translation>حساب الاستاذ</translation>
    </message>
    <message>
        <source>Voucher Type</source>
        <translation>نوع القيد</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>الغاء</translation>
    </message>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TBalTrDlg</name>
    <message>
        <source>Trial Balance</source>
        <translation>ميزان المراجعة</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>الغاء</translation>
    </message>
    <message>
        <source>Print Branches</source>
        <translation>طباعة الحسابات الفرعية</translation>
    </message>
    <message>
        <source>Excel</source>
        <translation>اكسل</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>معاينة</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::ReportWindows</name>
    <message>
        <source>Account Statemnet</source>
        <translation>كشف حساب</translation>
    </message>
</context>
</TS>
