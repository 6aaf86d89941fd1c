<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Messages</name>
    <message>
        <source>A one-character account is at the top of the chart and has no parent</source>
        <translation>الحساب ذو الحرف الواحد في أعلى الشجرة وليس له حساب أعلى</translation>
    </message>
    <message>
        <source>An account cannot be placed under itself or under one of its own accounts</source>
        <translation>لا يمكن وضع الحساب تحت نفسه أو تحت أحد حساباته</translation>
    </message>
    <message>
        <source>Accounts can be placed only under a Master account</source>
        <translation>لا توضع الحسابات إلا تحت حساب رئيسي</translation>
    </message>
    <message>
        <source>The account has transactions; its place in the tree cannot change</source>
        <translation>للحساب حركات ولا يمكن تغيير مكانه في الشجرة</translation>
    </message>
    <message>
        <source>The account has transactions and cannot be deleted</source>
        <translation>للحساب حركات ولا يمكن حذفه</translation>
    </message>
    <message>
        <source>The account has accounts under it; delete them first</source>
        <translation>للحساب حسابات فرعية، احذفها أولا</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::SheetDelivery</name>
    <message>
        <source>The spreadsheet was saved as
%1</source>
        <translation>تم حفظ الجدول في
%1</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TAccF</name>
    <message>
        <source>Master</source>
        <translation>رئيسي</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>فرعي</translation>
    </message>
    <message>
        <source>True</source>
        <translation>نعم</translation>
    </message>
    <message>
        <source>False</source>
        <translation>لا</translation>
    </message>
    <message>
        <source>D+C</source>
        <translation>مدين+دائن</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق</translation>
    </message>
    <message>
        <source>TAccount</source>
        <translation>حسابات المتاجرة</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>أخرى</translation>
    </message>
    <message>
        <source>Delete Account</source>
        <translation>حذف الحساب</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TAccSearchF</name>
    <message>
        <source>Searching By:</source>
        <translation>البحث بـ:</translation>
    </message>
    <message>
        <source>PSearch</source>
        <translation>بحث جزئي</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TAccStatF</name>
    <message>
        <source>Account</source>
        <translation>الحساب</translation>
    </message>
    <message>
        <source>Address2</source>
        <translation>العنوان 2</translation>
    </message>
    <message>
        <source>Account Number</source>
        <translation>رقم الحساب</translation>
    </message>
    <message>
        <source>Account Name</source>
        <translation>اسم الحساب</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث بـ:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TBsGroupF</name>
    <message>
        <source>Group No</source>
        <translation>رقم المجموعة</translation>
    </message>
    <message>
        <source>Group Name</source>
        <translation>اسم المجموعة</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث بـ:</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TCostSearchF</name>
    <message>
        <source>Search By:</source>
        <translation>البحث بـ:</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TLookUpAccPF</name>
    <message>
        <source>D/C</source>
        <translation>مدين/دائن</translation>
    </message>
    <message>
        <source>Acc Up No</source>
        <translation>رقم الحساب الاعلى</translation>
    </message>
    <message>
        <source>Order By Acc No</source>
        <translation>ترتيب برقم الحساب</translation>
    </message>
    <message>
        <source>Order By Acc Name</source>
        <translation>ترتيب باسم الحساب</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث بـ:</translation>
    </message>
    <message>
        <source>Master Accounts LookUp Record</source>
        <translation>قائمة الحسابات الرئيسية</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::VoucherWords</name>
    <message>
        <source>General</source>
        <translation>عام</translation>
    </message>
    <message>
        <source>Reciept</source>
        <translation>قبض</translation>
    </message>
    <message>
        <source>Payment</source>
        <translation>صرف</translation>
    </message>
    <message>
        <source>CrInv</source>
        <translation>فاتورة آجلة</translation>
    </message>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>R/P</source>
        <translation>قبض/صرف</translation>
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
        <source>Cash/Check</source>
        <translation>نقدا/شيك</translation>
    </message>
</context>
<context>
    <name>orbalt::report::ReportPreview</name>
    <message>
        <source>First Page</source>
        <translation>الصفحة الاولى</translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation>الصفحة السابقة</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>الصفحة التالية</translation>
    </message>
    <message>
        <source>Last Page</source>
        <translation>الصفحة الاخيرة</translation>
    </message>
    <message>
        <source>Page Width</source>
        <translation>عرض الصفحة</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>طباعة...</translation>
    </message>
    <message>
        <source>Save as PDF...</source>
        <translation>حفظ كملف PDF...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق</translation>
    </message>
    <message>
        <source> of %1</source>
        <translation> من %1</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>حفظ كملف PDF</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>ملفات PDF (*.pdf)</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::SearchWindow</name>
    <message>
        <source>Search By:</source>
        <translation>البحث بـ:</translation>
    </message>
    <message>
        <source>Search Word</source>
        <translation>كلمة البحث</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TCalcAbF</name>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TColorF</name>
    <message>
        <source>clBlack</source>
        <translation>أسود</translation>
    </message>
    <message>
        <source>clMaroon</source>
        <translation>كستنائي</translation>
    </message>
    <message>
        <source>clGreen</source>
        <translation>أخضر</translation>
    </message>
    <message>
        <source>clOlive</source>
        <translation>زيتوني</translation>
    </message>
    <message>
        <source>clNavy</source>
        <translation>كحلي</translation>
    </message>
    <message>
        <source>clPurple</source>
        <translation>أرجواني</translation>
    </message>
    <message>
        <source>clTeal</source>
        <translation>أزرق مخضر</translation>
    </message>
    <message>
        <source>clGray</source>
        <translation>رمادي</translation>
    </message>
    <message>
        <source>clSilver</source>
        <translation>فضي</translation>
    </message>
    <message>
        <source>clRed</source>
        <translation>أحمر</translation>
    </message>
    <message>
        <source>clLime</source>
        <translation>أخضر فاتح</translation>
    </message>
    <message>
        <source>clYellow</source>
        <translation>أصفر</translation>
    </message>
    <message>
        <source>clBlue</source>
        <translation>أزرق</translation>
    </message>
    <message>
        <source>clFuchsia</source>
        <translation>فوشيا</translation>
    </message>
    <message>
        <source>clAqua</source>
        <translation>سماوي</translation>
    </message>
    <message>
        <source>clWhite</source>
        <translation>أبيض</translation>
    </message>
</context>
</TS>
