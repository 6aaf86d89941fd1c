<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>orbalt::stock::TMainPickRpt</name>
    <message>
        <source>Main Stock Reports</source>
        <translation>تقارير المخزون الرئيسية</translation>
    </message>
    <message>
        <source>Stock Trans. Reports</source>
        <translation>تقارير حركة المخزون</translation>
    </message>
    <message>
        <source>Stores Report</source>
        <translation>تقرير المخازن</translation>
    </message>
    <message>
        <source>Vendors Report</source>
        <translation>تقرير الموردين</translation>
    </message>
    <message>
        <source>Master Items Report</source>
        <translation>تقرير الاصناف الرئيسية</translation>
    </message>
    <message>
        <source>Items Report</source>
        <translation>تقرير الاصناف</translation>
    </message>
    <message>
        <source>Employees Report</source>
        <translation>تقرير الموظفين</translation>
    </message>
    <message>
        <source>Customers Report</source>
        <translation>تقرير العملاء</translation>
    </message>
    <message>
        <source>Stores Stock</source>
        <translation>مخزون المخازن</translation>
    </message>
    <message>
        <source>Items Quantity</source>
        <translation>كميات الاصناف</translation>
    </message>
    <message>
        <source>Ending Stock</source>
        <translation>مخزون آخر المدة</translation>
    </message>
    <message>
        <source>Items Report2</source>
        <translation>تقرير الاصناف 2</translation>
    </message>
    <message>
        <source>Item Card</source>
        <translation>كرت صنف</translation>
    </message>
    <message>
        <source>Vendor Card</source>
        <translation>كرت مورد</translation>
    </message>
    <message>
        <source>Stores Transaction</source>
        <translation>حركة المخازن</translation>
    </message>
    <message>
        <source>Orders Report</source>
        <translation>تقرير الحركات</translation>
    </message>
    <message>
        <source>Items Total Report</source>
        <translation>تقرير اجمالي الاصناف</translation>
    </message>
    <message>
        <source>UnitKind Total Report</source>
        <translation>تقرير اجمالي نوع الوحدة</translation>
    </message>
    <message>
        <source>Store Card</source>
        <translation>كرت مخزن</translation>
    </message>
    <message>
        <source>Vendor Total Report</source>
        <translation>تقرير اجمالي الموردين</translation>
    </message>
    <message>
        <source>Not available yet</source>
        <translation>غير متاح بعد</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;طباعة</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;عرض</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;الغاء</translation>
    </message>
</context>
</TS>
