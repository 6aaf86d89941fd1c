<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Messages</name>
    <message>
        <source>Year Already Exist!</source>
        <translation>السنة موجودة بالفعل!</translation>
    </message>
    <message>
        <source>Year Does Not Exist!</source>
        <translation>السنة غير موجودة!</translation>
    </message>
    <message>
        <source>Do you want to delete this Year?</source>
        <translation>هل تريد حذف هذه السنة؟</translation>
    </message>
    <message>
        <source>The open year cannot be deleted; open another year first</source>
        <translation>لا يمكن حذف السنة المفتوحة؛ افتح سنة اخرى اولا</translation>
    </message>
    <message>
        <source>Record Not Found</source>
        <translation>السجل غير موجود</translation>
    </message>
    <message>
        <source>Sorry wrong Password , Program will be terminated</source>
        <translation>عفوا كلمة السر خاطئة ، سيتم انهاء البرنامج</translation>
    </message>
    <message>
        <source>Duplicate Data</source>
        <translation>بيانات مكررة</translation>
    </message>
    <message>
        <source>Incomplete Data</source>
        <translation>بيانات غير مكتملة</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>حذف السجل؟</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>تحذير</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>نعم</translation>
    </message>
    <message>
        <source>No</source>
        <translation>لا</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>'%1' is not a valid date</source>
        <translation>'%1' ليس تاريخا صحيحا</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TAboutF</name>
    <message>
        <source>About</source>
        <translation>بيانات فنية</translation>
    </message>
    <message>
        <source>Orbalt Accounting</source>
        <translation>أوربالت للمحاسبة</translation>
    </message>
    <message>
        <source>This Program Uses SQLite and PostgreSQL through Qt</source>
        <translation>يستخدم هذا البرنامج SQLite و PostgreSQL عبر Qt</translation>
    </message>
    <message>
        <source>(SQL DataBase)</source>
        <translation>(قاعدة بيانات SQL)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق</translation>
    </message>
