<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>StockDM</name>
    <message>
        <source>Delete order and line items?</source>
        <translation>الغاء الطلب؟</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>تحذير</translation>
    </message>
    <message>
        <source>Deletion not Allowed after OnHands affected</source>
        <translation>الحذف غير مسموح به بعد التأثير على الكميات</translation>
    </message>
    <message>
        <source>Error You Can't Delete This Items, It Has a Transaction other wise reset onhand and on order</source>
        <translation>تحذير للا يمكنك الغاء هذا السجل يوجد له حركة - اذا رغبت اعمل على تصفير الكمية</translation>
    </message>
    <message>
        <source>Data Not Complete !</source>
        <translation>بيانات ناقصة</translation>
    </message>
    <message>
        <source>Posted To G.V.No=</source>
        <translation>مرحل الى قيد رقم</translation>
    </message>
    <message>
        <source>Invoice With Date=</source>
        <comment>Sales</comment>
        <translation>فاتورة بتاريخ</translation>
    </message>
    <message>
        <source>Invoice With Date=</source>
        <comment>Purchase</comment>
        <translation>فاتورة بتاريخ =</translation>
    </message>
    <message>
        <source>Invoice With Date=</source>
        <comment>created</comment>
        <translation>فاتورة بتاريخ=</translation>
    </message>
    <message>
        <source>Warning! you Exceeding the Stores Stock, Proceed?</source>
        <translation>Warning! you Exceeding the Stores Stock, Proceed?</translation>
    </message>
    <message>
        <source>No matching record found</source>
        <translation>No matching record found</translation>
    </message>
    <message>
        <source>Can not Post Record</source>
        <translation>Can not Post Record</translation>
    </message>
    <message>
        <source>Warning! No Details</source>
        <translation>Warning! No Details</translation>
    </message>
    <message>
        <source>The Record Already Not Posted</source>
        <translation>The Record Already Not Posted</translation>
    </message>
    <message>
        <source>Discount is a percentage from 0 to 100</source>
        <translation>الخصم نسبة مئوية من 0 الى 100</translation>
    </message>
    <message>
        <source>%1 is beyond the largest amount, %2</source>
        <translation>%1 يتجاوز أكبر مبلغ، %2</translation>
    </message>
    <message>
        <source>Store %1 holds no stock row of item %2: choose the line&apos;s vendor (VendorNo)</source>
        <translation>المخزن %1 ليس فيه سجل مخزون للصنف %2: اختر مورد السطر (VendorNo)</translation>
    </message>
    <message>
        <source>Line %1 (item %2, store %3, vendor &quot;%4&quot;) has no stock row to move: the invoice is not created</source>
        <translation>السطر %1 (الصنف %2، المخزن %3، المورد &quot;%4&quot;) ليس له سجل مخزون يتحرك: لم تنشأ الفاتورة</translation>
    </message>
    <message>
        <source>AmountDue of %1 has no account to post to: choose %2, or change AmountPaid, Discount, CheckPaid or VisaPaid so that they add up to the total</source>
        <translation>المبلغ المستحق AmountDue وقدره %1 ليس له حساب يرحل اليه: اختر %2، أو عدّل AmountPaid أو Discount أو CheckPaid أو VisaPaid حتى يساوي مجموعها الاجمالي</translation>
    </message>
    <message>
        <source>%1 of %2 has no account to post to: choose %3 or make %1 0</source>
        <translation>%1 وقدره %2 ليس له حساب يرحل اليه: اختر %3 أو اجعل %1 صفرا</translation>
    </message>
    <message>
        <source>%1 is negative (%2): the journal takes no negative amount</source>
        <translation>%1 سالب (%2): اليومية لا تقبل مبلغا سالبا</translation>
    </message>
    <message>
        <source>AmountPaid, Discount, CheckPaid and VisaPaid add up to %1, more than the total SumExtPrice</source>
        <translation>مجموع AmountPaid و Discount و CheckPaid و VisaPaid هو %1، أكثر من الاجمالي SumExtPrice</translation>
    </message>
</context>
</TS>
