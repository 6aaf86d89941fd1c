<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>orbalt::stock::MasterWindow</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Print form image</source>
        <translation>طباعة صورة النموذج</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق</translation>
    </message>
    <message>
        <source>   Print this form?</source>
        <translation>   طباعة هذا النموذج؟</translation>
    </message>
    <message>
        <source>The form could not be printed</source>
        <translation>تعذرت طباعة النموذج</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TBrPartsForm</name>
    <message>
        <source>Yes</source>
        <translation>نعم</translation>
    </message>
    <message>
        <source>No</source>
        <translation>لا</translation>
    </message>
    <message>
        <source>Browse Parts</source>
        <translation>استعراض الاصناف</translation>
    </message>
    <message>
        <source>ItemNo</source>
        <translation>رقم الصنف</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>الوصف</translation>
    </message>
    <message>
        <source>OnHand</source>
        <translation>الرصيد</translation>
    </message>
    <message>
        <source>BackOrd</source>
        <translation>تحت حد الطلب</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;تعديل</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>ا&amp;غلاق</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TEdCustForm</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث حسب:</translation>
    </message>
    <message>
        <source>Customer No</source>
        <translation>رقم العميل</translation>
    </message>
    <message>
        <source>Customer Name</source>
        <translation>اسم العميل</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>الهاتف</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Edit Clients</source>
        <translation>تعديل العملاء</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>الشركة</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>City</source>
        <translation>المدينة</translation>
    </message>
    <message>
        <source>Zip</source>
        <translation>الرمز البريدي</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>الدولة</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>الشخص المسؤول</translation>
    </message>
    <message>
        <source>Last Invoice Date</source>
        <translation>تاريخ اخر فاتورة</translation>
    </message>
    <message>
        <source>FAX</source>
        <translation>الفاكس</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TEdPartsForm</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث حسب:</translation>
    </message>
    <message>
        <source>Store No</source>
        <translation>رقم المخزن</translation>
    </message>
    <message>
        <source>Part No</source>
        <translation>رقم الصنف</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Edit Parts</source>
        <translation>تعديل الاصناف</translation>
    </message>
    <message>
        <source>ItemtNo</source>
        <translation>رقم الصنف</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>الوصف</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>المخازن</translation>
    </message>
    <message>
        <source>Vendor</source>
        <translation>المورد</translation>
    </message>
    <message>
        <source>Vendor Kind</source>
        <translation>نوع المورد</translation>
    </message>
    <message>
        <source>Initial Quantity</source>
        <translation>الكمية الافتتاحية</translation>
    </message>
    <message>
        <source>Q. On Hand</source>
        <translation>الكمية المتوفرة</translation>
    </message>
    <message>
        <source>Acual Quantity</source>
        <translation>الكمية الفعلية</translation>
    </message>
    <message>
        <source>OrderLimit</source>
        <translation>حد الطلب</translation>
    </message>
    <message>
        <source>Backordered</source>
        <translation>تحت حد الطلب</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>الاجمالي</translation>
    </message>
    <message>
        <source>Cost Price</source>
        <translation>سعر التكلفة</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>PurchasePrice</source>
        <translation>سعر الشراء</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>Unit Kind</source>
        <translation>نوع الوحدة</translation>
    </message>
    <message>
        <source>Expiration Date</source>
        <translation>تاريخ الانتهاء</translation>
    </message>
    <message>
        <source>Sort By</source>
        <translation>الترتيب حسب</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TEmp2F</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث حسب:</translation>
    </message>
    <message>
        <source>Employee No</source>
        <translation>رقم الموظف</translation>
    </message>
    <message>
        <source>Employee Last Name</source>
        <translation>اسم عائلة الموظف</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Employee Record</source>
        <translation>سجل الموظفين</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>اسم العائلة</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>الاسم الاول</translation>
    </message>
    <message>
        <source>Phone Ext.</source>
        <translation>الهاتف الداخلي</translation>
    </message>
    <message>
        <source>Hire Date</source>
        <translation>تاريخ التعيين</translation>
    </message>
    <message>
        <source>Salary</source>
        <translation>الراتب</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TMItemsF</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث حسب:</translation>
    </message>
    <message>
        <source>Part No</source>
        <translation>رقم الصنف</translation>
    </message>
    <message>
        <source>Unit Kind</source>
        <translation>نوع الوحدة</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Master Items</source>
        <translation>الاصناف الرئيسية</translation>
    </message>
    <message>
        <source>Item No</source>
        <translation>رقم الصنف</translation>
    </message>
    <message>
        <source>Item Description</source>
        <translation>وصف الصنف</translation>
    </message>
    <message>
        <source>Cost Price</source>
        <translation>سعر التكلفة</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>PurchasePrice</source>
        <translation>سعر الشراء</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>Exp. Date</source>
        <translation>تاريخ الانتهاء</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TStoreF</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث حسب:</translation>
    </message>
    <message>
        <source>Store No</source>
        <translation>رقم المخزن</translation>
    </message>
    <message>
        <source>Store Name</source>
        <translation>اسم المخزن</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>المخازن</translation>
    </message>
    <message>
        <source>Store Address</source>
        <translation>عنوان المخزن</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>ملاحظات</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TVendorF</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث حسب:</translation>
    </message>
    <message>
        <source>Vendor No</source>
        <translation>رقم المورد</translation>
    </message>
    <message>
        <source>Vendor Name</source>
        <translation>اسم المورد</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Vendors Record</source>
        <translation>سجل الموردين</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>City</source>
        <translation>المدينة</translation>
    </message>
    <message>
        <source>Zip</source>
        <translation>الرمز البريدي</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>الدولة</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>الهاتف</translation>
    </message>
    <message>
        <source>FAX</source>
        <translation>الفاكس</translation>
    </message>
    <message>
        <source>Preferred</source>
        <translation>مفضل</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>محلي</translation>
    </message>
    <message>
        <source>Forign</source>
        <translation>خارجي</translation>
    </message>
</context>
</TS>
