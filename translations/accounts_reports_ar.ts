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
</context>
</TS>
