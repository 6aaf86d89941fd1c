<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>YearClosing</name>
    <message>
        <source>This will close the current period Temporary,</source>
        <translation>سوف يتم اغلاق هذه الفترة بشكل مؤقت,</translation>
    </message>
    <message>
        <source>Modification Still Allowed</source>
        <translation>مازال مسموح بالتعديل</translation>
    </message>
    <message>
        <source>Create New Year</source>
        <translation>تخليق سنة جديدة</translation>
    </message>
    <message>
        <source>This will close the current period Finaly,</source>
        <translation>سوف يتم اغلاق هذه الفترة بشكل نهائي,</translation>
    </message>
    <message>
        <source>Modification Not Allowed</source>
        <translation>التعديل غير مسموح به</translation>
    </message>
    <message>
        <source>Close This Year</source>
        <translation>اغلاق هذه السنة</translation>
    </message>
    <message>
        <source>You Already closed this current period Finaly,</source>
        <translation>لقد تم اغلاق هذه الفترة بشكل نهائي,</translation>
    </message>
    <message>
        <source>Please Close all other Work Stations</source>
        <translation>يرجى اغلاق نسخ البرنامج على الاجهزة الاخرى</translation>
    </message>
    <message>
        <source>Transfering Data to New Year Progress Bar- please do not intrupt during processing</source>
        <translation>نقل البيانات يتم لسنة جديدة- يرجى عدم المقاطعة</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TEndPeriodF</name>
    <message>
        <source>Closing Period</source>
        <translation>اغلاق فترة</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>الغاء</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TWPF</name>
    <message>
        <source>Month</source>
        <translation>الشهر</translation>
    </message>
    <message>
        <source>ACCNo</source>
        <translation>رقم الحساب</translation>
    </message>
    <message>
        <source>ACCName</source>
        <translation>اسم الحساب</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>تاريخ</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>الارباح</translation>
    </message>
    <message>
        <source>Begin</source>
        <translation>بداية</translation>
    </message>
    <message>
        <source>Ending</source>
        <translation>نهاية</translation>
    </message>
    <message>
        <source>Retained Earnings</source>
        <comment>field</comment>
        <translation>الارباح مدورة</translation>
    </message>
    <message>
        <source>Retained Earnings</source>
        <translation>الارباح المدورة</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق</translation>
    </message>
</context>
</TS>
