<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>orbalt::accounts::YearChart</name>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Save Chart as Picture...</source>
        <translation>حفظ الرسم البياني كصورة...</translation>
    </message>
    <message>
        <source>Save Chart as PDF...</source>
        <translation>حفظ الرسم البياني كملف بي دي اف...</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>الرسم البياني</translation>
    </message>
    <message>
        <source>Revenue, Expenses and Result by Month</source>
        <translation>الإيرادات والمصروفات والنتيجة لكل شهر</translation>
    </message>
    <message>
        <source>Revenue</source>
        <translation>الإيرادات</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>المصروفات</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>النتيجة</translation>
    </message>
    <message>
        <source>Cash Balance at Month End</source>
        <translation>رصيد النقدية في نهاية الشهر</translation>
    </message>
    <message>
        <source>No cash or bank account in the vouchers yet</source>
        <translation>لا يوجد حساب نقدية أو بنك في السندات بعد</translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>النقدية</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>ملفات بي دي اف (*.pdf)</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>صور (*.png)</translation>
    </message>
    <message>
        <source>The chart was saved in %1</source>
        <translation>تم حفظ الرسم البياني في %1</translation>
    </message>
    <message>
        <source>The chart could not be saved in %1</source>
        <translation>تعذر حفظ الرسم البياني في %1</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>الغاء</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::ReportWindows</name>
    <message>
        <source>Preparing %1</source>
        <translation>جاري اعداد %1</translation>
    </message>
</context>
<context>
    <name>JournalTransfer</name>
    <message>
        <source>Importing vouchers</source>
        <translation>جاري استيراد القيود</translation>
    </message>
</context>
</TS>
