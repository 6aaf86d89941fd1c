<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>StockClosing</name>
    <message>
        <source>This will Transfer Current Stock Data to new year Stock Data </source>
        <translation>سيتم ترحيل بيانات المخزون الحالية الى بيانات مخزون السنة الجديدة</translation>
    </message>
    <message>
        <source>Warning !! This procedure should be processed once only at the end of the year</source>
        <translation>تحذير !! يجب تنفيذ هذا الاجراء مرة واحدة فقط في نهاية السنة</translation>
    </message>
    <message>
        <source>Repeating this prcedure will replace your New data with the previous year data</source>
        <translation>تكرار هذا الاجراء سيستبدل بيانات السنة الجديدة ببيانات السنة السابقة</translation>
    </message>
    <message>
        <source>Please Close all other Work Stations</source>
        <translation>يرجى اغلاق نسخ البرنامج على الاجهزة الاخرى</translation>
    </message>
    <message>
        <source>Transfering Data  Progress Bar- please do not interrupt during processing</source>
        <translation>ترحيل البيانات - يرجى عدم المقاطعة أثناء التنفيذ</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TCloseSTF</name>
    <message>
        <source>Closing Stock</source>
        <translation>اغلاق المخزون</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>المخزن</translation>
    </message>
    <message>
        <source>Total Cost</source>
        <translation>اجمالي التكلفة</translation>
    </message>
</context>
<context>
    <name>orbalt::stock::TEndPeriodF</name>
    <message>
        <source>Closing Period</source>
        <translation>اغلاق فترة</translation>
    </message>
    <message>
        <source>Transfer Stock Data</source>
        <translation>ترحيل بيانات المخزون</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>الغاء</translation>
    </message>
</context>
</TS>
