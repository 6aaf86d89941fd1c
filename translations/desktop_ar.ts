<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Messages</name>
    <message>
        <source>Amount out of range</source>
        <translation>المبلغ يتجاوز أكبر مبلغ مسموح به</translation>
    </message>
</context>
<context>
    <name>orbalt::ui::TFirstStartF</name>
    <message>
        <source>Orbalt: First Start</source>
        <translation>أوربالت: التشغيل الأول</translation>
    </message>
    <message>
        <source>Welcome to Orbalt</source>
        <translation>مرحباً بك في أوربالت</translation>
    </message>
    <message>
        <source>There are no books on this computer yet. They will be kept in:</source>
        <translation>لا توجد دفاتر على هذا الحاسوب بعد. ستُحفظ في:</translation>
    </message>
    <message>
        <source>Start your own books: after the login, &quot;Company Data&quot; opens to add your company and, on its &quot;Financial Years&quot; page, its first fiscal year; &quot;Open Specific Account&quot; then opens them. Or open the demo books to look around first.</source>
        <translation>ابدأ دفاترك: بعد الدخول تُفتح نافذة «بيانات الشركة» لتضيف شركتك، ثم سنتها المالية الأولى في صفحة «السنوات المالية»؛ ثم تفتحهما نافذة «فتح حسابات معينة». أو افتح الدفاتر التجريبية لتتعرف على البرنامج أولاً.</translation>
    </message>
    <message>
        <source>Start My Own Books</source>
        <translation>ابدأ دفاتري</translation>
    </message>
    <message>
        <source>Open the Demo Books</source>
        <translation>افتح الدفاتر التجريبية</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
</context>
</TS>
