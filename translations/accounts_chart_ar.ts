<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Search</name>
    <message>
        <source>Record Not Found</source>
        <translation>Record Not Found</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TAccDM</name>
    <message>
        <source>Duplicate Data</source>
        <translation>Duplicate Data</translation>
    </message>
    <message>
        <source>Incomplete Data</source>
        <translation>Incomplete Data</translation>
    </message>
    <message>
        <source>Warning! You Have to Delete The Details First</source>
        <translation>Warning! You Have to Delete The Details First</translation>
    </message>
    <message>
        <source>Warning! you entered a wrong year</source>
        <translation>تحذير ! لقد ادخلت سنة خاطئة</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Account Number Not Found</source>
        <translation>Account Number Not Found</translation>
    </message>
    <message>
        <source>G.V No =[%1]</source>
        <translation>= قيد رقم %1</translation>
    </message>
    <message>
        <source>Wrong Master Account !</source>
        <translation>حساب أساسي خاطئ !</translation>
    </message>
    <message>
        <source>Error in selection</source>
        <translation>خطأ في اللاختيار</translation>
    </message>
    <message>
        <source>You Must Enter Account Up No</source>
        <translation>You Must Enter Account Up No</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TAccF</name>
    <message>
        <source>Master</source>
        <translation>Master</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>Branch</translation>
    </message>
    <message>
        <source>True</source>
        <translation>True</translation>
    </message>
    <message>
        <source>False</source>
        <translation>False</translation>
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
        <source>D+C</source>
        <translation>D+C</translation>
    </message>
    <message>
        <source>Balance Sheet</source>
        <translation>الميزانية العمومية</translation>
    </message>
    <message>
        <source>Profit and Loss</source>
        <translation>الارباح و الخسائر</translation>
    </message>
    <message>
        <source>TAccount</source>
        <translation>TAccount</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Others</translation>
    </message>
    <message>
        <source>No</source>
        <translation>الرقم</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>نوع الحساب</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>النوع</translation>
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
        <source>Account Name2</source>
        <translation>اسم الحساب 2</translation>
    </message>
    <message>
        <source>Debit Balance</source>
        <translation>رصيد مدين</translation>
    </message>
    <message>
        <source>Credit Balance</source>
        <translation>رصيد دائن</translation>
    </message>
    <message>
        <source>Last Transaction Date</source>
        <translation>تاريخ آخر حركة</translation>
    </message>
    <message>
        <source>Ending Balance</source>
        <translation>رصيد آخر المدة</translation>
    </message>
    <message>
        <source>Account Kind</source>
        <translation>نوع الحساب</translation>
    </message>
    <message>
        <source>Branch Printed</source>
        <translation>طباعة الافرع</translation>
    </message>
    <message>
        <source>Account Up No</source>
        <translation>رقم الحساب الاعلى</translation>
    </message>
    <message>
        <source>Cost Center</source>
        <translation>مركز التكلفة</translation>
    </message>
    <message>
        <source>Balance Sheet Group</source>
        <translation>مجموعة الميزانية العمومية</translation>
    </message>
    <message>
        <source>Balance Sheet Order</source>
        <translation>ترتيب الميزانية</translation>
    </message>
    <message>
        <source>Opening Balance</source>
        <translation>الرصيد الافتتاحي</translation>
    </message>
    <message>
        <source>Account Tree Record</source>
        <translation>شجرة الحسابات</translation>
    </message>
    <message>
        <source>Balance Sheet Options</source>
        <translation>خيارات الميزانية العمومية</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>الحسابات</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>تنظيف</translation>
    </message>
    <message>
        <source>Clear CostCenter</source>
        <translation>تنظيف</translation>
    </message>
    <message>
        <source>Sorting By:</source>
        <translation>الترتيب بـ</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Expand TV-&gt;</source>
        <translation>فتح الشجرة</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TAccSearchF</name>
    <message>
        <source>Search for Account</source>
        <translation>بحث عن حساب</translation>
    </message>
    <message>
        <source>Searching By:</source>
        <translation>Searching By:</translation>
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
        <source>PSearch</source>
        <translation>PSearch</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TAccStatF</name>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>Address2</source>
        <translation>Address2</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>الهاتف</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>الفاكس</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>Search By:</translation>
    </message>
    <message>
        <source>Account Number</source>
        <translation>Account Number</translation>
    </message>
    <message>
        <source>Account Name</source>
        <translation>اسم الحساب</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Statement of Account </source>
        <translation>كشف الحساب</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TBsGroupF</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>Search By:</translation>
    </message>
    <message>
        <source>Group No</source>
        <translation>Group No</translation>
    </message>
    <message>
        <source>Group Name</source>
        <translation>Group Name</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Balance Sheet Groups</source>
        <translation>مجموعة الميزانية العمومية</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TCostF</name>
    <message>
        <source>Cost Centers</source>
        <translation>مراكز التكلفة</translation>
    </message>
    <message>
        <source>Cost Center No</source>
        <translation>رقم المركز</translation>
    </message>
    <message>
        <source>Cost Center Name</source>
        <translation>اسم مركز التكلفة</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>Sorting By</source>
        <translation>الترتيب بـ</translation>
    </message>
    <message>
        <source>No</source>
        <translation>الرقم</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>LookUp Cost Centers</source>
        <translation>عرض مراكز التكلفة</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TCostSearchF</name>
    <message>
        <source>Search for Cost Centers</source>
        <translation>البحث عن مراكز التكلفة</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>Search By:</translation>
    </message>
    <message>
        <source>No</source>
        <translation>الرقم</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TLookUpAccPF</name>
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
        <translation>D/C</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>نوع الحساب</translation>
    </message>
    <message>
        <source>Acc Up No</source>
        <translation>Acc Up No</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>Search By:</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Order By Acc No</source>
        <translation>Order By Acc No</translation>
    </message>
    <message>
        <source>Order By Acc Name</source>
        <translation>Order By Acc Name</translation>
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
        <source>Master Accounts LookUp Record</source>
        <translation>Master Accounts LookUp Record</translation>
    </message>
    <message>
        <source>Branch Accounts LookUp Record</source>
        <translation>قائمة الحسابات السريعة</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TLookUpCostF</name>
    <message>
        <source>LookUp Cost Centers</source>
        <translation>عرض مراكز التكلفة</translation>
    </message>
    <message>
        <source>Cost No</source>
        <translation>رقم المركز</translation>
    </message>
    <message>
        <source>Cost Name</source>
        <translation>اسم المركز</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>ملاحظات</translation>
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
</TS>