</context>
<context>
    <name>orbalt::accounts::TMainF</name>
    <message>
        <source>Company</source>
        <translation>الشركة</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>الحسابات</translation>
    </message>
    <message>
        <source>Open Accounts</source>
        <translation>فتح الحسابات</translation>
    </message>
    <message>
        <source>Change Active Password</source>
        <translation>تغيير كلمة السر النشطة</translation>
    </message>
    <message>
        <source>DeActive Closed Year</source>
        <translation>اعادة فتح سنة مغلقة</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>General Vouchers</source>
        <translation>قيود اليومية</translation>
    </message>
    <message>
        <source>Reciept Vouchers</source>
        <translation>سندات القبض</translation>
    </message>
    <message>
        <source>Payment Vouchers</source>
        <translation>سندات الصرف</translation>
    </message>
    <message>
        <source>Trial Balance</source>
        <translation>ميزان المراجعة</translation>
    </message>
    <message>
        <source>General Ledger</source>
        <translation>حساب الاستاذ</translation>
    </message>
    <message>
        <source>TAccounts</source>
        <translation>حسابات المتاجرة</translation>
    </message>
    <message>
        <source>Profit and Loss</source>
        <translation>الارباح و الخسائر</translation>
    </message>
    <message>
        <source>Balance Sheet</source>
        <translation>الميزانية العمومية</translation>
    </message>
    <message>
        <source>Color And BackGround</source>
        <translation>الالوان و الخلفية</translation>
    </message>
    <message>
        <source>Calculator</source>
        <translation>آلة حاسبة</translation>
    </message>
    <message>
        <source>Report Builder</source>
        <translation>صانع التقارير</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>عربي</translation>
    </message>
    <message>
        <source>English</source>
        <translation>انجليزي</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>Main Data</source>
        <translation>البيانات الاساسية</translation>
    </message>
    <message>
        <source>Company Data</source>
        <translation>بيانات الشركة</translation>
    </message>
    <message>
        <source>Cost Centers</source>
        <translation>مراكز التكلفة</translation>
    </message>
    <message>
        <source>Statement of Account </source>
        <translation>كشف الحساب</translation>
    </message>
    <message>
        <source>Balance Sheet Groups</source>
        <translation>مجموعات الميزانية العمومية</translation>
    </message>
    <message>
        <source>DeActive Closing Year</source>
        <translation>اعادة فتح سنة مغلقة</translation>
    </message>
    <message>
        <source>Transactions</source>
        <translation>الحركة</translation>
    </message>
    <message>
        <source>Retained Earnings</source>
        <translation>الارباح المدورة</translation>
    </message>
    <message>
        <source>Closing Period</source>
        <translation>اغلاق فترة</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>التقارير</translation>
    </message>
    <message>
        <source>Company Data</source>
        <comment>report</comment>
        <translation>بيانات الشركة</translation>
    </message>
    <message>
        <source>Cost Centers</source>
        <comment>report</comment>
        <translation>مراكز التكلفة</translation>
    </message>
    <message>
        <source>Accounts</source>
        <comment>report</comment>
        <translation>الحسابات</translation>
    </message>
    <message>
        <source>Described Report</source>
        <comment>general vouchers</comment>
        <translation>تقرير مفصل</translation>
    </message>
    <message>
        <source>Total Report</source>
        <comment>general vouchers</comment>
        <translation>تقرير اجمالي</translation>
    </message>
    <message>
        <source>Reciept/Payment V.</source>
        <translation>سندات قبض/صرف</translation>
    </message>
    <message>
        <source>Described Report</source>
        <comment>receipts</comment>
        <translation>تقرير مفصل</translation>
    </message>
    <message>
        <source>Total Report</source>
        <comment>receipts</comment>
        <translation>تقرير اجمالي</translation>
    </message>
    <message>
        <source>Statement of Account </source>
        <comment>report</comment>
        <translation>كشف حساب</translation>
    </message>
    <message>
        <source>Profit And Loss</source>
        <translation>الارباح و الخسائر</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>خيارات</translation>
    </message>
    <message>
        <source>Color And Background</source>
        <translation>الالوان و الخلفية</translation>
    </message>
    <message>
        <source>Switch to Arabic</source>
        <translation>التحويل للعربي</translation>
    </message>
    <message>
        <source>Switch to English</source>
        <translation>التحويل للانجليزي</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::DbNavigator</name>
    <message>
        <source>First record</source>
        <translation>السجل الاول</translation>
    </message>
    <message>
        <source>Prior record</source>
        <translation>السجل السابق</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>السجل التالي</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>السجل الاخير</translation>
    </message>
    <message>
        <source>Insert record</source>
        <translation>اضافة سجل</translation>
    </message>
    <message>
        <source>Delete record</source>
        <translation>حذف سجل</translation>
    </message>
    <message>
        <source>Edit record</source>
        <translation>تعديل سجل</translation>
    </message>
    <message>
        <source>Post edit</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Cancel edit</source>
        <translation>الغاء التعديل</translation>
    </message>
    <message>
        <source>Refresh data</source>
        <translation>تحديث البيانات</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::HelpWindow</name>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>The help file %1 is missing</source>
        <translation>ملف المساعدة %1 غير موجود</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::ProgramWindow</name>
    <message>
        <source>Open Specific Account</source>
        <translation>فتح حسابات معينة</translation>
    </message>
    <message>
        <source>Change Active Password</source>
        <translation>تغيير كلمة السر النشطة</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>Calculator</source>
        <translation>آلة حاسبة</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>المحتوى</translation>
    </message>
    <message>
        <source>About</source>
        <translation>بيانات فنية</translation>
    </message>
    <message>
        <source>Check Update</source>
        <translation>التحقق من اصدار جديد</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>الادوات</translation>
    </message>
    <message>
        <source>Opening Company</source>
        <translation>شركة جديدة</translation>
    </message>
    <message>
        <source>New Year Entry</source>
        <translation>سنة ادخال جديدة</translation>
    </message>
    <message>
        <source>Closed Alowable Entry Year</source>
        <translation>سنة مغلقة قابلة للتعديل</translation>
    </message>
    <message>
        <source>Closed Year - Read Only</source>
        <translation>سنة مغلقة - قراءة فقط</translation>
    </message>
    <message>
        <source>New Version Released!</source>
        <translation>نسخة جديدة أصدرت!</translation>
    </message>
    <message>
        <source>You have the latest version!</source>
        <translation>للا يوجد اصدار جديد!</translation>
    </message>
    <message>
        <source>Not available yet</source>
        <translation>غير متاح بعد</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TBrDateForm</name>
    <message>
        <source>Select a Date</source>
        <translation>اختار تاريخ</translation>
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
    <name>orbalt::ui::TCalcAbF</name>
    <message>
        <source>About</source>
        <translation>حول</translation>
    </message>
    <message>
        <source>Orbalt Calculator
F10 opens it from any window.</source>
        <translation>آلة أوربالت الحاسبة
