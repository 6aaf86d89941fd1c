<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>orbalt::backup::TOrbaltBackupF</name>
    <message>
        <source>%1 from %2, %3 bytes</source>
        <translation>%1 من %2، %3 بايت</translation>
    </message>
    <message>
        <source>Create archive</source>
        <translation>إنشاء أرشيف</translation>
    </message>
    <message>
        <source>Backup archives (*.bck)</source>
        <translation>أرشيفات النسخ الاحتياطي (*.bck)</translation>
    </message>
    <message>
        <source>Restore into folder</source>
        <translation>استرجاع إلى مجلد</translation>
    </message>
    <message>
        <source>The help pages are not installed.</source>
        <translation>صفحات المساعدة غير مثبتة.</translation>
    </message>
    <message>
        <source>Orbalt Backup</source>
        <translation>النسخ الاحتياطي - أوربالت</translation>
    </message>
    <message>
        <source>Please insert disk %1 and click OK to continue.</source>
        <translation>يرجى إدخال القرص %1 ثم الضغط على موافق للمتابعة.</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>نسخ احتياطي</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>استرجاع</translation>
    </message>
    <message>
        <source>My backup</source>
        <translation>نسختي الاحتياطية</translation>
    </message>
    <message>
        <source>None</source>
        <translation>بدون</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 بايت</translation>
    </message>
    <message>
        <source>create archive !</source>
        <translation>إنشاء الأرشيف !</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>Backup title:</source>
        <translation>عنوان النسخة:</translation>
    </message>
    <message>
        <source>Compression level</source>
        <translation>مستوى الضغط</translation>
    </message>
    <message>
        <source>Volume size</source>
        <translation>حجم الجزء</translation>
    </message>
    <message>
        <source>Files to back up:</source>
        <translation>الملفات المراد نسخها:</translation>
    </message>
    <message>
        <source>Restore path</source>
        <translation>مسار الاسترجاع</translation>
    </message>
    <message>
        <source>Original path (overwrite original files)</source>
        <translation>المسار الأصلي (الكتابة فوق الملفات الأصلية)</translation>
    </message>
    <message>
        <source>Other path:</source>
        <translation>مسار آخر:</translation>
    </message>
    <message>
        <source>Restore full path</source>
        <translation>استرجاع المسار الكامل</translation>
    </message>
    <message>
        <source>Restore !</source>
        <translation>استرجاع !</translation>
    </message>
    <message>
        <source>Archives:</source>
        <translation>الأرشيفات:</translation>
    </message>
    <message>
        <source>Archive title:</source>
        <translation>عنوان الأرشيف:</translation>
    </message>
    <message>
        <source>Content:</source>
        <translation>المحتوى:</translation>
    </message>
    <message>
        <source>No files added</source>
        <translation>لم تتم إضافة ملفات</translation>
    </message>
    <message>
        <source>Backup sucessful. Compression rate = %1 %</source>
        <translation>تم النسخ الاحتياطي بنجاح. نسبة الضغط = %1 %</translation>
    </message>
    <message>
        <source>Backup failed or aborted</source>
        <translation>فشل النسخ الاحتياطي أو تم إيقافه</translation>
    </message>
    <message>
        <source>The target is a removable disk or has too little free space - the archive is written in volumes of %1 bytes; please have new empty disks ready</source>
        <translation>الهدف قرص قابل للإزالة أو مساحته الحرة غير كافية - يكتب الأرشيف في أجزاء حجم كل منها %1 بايت؛ يرجى تجهيز أقراص جديدة فارغة</translation>
    </message>
    <message>
        <source>%1 files, %2 KB total</source>
        <translation>%1 ملفات، المجموع %2 كيلوبايت</translation>
    </message>
    <message>
        <source>No extended file information in this archive</source>
        <translation>لا توجد معلومات موسعة عن الملفات في هذا الأرشيف</translation>
    </message>
    <message>
        <source>Please enter a target path</source>
        <translation>يرجى إدخال مسار الهدف</translation>
    </message>
    <message>
        <source>These files were skipped:</source>
        <translation>تم تخطي هذه الملفات:</translation>
    </message>
    <message>
        <source>Restore successfully finished, %1 files of %2 restored</source>
        <translation>انتهى الاسترجاع بنجاح، تم استرجاع %1 ملفات من %2</translation>
    </message>
    <message>
        <source>Restore failed or user has canceled</source>
        <translation>فشل الاسترجاع أو ألغاه المستخدم</translation>
    </message>
    <message>
        <source>Do you want to abort the operation</source>
        <translation>هل تريد إيقاف العملية</translation>
    </message>
</context>
</TS>
