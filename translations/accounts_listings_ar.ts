<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>orbalt::accounts::ListingDlg</name>
    <message>
        <source>From No :</source>
        <translation>من رقم:</translation>
    </message>
    <message>
        <source>To No :</source>
        <translation>الى رقم:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>الغاء</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::ListingWindows</name>
    <message>
        <source>Company Data</source>
        <translation>بيانات الشركة</translation>
    </message>
    <message>
        <source>Cost Centers</source>
        <translation>مراكز التكلفة</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>الحسابات</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::RecListingDlg</name>
    <message>
        <source>Type of Voucher</source>
        <translation>نوع السند</translation>
    </message>
    <message>
        <source>Payment Method</source>
        <translation>طريقة الدفع</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TGlQDlg</name>
    <message>
        <source>Dercriped GV Report</source>
        <translation>تقرير قيود اليومية مفصل</translation>
    </message>
    <message>
        <source>Print Continues Pages</source>
        <translation>طباعة متصلة</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TGlQDlg2</name>
    <message>
        <source>Total GV Report</source>
        <translation>تقرير قيود اليومية اجمالي</translation>
    </message>
    <message>
        <source>Voucher Type</source>
        <translation>نوع القيد</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TRecQDlg</name>
    <message>
        <source>Reciept&amp;Payment Descriped Report</source>
        <translation>قبض وصرف مفصل</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TRecQDlg2</name>
    <message>
        <source>Reciept&amp;Payment Total Report</source>
        <translation>قبض وصرف اجمالي</translation>
    </message>
</context>
</TS>
