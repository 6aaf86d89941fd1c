<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>orbalt::stock::TCInvoiceDlg</name>
    <message>
        <source>Invoice Date</source>
        <translation>تاريخ الفاتورة</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>الغاء</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TEdOrderF</name>
    <message>
        <source>(DB5)</source>
        <translation>(م5)</translation>
    </message>
    <message>
        <source>(CR3)</source>
        <translation>(د3)</translation>
    </message>
    <message>
        <source>Inv. No</source>
        <translation>رقم الفاتورة</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>ClientNo</source>
        <translation>رقم العميل</translation>
    </message>
    <message>
        <source>Bill To</source>
        <translation>فاتورة باسم</translation>
    </message>
    <message>
        <source>SoldBy</source>
        <translation>البائع</translation>
    </message>
    <message>
        <source>PO</source>
        <translation>أمر الشراء</translation>
    </message>
    <message>
        <source>Terms</source>
        <translation>شروط الدفع</translation>
    </message>
    <message>
        <source>Ship VIA</source>
        <translation>الشحن بواسطة</translation>
    </message>
    <message>
        <source>J.No/O.No</source>
        <translation>رقم العمل/الطلب</translation>
    </message>
    <message>
        <source>Ship To Contact</source>
        <translation>الشحن الى</translation>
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
        <source>OrderNo</source>
        <translation>رقم الحركة</translation>
    </message>
    <message>
        <source>Job No</source>
        <translation>رقم العمل</translation>
    </message>
    <message>
        <source>To Store</source>
        <translation>الى المخزن</translation>
    </message>
    <message>
        <source>Subtotal</source>
        <translation>المجموع الفرعي</translation>
    </message>
    <message>
        <source>DbCostAcc</source>
        <translation>حساب التكلفة مدين</translation>
    </message>
    <message>
        <source>CrCostAcc</source>
        <translation>حساب التكلفة دائن</translation>
    </message>
    <message>
        <source>CRSubtotal</source>
        <translation>المجموع الفرعي دائن</translation>
    </message>
    <message>
        <source>(DB1)Cash</source>
        <translation>(م1) نقدا</translation>
    </message>
    <message>
        <source>(DB2)Discount</source>
        <translation>(م2) الخصم</translation>
    </message>
    <message>
        <source>(DB3)Check</source>
        <translation>(م3) شيك</translation>
    </message>
    <message>
        <source>(DB4)Visa</source>
        <translation>(م4) فيزا</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>الاجمالي</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>المستحق</translation>
    </message>
    <message>
        <source>CRSaleAcc</source>
        <translation>حساب المبيعات دائن</translation>
    </message>
    <message>
        <source>DBAcc1</source>
        <translation>حساب مدين 1</translation>
    </message>
    <message>
        <source>DBAcc2</source>
        <translation>حساب مدين 2</translation>
    </message>
    <message>
        <source>DBAcc3</source>
        <translation>حساب مدين 3</translation>
    </message>
    <message>
        <source>DBAcc4</source>
        <translation>حساب مدين 4</translation>
    </message>
    <message>
        <source>DBAcc5</source>
        <translation>حساب مدين 5</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>المدفوع</translation>
    </message>
    <message>
        <source>Discount</source>
        <translation>الخصم</translation>
    </message>
    <message>
        <source>Debit Acc</source>
        <translation>الحساب المدين</translation>
    </message>
    <message>
        <source>CrAcc1</source>
        <translation>حساب دائن 1</translation>
    </message>
    <message>
        <source>CrAcc2</source>
        <translation>حساب دائن 2</translation>
    </message>
    <message>
        <source>Credit Acc</source>
        <translation>الحساب الدائن</translation>
    </message>
    <message>
        <source>Recieved By</source>
        <translation>استلمها</translation>
    </message>
    <message>
        <source>Vendor Invoice No</source>
        <translation>رقم فاتورة المورد</translation>
    </message>
    <message>
        <source>Vendor Invoice Date</source>
        <translation>تاريخ فاتورة المورد</translation>
    </message>
    <message>
        <source>(DB)Subtotal</source>
        <translation>(م) المجموع الفرعي</translation>
    </message>
    <message>
        <source>(CR1)Paid</source>
        <translation>(د1) المدفوع</translation>
    </message>
    <message>
        <source>(CR2)Discount</source>
        <translation>(د2) الخصم</translation>
    </message>
    <message>
        <source>CrAcc3</source>
        <translation>حساب دائن 3</translation>
    </message>
    <message>
        <source>Vendor</source>
        <translation>المورد</translation>
    </message>
    <message>
        <source>Employee</source>
        <translation>الموظف</translation>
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
        <source>Store</source>
        <translation>المخزن</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>Qty</source>
        <translation>الكمية</translation>
    </message>
    <message>
        <source>Ext. Price</source>
        <translation>القيمة</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>تحويل مخازن</translation>
    </message>
    <message>
        <source>Damaged</source>
        <translation>تالف</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>مبيعات</translation>
    </message>
    <message>
        <source>Sales Return</source>
        <translation>مرتجع مبيعات</translation>
    </message>
    <message>
        <source>Purchase</source>
        <translation>مشتريات</translation>
    </message>
    <message>
        <source>Purchase Return</source>
        <translation>مرتجع مشتريات</translation>
    </message>
    <message>
        <source>Reserved</source>
        <translation>محجوز</translation>
    </message>
    <message>
        <source>Accounts Record</source>
        <translation>سجل الحسابات</translation>
    </message>
    <message>
        <source>Create Invoice</source>
        <translation>انشاء فاتورة</translation>
    </message>
    <message>
        <source>ReCalculate Total</source>
        <translation>اعادة حساب المجموع</translation>
    </message>
    <message>
        <source>Post to Accounts</source>
        <translation>ترحيل الى الحسابات</translation>
    </message>
    <message>
        <source>Stock Transactions</source>
        <translation>حركات المخزون</translation>
    </message>
    <message>
        <source>Select a Part</source>
        <translation>اختر صنف</translation>
    </message>
    <message>
        <source>Check Stock</source>
        <translation>فحص المخزون</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>No</source>
        <translation>الرقم</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>كلمة السر</translation>
    </message>
    <message>
        <source>UnLock Post</source>
        <translation>فك الترحيل</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق</translation>
    </message>
    <message>
        <source>The Data Will be Cancel !!  Proceed </source>
        <translation>سيتم الغاء البيانات !! استمرار </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>تحذير</translation>
    </message>
    <message>
        <source>Warning! You Have to Delete The Details First</source>
        <comment>calendar</comment>
        <translation>تحذير ! يجب الغاء التفاصيل أوللا</translation>
    </message>
    <message>
        <source>Warning! You Have to Delete The Details First</source>
        <translation>تحذير! يجب حذف التفاصيل أوللا</translation>
    </message>
    <message>
        <source>Data Not Complete !</source>
        <translation>بيانات ناقصة</translation>
    </message>
    <message>
        <source>Record Not Found</source>
        <translation>سجل غير موجود</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TLookUpAccPF</name>
    <message>
        <source>Account No</source>
        <translation>رقم الحساب</translation>
    </message>
    <message>
        <source>Account Name</source>
        <translation>اسم الحساب</translation>
    </message>
    <message>
        <source>D/C</source>
        <translation>مدين/دائن</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>نوع الحساب</translation>
    </message>
    <message>
        <source>Acc Up No</source>
        <translation>رقم الحساب الاعلى</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث حسب:</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Order By Acc No</source>
        <translation>ترتيب حسب رقم الحساب</translation>
    </message>
    <message>
        <source>Order By Acc Name</source>
        <translation>ترتيب حسب اسم الحساب</translation>
    </message>
    <message>
        <source>Branch Accounts LookUp Record</source>
        <translation>قائمة الحسابات السريعة</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>الغاء</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TSearchDlg</name>
    <message>
        <source>Store</source>
        <translation>المخزن</translation>
    </message>
    <message>
        <source>Vendor</source>
        <translation>المورد</translation>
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
        <source>On Hand</source>
        <translation>الموجود</translation>
    </message>
    <message>
        <source>Cost</source>
        <translation>التكلفة</translation>
    </message>
    <message>
        <source>List Price</source>
        <translation>سعر البيع</translation>
    </message>
    <message>
        <source>Second Price</source>
        <translation>السعر الثاني</translation>
    </message>
    <message>
        <source>Expiry Date</source>
        <translation>تاريخ الانتهاء</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>الوحدة</translation>
    </message>
    <message>
        <source>Select a Part</source>
        <translation>اختر صنف</translation>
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
        <source>No matching record found.</source>
        <translation>لا يوجد سجل مطابق.</translation>
    </message>
</context>
</TS>
