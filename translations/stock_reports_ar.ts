<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>orbalt::stock::TListRangeDlg</name>
    <message>
        <source>Items Range</source>
        <translation>مدى الأصناف</translation>
    </message>
    <message>
        <source>Items With Number Ranging:</source>
        <translation>الأصناف ذات الأرقام من:</translation>
    </message>
    <message>
        <source>Stores Range</source>
        <translation>مدى المخازن</translation>
    </message>
    <message>
        <source>Stores With Number Ranging:</source>
        <translation>المخازن ذات الأرقام من:</translation>
    </message>
    <message>
        <source>Parts With Number Ranging:</source>
        <translation>الأصناف ذات الأرقام من:</translation>
    </message>
    <message>
        <source>Quantity With Number Ranging:</source>
        <translation>الكميات من:</translation>
    </message>
    <message>
        <source>Unit Kind Query</source>
        <translation>استعلام الوحدات</translation>
    </message>
    <message>
        <source>Unit Kind Range</source>
        <translation>مدى الوحدات</translation>
    </message>
    <message>
        <source>Vendor Range</source>
        <translation>مدى الموردين</translation>
    </message>
    <message>
        <source>From</source>
        <translation>من</translation>
    </message>
    <message>
        <source>To</source>
        <translation>الى</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>الغاء</translation>
    </message>
</context>
</TS>