يفتحها المفتاح F10 من اي نافذة.</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TCalcF</name>
    <message>
        <source>Sin Rad</source>
        <translation>جيب (راديان)</translation>
    </message>
    <message>
        <source>Cos Rad</source>
        <translation>جيب تمام (راديان)</translation>
    </message>
    <message>
        <source>Tan Rad</source>
        <translation>ظل (راديان)</translation>
    </message>
    <message>
        <source>Calculator</source>
        <translation>آلة حاسبة</translation>
    </message>
    <message>
        <source>About</source>
        <translation>حول</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TColorF</name>
    <message>
        <source>Color Form</source>
        <translation>نافذة الالوان</translation>
    </message>
    <message>
        <source>Text Colour</source>
        <translation>لون النص</translation>
    </message>
    <message>
        <source>Load Skin</source>
        <translation>تحميل واجهة</translation>
    </message>
    <message>
        <source>BG Picture</source>
        <translation>صورة الخلفية</translation>
    </message>
    <message>
        <source>Save And Close</source>
        <translation>حفظ و اغلاق</translation>
    </message>
    <message>
        <source>Close Without Save</source>
        <translation>اغلاق بدون حفظ</translation>
    </message>
    <message>
        <source>Skin files (*.qss)</source>
        <translation>ملفات الواجهة (*.qss)</translation>
    </message>
    <message>
        <source>Cannot read the skin %1</source>
        <translation>لا يمكن قراءة الواجهة %1</translation>
    </message>
    <message>
        <source>All (*.bmp *.png *.jpg *.ico)</source>
        <translation>الكل (*.bmp *.png *.jpg *.ico)</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>صور نقطية (*.bmp)</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>صور PNG (*.png)</translation>
    </message>
    <message>
        <source>JPEG pictures (*.jpg)</source>
        <translation>صور JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>Icons (*.ico)</source>
        <translation>أيقونات (*.ico)</translation>
    </message>
    <message>
        <source>Cannot read the picture %1</source>
        <translation>لا يمكن قراءة الصورة %1</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TCompF2</name>
    <message>
        <source>No</source>
        <translation>الرقم</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>Manager</source>
        <translation>المدير</translation>
    </message>
    <message>
        <source>Phone 1</source>
        <translation>هاتف 1</translation>
    </message>
    <message>
        <source>Phone 2</source>
        <translation>هاتف 2</translation>
    </message>
    <message>
        <source>Phone 3</source>
        <translation>هاتف 3</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>فاكس</translation>
    </message>
    <message>
        <source>Postal Address</source>
        <translation>العنوان البريدي</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>Account 1</source>
        <translation>حساب 1</translation>
    </message>
    <message>
        <source>Account 2</source>
        <translation>حساب 2</translation>
    </message>
    <message>
        <source>Account 3</source>
        <translation>حساب 3</translation>
    </message>
    <message>
        <source>Account 4</source>
        <translation>حساب 4</translation>
    </message>
    <message>
        <source>Company Data</source>
        <translation>بيانات الشركة</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>الشركة</translation>
    </message>
    <message>
        <source>Financial Years</source>
        <translation>السنوات المالية</translation>
    </message>
    <message>
        <source>Sorting By:</source>
        <translation>الترتيب حسب:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Company No</source>
        <translation>رقم الشركة</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>اسم الشركة</translation>
    </message>
    <message>
        <source>Available Years</source>
        <translation>السنوات المتاحة</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>السنة</translation>
    </message>
    <message>
        <source>Alias</source>
        <translation>الاسم المستعار</translation>
    </message>
    <message>
        <source>New Year</source>
        <translation>السنة الجديدة</translation>
    </message>
    <message>
        <source>Add Year</source>
        <translation>اضافة سنة</translation>
    </message>
    <message>
        <source>Delete Year</source>
        <translation>حذف سنة</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TCompSearchF</name>
    <message>
        <source>Search for Company</source>
        <translation>البحث عن شركة</translation>
    </message>
    <message>
        <source>Search Word</source>
        <translation>كلمة البحث</translation>
    </message>
    <message>
        <source>Search By:</source>
        <translation>البحث حسب:</translation>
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
        <source>Address</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>Partial Search</source>
        <translation>بحث جزئي</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TDeActiveF</name>
    <message>
        <source>DeActive Closing Year</source>
        <translation>اعادة فتح سنة مغلقة</translation>
    </message>
    <message>
        <source>Enter Supervisor Password</source>
        <translation>ادخل كلمة سر المشرف</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TLockMF</name>
    <message>
        <source>            Warning!</source>
        <translation>            تحذير!</translation>
    </message>
    <message>
        <source>Record is Locked</source>
        <translation>السجل مقفل</translation>
    </message>
    <message>
        <source>Record Is being used by Another User</source>
        <translation>السجل قيد الاستخدام من مستخدم آخر</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TLookUpCompF</name>
    <message>
        <source>Open Specific Account</source>
        <translation>فتح حسابات معينة</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>الشركة</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>السنة</translation>
    </message>
    <message>
        <source>Activate Selected Account</source>
        <translation>تنشيط الحساب المختار</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TPasswordDlg</name>
    <message>
        <source>Please Enter Password:</source>
        <translation>ضع كلمة السر</translation>
    </message>
    <message>
        <source>For first time use password %1</source>
        <translation>لاول استخدام استعمل كلمة السر %1</translation>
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
        <source>Orbalt Accounting</source>
        <translation>أوربالت للمحاسبة</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::SearchWindow</name>
    <message>
        <source>Search Word</source>
        <translation>كلمة البحث</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
</context>
</TS>
