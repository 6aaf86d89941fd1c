<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>orbalt::builder::TDelRepF</name>
    <message>
        <source>Delete Report</source>
        <translation>حذف تقرير</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق</translation>
    </message>
</context>
<context>
    <name>orbalt::builder::TREpBuilderF</name>
    <message>
        <source>Orbalt Report Builder</source>
        <translation>صانع التقارير - أوربالت</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ملف</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>حفظ التقرير</translation>
    </message>
    <message>
        <source>Load Report</source>
        <translation>تحميل تقرير</translation>
    </message>
    <message>
        <source>Delete Report</source>
        <translation>حذف تقرير</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>اغلاق</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>المحتويات</translation>
    </message>
    <message>
        <source>Alias Name</source>
        <translation>قاعدة البيانات</translation>
    </message>
    <message>
        <source>Table Names</source>
        <translation>أسماء الجداول</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>الحقول</translation>
    </message>
    <message>
        <source>SQL Commands</source>
        <translation>أوامر SQL</translation>
    </message>
    <message>
        <source>Operators</source>
        <translation>المعاملات</translation>
    </message>
    <message>
        <source>Query Type</source>
        <translation>نوع الاستعلام</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>استعلام</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Run (F9)</source>
        <translation>تنفيذ (F9)</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>مسح</translation>
    </message>
    <message>
        <source>Record Count:</source>
        <translation>عدد السجلات:</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>%1 so far</source>
        <translation>%1 حتى الآن</translation>
    </message>
    <message>
        <source>Exp Label %1</source>
        <translation>عنوان التعبير %1</translation>
    </message>
    <message>
        <source>Expression %1</source>
        <translation>التعبير %1</translation>
    </message>
    <message>
        <source>Report Options</source>
        <translation>خيارات التقرير</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Worksheet Name</source>
        <translation>اسم ورقة العمل</translation>
    </message>
    <message>
        <source>Export to Excel</source>
        <translation>تصدير الى اكسل</translation>
    </message>
    <message>
        <source>First</source>
        <translation>الأول</translation>
    </message>
    <message>
        <source>Prior</source>
        <translation>السابق</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>التالي</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>الأخير</translation>
    </message>
    <message>
        <source>No database at position %1 of the list</source>
        <translation>لا توجد قاعدة بيانات في الموضع %1 من القائمة</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) changed</source>
        <translation>
            <numerusform>تم تعديل %n سجل</numerusform>
            <numerusform>تم تعديل %n سجل</numerusform>
            <numerusform>تم تعديل %n سجل</numerusform>
            <numerusform>تم تعديل %n سجل</numerusform>
            <numerusform>تم تعديل %n سجل</numerusform>
            <numerusform>تم تعديل %n سجل</numerusform>
        </translation>
    </message>
    <message>
        <source>A report name is a file name of the report folder (at most 80 characters, no folders)</source>
        <translation>اسم التقرير اسم ملف في مجلد التقارير (80 حرفا على الأكثر، بدون مجلدات)</translation>
    </message>
    <message>
        <source>You have reached maximum count of custom reports 20 ,please remove some reports to proceed</source>
        <translation>لقد وصلت الى أقصى عدد مسموح به للتقارير 20, يجب ازالة بعض التقارير للاستمرار</translation>
    </message>
    <message>
        <source>Cannot read the report %1</source>
        <translation>لا يمكن قراءة التقرير %1</translation>
    </message>
    <message>
        <source>Nothing to print: run a query that returns rows first</source>
        <translation>لا يوجد ما يطبع: نفذ استعلاما يعيد سجلات أولا</translation>
    </message>
    <message>
        <source>A worksheet name is a file name: no folders</source>
        <translation>اسم ورقة العمل اسم ملف: بدون مجلدات</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n row(s) to %1</source>
        <translation>
            <numerusform>تم تصدير %n سجل الى %1</numerusform>
            <numerusform>تم تصدير %n سجل الى %1</numerusform>
            <numerusform>تم تصدير %n سجل الى %1</numerusform>
            <numerusform>تم تصدير %n سجل الى %1</numerusform>
            <numerusform>تم تصدير %n سجل الى %1</numerusform>
            <numerusform>تم تصدير %n سجل الى %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Reports (*.sql)</source>
        <translation>التقارير (*.sql)</translation>
    </message>
    <message>
        <source>Reports are kept in the report folder %1</source>
        <translation>تحفظ التقارير في مجلد التقارير %1</translation>
    </message>
</context>
<context>
    <name>orbalt::builder::TRepOF</name>
    <message>
        <source>Report Options</source>
        <translation>خيارات التقرير</translation>
    </message>
    <message>
        <source>Report Title</source>
        <translation>عنوان التقرير</translation>
    </message>
    <message>
        <source>Include Date</source>
        <translation>اظهار التاريخ</translation>
    </message>
    <message>
        <source>Include Grid Lines</source>
        <translation>اظهار خطوط الجدول</translation>
    </message>
    <message>
        <source>Print Format</source>
        <translation>اتجاه الطباعة</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>عمودي</translation>
    </message>
    <message>
        <source>LandScape</source>
        <translation>أفقي</translation>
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
