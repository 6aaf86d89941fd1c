<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>orbalt::stock::TMainF</name>
    <message>
        <source>Main Data</source>
        <translation>البيانات الاساسية</translation>
    </message>
    <message>
        <source>Company Data</source>
        <translation>بيانات الشركة</translation>
    </message>
    <message>
        <source>Main Stock Data</source>
        <translation>بيانات المخزون الاساسية</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>المخازن</translation>
    </message>
    <message>
        <source>Vendors</source>
        <translation>الموردون</translation>
    </message>
    <message>
        <source>Master Items</source>
        <translation>الاصناف الرئيسية</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>الاصناف</translation>
    </message>
    <message>
        <source>Employees</source>
        <translation>الموظفون</translation>
    </message>
    <message>
        <source>Clients</source>
        <translation>العملاء</translation>
    </message>
    <message>
        <source>Fast Items Query</source>
        <translation>استعلام سريع عن الاصناف</translation>
    </message>
    <message>
        <source>Transactions</source>
        <translation>الحركة</translation>
    </message>
    <message>
        <source>Stock Transactions</source>
        <translation>حركات المخزون</translation>
    </message>
    <message>
        <source>Stock Query</source>
        <translation>استعلام المخزون</translation>
    </message>
    <message>
        <source>Client / Ord</source>
        <translation>طلبات العملاء</translation>
    </message>
    <message>
        <source>Stock Close</source>
        <translation>اقفال المخزون</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>التقارير</translation>
    </message>
    <message>
        <source>Main Stock Reports</source>
        <translation>تقارير المخزون الاساسية</translation>
    </message>
    <message>
        <source>Stock Trans. Reports</source>
        <translation>تقارير حركات المخزون</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>خيارات</translation>
    </message>
    <message>
        <source>Report Builder</source>
        <translation>صانع التقارير</translation>
    </message>
    <message>
        <source>Close Stock Period</source>
        <translation>اغلاق فترة المخزون</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>عربي</translation>
    </message>
    <message>
        <source>English</source>
        <translation>انجليزي</translation>
    </message>
    <message>
        <source>&amp;Query</source>
        <translation>ا&amp;ستعلام</translation>
    </message>
    <message>
        <source>Open Specific Account</source>
        <translation>فتح حسابات معينة</translation>
    </message>
    <message>
        <source>Change Active Password</source>
        <translation>تغيير كلمة السر النشطة</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>&amp;Transactions</source>
        <translation>ال&amp;حركات</translation>
    </message>
    <message>
        <source>Calculator</source>
        <translation>آلة حاسبة</translation>
    </message>
    <message>
        <source>&amp;Close Period</source>
        <translation>ا&amp;غلاق الفترة</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>&amp;Items R.</source>
        <translation>تقرير ال&amp;اصناف</translation>
    </message>
    <message>
        <source>It&amp;ems R2.</source>
        <translation>تقرير الاصناف &amp;2</translation>
    </message>
    <message>
        <source>E&amp;nding Stock R.</source>
        <translation>تقرير مخزون آ&amp;خر المدة</translation>
    </message>
    <message>
        <source>Sto&amp;re R.</source>
        <translation>تقرير حركة ال&amp;مخازن</translation>
    </message>
    <message>
        <source>Ite&amp;m Card R.</source>
        <translation>تقرير &amp;كارت الصنف</translation>
    </message>
    <message>
        <source>&amp;Orders R.</source>
        <translation>تقرير ال&amp;طلبات</translation>
    </message>
    <message>
        <source>Item&amp;s Total R.</source>
        <translation>تقرير ا&amp;جمالي الاصناف</translation>
    </message>
    <message>
        <source>&amp;Unit Kind R.</source>
        <translation>تقرير &amp;نوع الوحدة</translation>
    </message>
    <message>
        <source>&amp;Vendor Total R.</source>
        <translation>تقرير اجمالي الم&amp;وردين</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; needs the report builder, which is not available yet.</source>
        <translation>التقرير &quot;%1&quot; يحتاج الى صانع التقارير، وهو غير متاح بعد.</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TAboutF</name>
    <message>
        <source>Orbalt Stock Control</source>
        <translation>أوربالت لمراقبة المخزون</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TPasswordDlg</name>
    <message>
        <source>Orbalt Stock Control </source>
        <translation>أوربالت لمراقبة المخزون </translation>
    </message>
</context>
</TS>
