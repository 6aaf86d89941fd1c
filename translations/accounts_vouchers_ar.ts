<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar_EG">
<context>
    <name>Messages</name>
    <message>
        <source>CanNot Open New Record</source>
        <translation>للا يمكن فتح سجل جديد</translation>
    </message>
    <message>
        <source>Warning! No Details</source>
        <translation>تحذير ! للا يوجد تفاصيل</translation>
    </message>
    <message>
        <source>Total Not Equals</source>
        <translation>الاجمالي غير متساوي</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>تحذير !</translation>
    </message>
    <message>
        <source>Account Number Not Found</source>
        <translation>رقم الحساب غير موجود</translation>
    </message>
    <message>
        <source>Error !! Account Number Not Found</source>
        <translation>خطأ !! رقم حساب غير موجود</translation>
    </message>
    <message>
        <source>Record Will be Deleted</source>
        <translation>سيتم حذف السجل</translation>
    </message>
    <message>
        <source>The Record Will Be Deleted</source>
        <translation>سيتم حذف السجل</translation>
    </message>
    <message>
        <source>Data in master Not Complete</source>
        <translation>بيانات الفاتورة غير مكتملة</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TGLF</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث بواسطة:</translation>
    </message>
    <message>
        <source>GV No</source>
        <translation>رقم القيد</translation>
    </message>
    <message>
        <source>GV Date</source>
        <translation>تاريخ القيد</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>General Vouchers</source>
        <translation>قيود اليومية</translation>
    </message>
    <message>
        <source>No</source>
        <translation>رقم القيد</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>البيان</translation>
    </message>
    <message>
        <source>Cost Center No</source>
        <translation>رقم مركز التكلفة</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>الاجمالي</translation>
    </message>
    <message>
        <source>Check year</source>
        <translation>التحقق من السنة</translation>
    </message>
    <message>
        <source>Cost Centers</source>
        <translation>مراكز التكلفة</translation>
    </message>
    <message>
        <source>Account No</source>
        <translation>رقم الحساب</translation>
    </message>
    <message>
        <source>Account Name</source>
        <translation>اسم الحساب</translation>
    </message>
    <message>
        <source>Debit</source>
        <translation>مدين</translation>
    </message>
    <message>
        <source>Credit</source>
        <translation>دائن</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>Close Current Voucher</source>
        <translation>اغلاق القيد الحالي</translation>
    </message>
    <message>
        <source>Open New Record</source>
        <translation>فتح قيد جديد</translation>
    </message>
    <message>
        <source>Posted</source>
        <translation>مرحل</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TMainF</name>
    <message>
        <source>Credit Invoices</source>
        <translation>فواتير آجلة</translation>
    </message>
    <message>
        <source>Credit Invoices</source>
        <comment>report</comment>
        <translation>طباعة الفواتير الآجلة</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TRecieveF</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث بواسطة:</translation>
    </message>
    <message>
        <source>Voucher No</source>
        <translation>رقم السند</translation>
    </message>
    <message>
        <source>Voucher Date</source>
        <translation>تاريخ السند</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Reciept Vouchers</source>
        <translation>سندات قبض</translation>
    </message>
    <message>
        <source>Payment Vouchers</source>
        <translation>سندات صرف</translation>
    </message>
    <message>
        <source>No</source>
        <translation>رقم السند</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Cost Center No</source>
        <translation>رقم مركز التكلفة</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>Remarks2</source>
        <translation>ملاحظات2</translation>
    </message>
    <message>
        <source>Payment Method</source>
        <translation>طريقة الدفع</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>اجمالي</translation>
    </message>
    <message>
        <source>Debit Account</source>
        <translation>حساب مدين</translation>
    </message>
    <message>
        <source>Credit Account</source>
        <translation>حساب دائن</translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>نقدا</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>شيك</translation>
    </message>
    <message>
        <source>Check year</source>
        <translation>التحقق من السنة</translation>
    </message>
    <message>
        <source>Cost Centers</source>
        <translation>مراكز التكلفة</translation>
    </message>
    <message>
        <source>Accounts Record</source>
        <translation>سجل الحسابات</translation>
    </message>
    <message>
        <source>Account No</source>
        <translation>رقم الحساب</translation>
    </message>
    <message>
        <source>Account Name</source>
        <translation>اسم الحساب</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>المبلغ</translation>
    </message>
    <message>
        <source>Check No</source>
        <translation>رقم الشيك</translation>
    </message>
    <message>
        <source>Bank</source>
        <translation>البنك</translation>
    </message>
    <message>
        <source>Check Date</source>
        <translation>تاريخ الشيك</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>الوصف</translation>
    </message>
    <message>
        <source>Create G. Voucher</source>
        <translation>اعداد قيد</translation>
    </message>
    <message>
        <source>Open New Record</source>
        <translation>فتح سند جديد</translation>
    </message>
    <message>
        <source>Posted</source>
        <translation>مرحل</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>G.V No =[%1]</source>
        <translation>= قيد رقم %1</translation>
    </message>
</context>
</TS>
