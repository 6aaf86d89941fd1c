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
<context>
    <name>orbalt::stock::TRangeDlg</name>
    <message>
        <source>Item Card</source>
        <translation>كرت صنف</translation>
    </message>
    <message>
        <source>Store Card</source>
        <translation>كرت مخزن</translation>
    </message>
    <message>
        <source>Stores Transaction</source>
        <translation>حركة المخازن</translation>
    </message>
    <message>
        <source>Vendor Card</source>
        <translation>كرت مورد</translation>
    </message>
    <message>
        <source>Orders Report</source>
        <translation>تقرير الحركات</translation>
    </message>
    <message>
        <source>Define Query</source>
        <translation>تحديد الاستعلام</translation>
    </message>
    <message>
        <source>Items with Date ranging:</source>
        <translation>الاصناف بتاريخ من:</translation>
    </message>
    <message>
        <source>Vendors with Date ranging:</source>
        <translation>الموردون بتاريخ من:</translation>
    </message>
    <message>
        <source>Print all orders ranging:</source>
        <translation>طباعة كل الحركات بتاريخ من:</translation>
    </message>
    <message>
        <source>Customers with LastInvoiceDate ranging:</source>
        <translation>العملاء بتاريخ آخر فاتورة من:</translation>
    </message>
    <message>
        <source>Items with Number ranging:</source>
        <translation>الاصناف بالرقم من:</translation>
    </message>
    <message>
        <source>Stores with Number ranging:</source>
        <translation>المخازن بالرقم من:</translation>
    </message>
    <message>
        <source>Vendors with Number ranging:</source>
        <translation>الموردون بالرقم من:</translation>
    </message>
    <message>
        <source>Orders with Number ranging:</source>
        <translation>الحركات بالرقم من:</translation>
    </message>
    <message>
        <source>&amp;From</source>
        <translation>&amp;من</translation>
    </message>
    <message>
        <source>&amp;To</source>
        <translation>&amp;الى</translation>
    </message>
    <message>
        <source>Transaction Type</source>
        <translation>نوع الحركة</translation>
    </message>
    <message>
        <source>Invoice Type</source>
        <translation>نوع الفاتورة</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>مخازن</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>مبيعات</translation>
    </message>
    <message>
        <source>Purchase</source>
        <translation>شراء</translation>
    </message>
    <message>
        <source>Damaged</source>
        <translation>تالف</translation>
    </message>
    <message>
        <source>Sales Return</source>
        <translation>مرتجع مبيعات</translation>
    </message>
    <message>
        <source>Purchase Return</source>
        <translation> مرتجع شراء</translation>
    </message>
    <message>
        <source>Reserved</source>
        <translation>محجوزة</translation>
    </message>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>With Invoice</source>
        <translation>بفاتورة</translation>
    </message>
    <message>
        <source>Without Invoice</source>
        <translation>بدون فاتورة</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>الغاء</translation>
    </message>
    <message>
        <source>  Invalid date specified</source>
        <translation>  تاريخ غير صحيح</translation>
    </message>
    <message>
        <source>&quot;TO&quot; date cannot be less than &quot;FROM&quot; date</source>
        <translation>لا يمكن ان يكون تاريخ &quot;الى&quot; اقل من تاريخ &quot;من&quot;</translation>
    </message>
    <message>
        <source>'%1' is not a valid floating point value</source>
        <translation>'%1' ليست قيمة عددية صحيحة</translation>
    </message>
    <message>
        <source>Invoice</source>
        <translation>فاتورة</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TEdOrderF</name>
    <message>
        <source>Print Invoice</source>
        <translation>طباعة الفاتورة</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TOrdByCustF</name>
    <message>
        <source>Orders By Clients</source>
        <translation>الحركات حسب العملاء</translation>
    </message>
    <message>
        <source>ClientNo</source>
        <translation>رقم العميل</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>الشركة</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>الهاتف</translation>
    </message>
    <message>
        <source>LastInvoiceDate</source>
        <translation>تاريخ آخر فاتورة</translation>
    </message>
    <message>
        <source>OrderNo</source>
        <translation>رقم الحركة</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>SaleDate</source>
        <translation>تاريخ الحركة</translation>
    </message>
    <message>
        <source>ShipDate</source>
        <translation>تاريخ الفاتورة</translation>
    </message>
    <message>
        <source>ItemsTotal</source>
        <translation>اجمالي الاصناف</translation>
    </message>
    <message>
        <source>AmountPaid</source>
        <translation>المبلغ المدفوع</translation>
    </message>
    <message>
        <source>AmountDue</source>
        <translation>المبلغ المستحق</translation>
    </message>
    <message>
        <source>EmpNo</source>
        <translation>رقم الموظف</translation>
    </message>
    <message>
        <source>ShipToContact</source>
        <translation>جهة الاتصال</translation>
    </message>
    <message>
        <source>ShipToAddr1</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>ShipToCity</source>
        <translation>المدينة</translation>
    </message>
    <message>
        <source>ShipToPhone</source>
        <translation>هاتف الشحن</translation>
    </message>
    <message>
        <source>Activate Query</source>
        <translation>تفعيل الاستعلام</translation>
    </message>
    <message>
        <source>&amp;Define Query</source>
        <translation>&amp;تحديد الاستعلام</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;اغلاق</translation>
    </message>
    <message>
        <source>No matching records in the specified date range.</source>
        <translation>لا توجد سجلات مطابقة في الفترة المحددة.</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TFastQueryF</name>
    <message>
        <source>Fast Items Query</source>
        <translation>استعلام سريع عن الاصناف</translation>
    </message>
    <message>
        <source>PartNo</source>
        <translation>رقم الصنف</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>الوصف</translation>
    </message>
    <message>
        <source>StoreN</source>
        <translation>رقم المخزن</translation>
    </message>
    <message>
        <source>Store Name</source>
        <translation>اسم المخزن</translation>
    </message>
    <message>
        <source>VendorNo</source>
        <translation>رقم المورد</translation>
    </message>
    <message>
        <source>OnHand</source>
        <translation>الرصيد</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>Search by</source>
        <translation>البحث بـ</translation>
    </message>
    <message>
        <source>Total Quantity</source>
        <translation>اجمالي الكمية</translation>
    </message>
    <message>
        <source>Total Price</source>
        <translation>اجمالي السعر</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;اغلاق</translation>
    </message>
</context>
</TS>
