<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>orbalt::accounts::SheetReportDlg</name>
    <message>
        <source>&amp;OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Excel</source>
        <translation>اكسل</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>الغاء</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::SpreadsheetFields</name>
    <message>
        <source>Excel</source>
        <translation>اكسل</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>اسم الملف</translation>
    </message>
    <message>
        <source>WorkSheet Name</source>
        <translation>اسم ورقة العمل</translation>
    </message>
    <message>
        <source>Row No</source>
        <translation>رقم السطر</translation>
    </message>
    <message>
        <source>Add to Existing Data</source>
        <translation>اضافة الى بيانات موجودة</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TBSDlg</name>
    <message>
        <source>Balance Sheet</source>
        <translation>الميزانية العمومية</translation>
    </message>
    <message>
        <source>End of Year Balance Sheet</source>
        <translation>ميزانية آخر العام</translation>
    </message>
    <message>
        <source>Profit &amp; Loss =</source>
        <translation>الارباح و الخسائر</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TProDlg</name>
    <message>
        <source>TAccounts</source>
        <translation>حسابات المتاجرة</translation>
    </message>
    <message>
        <source>Profit and Loss</source>
        <translation>اللارباح و الخسائر</translation>
    </message>
    <message>
        <source>Specify Cost Rang</source>
        <translation>تحديد مدى مراكز التكلفة</translation>
    </message>
    <message>
        <source>Disable TAccounts</source>
        <translation>الغاء المتاجرة</translation>
    </message>
</context>
</TS>
