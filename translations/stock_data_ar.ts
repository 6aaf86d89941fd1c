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
</context>
</TS>
