// The reader every import uses: CSV in the encodings offices save, workbooks as written by
// libxlsxwriter, and the refusals of what is not text, each at its line.
#include "import/CsvRows.h"
#include "import/RowReader.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iconv.h>
#include <xlsxwriter.h>

using namespace orbalt::import;

namespace {

// Five physical lines make four records. The third value holds an Arabic comma inside quotes, and
// the last row's quoted value holds doubled quotes and a line feed.
QByteArray const arabicChart = QStringLiteral("Acc_No,Acc_AName,Acc_Kind\n"
                                              "1,الأصول,Master\n"
                                              "11,\"النقدية، الصندوق\",Branch\n"
                                              "12,\"شركة \"\"النور\"\"\nصور\",Branch\n")
                                   .toUtf8();

// Text in another encoding, through the system's converter.
QByteArray encoded(QByteArray const& utf8, char const* encoding)
{
    // A failure is reported with EXPECT rather than ASSERT so the helper, which returns a value,
    // can still return.
    iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, iconv_t(-1)) << encoding;
    // Four bytes per input byte plus a margin covers every target used here: UTF-16 needs at most
    // two per UTF-8 byte, and the single-byte encodings one.
    QByteArray out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size()), outLeft = size_t(out.size());
    char* o = out.data();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), size_t(-1)) << encoding;
    iconv_close(cd);
    // outLeft is what the converter left unwritten, so the array is cut to the bytes produced.
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

QList<CsvRecord> readAll(QByteArray const& bytes, QString const& encoding = {})
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The source reads from the local buffer, so the records are copied out before both go out of
    // scope.
    auto source = csvSource(buffer, encoding);
    QList<CsvRecord> records;
    // One record is reused for each call and appended by copy.
    for (CsvRecord r; source->next(r);)
        records << r;
    return records;
}

// The message of the refusal, or "" when the text was read.
QString refusal(QByteArray const& bytes, QString const& encoding = {})
{
    // Only TransferError is caught; any other exception fails the test.
    try {
        readAll(bytes, encoding);
    } catch (TransferError const& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(Csv, QuotedFieldsAndLineNumbers)
{
    auto recs = parseCsv(QStringLiteral("\xFEFF" "a,b\r\n\"x, \"\"y\"\"\",\"two\nlines\"\n3,\n"));
    ASSERT_EQ(recs.size(), 3);
    EXPECT_EQ(recs[1].fields, (QStringList{QStringLiteral("x, \"y\""), QStringLiteral("two\nlines")}));
    EXPECT_EQ(recs[2].line, 4);
    EXPECT_EQ(recs[2].fields, (QStringList{QStringLiteral("3"), QString()}));
    // The last line may lack its line feed; a quoted value may end a CR LF line.
    auto last = parseCsv(QStringLiteral("a,\"b\"\r\nc,d"));
    ASSERT_EQ(last.size(), 2);
    EXPECT_EQ(last[0].fields, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(last[1].fields, (QStringList{QStringLiteral("c"), QStringLiteral("d")}));
    // csvLine quotes only the values that need it, doubling their quotes; "c" stays bare.
    EXPECT_EQ(csvLine({QStringLiteral("a,b"), QStringLiteral("ن \"ق\""), QStringLiteral("c")}),
              QStringLiteral("\"a,b\",\"ن \"\"ق\"\"\",c"));
}

// The same Arabic chart saved in each encoding reads to the same records.
TEST(Csv, EveryEncodingReadsToTheSameRecords)
{
    // The UTF-8 file without a BOM is the reference every case is compared with, fields and line
    // numbers alike.
    auto const expected = readAll(arabicChart);
    ASSERT_EQ(expected.size(), 4);
    EXPECT_EQ(expected[3].fields[1], QStringLiteral("شركة \"النور\"\nصور"));
    // One encoding checked against bytes written out by hand: "الأصول" in Windows-1256.
    EXPECT_TRUE(encoded(arabicChart, "WINDOWS-1256").contains(QByteArray::fromHex("c7e1c3d5e6e1")));
    struct Case {
        char const* name;
        QByteArray bytes;
        QString encoding;   // the --encoding given
    };
    // The cases cover BOMs with and without a name, cp1256 as an alias, and UTF-16 without a BOM.
    // They require little-endian bytes to read under "utf-16" and big-endian ones under
    // "utf-16be".
    Case const cases[] = {
        {"UTF-8 with a BOM", "\xEF\xBB\xBF" + arabicChart, {}},
        {"UTF-8 named", arabicChart, QStringLiteral("utf-8")},
        {"UTF-8 with a BOM, named", "\xEF\xBB\xBF" + arabicChart, QStringLiteral("UTF-8")},
        {"Windows-1256", encoded(arabicChart, "WINDOWS-1256"), QStringLiteral("windows-1256")},
        {"Windows-1256 as cp1256", encoded(arabicChart, "WINDOWS-1256"), QStringLiteral("cp1256")},
        {"ISO-8859-6", encoded(arabicChart, "ISO-8859-6"), QStringLiteral("iso-8859-6")},
        {"UTF-16LE with a BOM, unnamed", "\xFF\xFE" + encoded(arabicChart, "UTF-16LE"), {}},
        {"UTF-16BE with a BOM, unnamed", "\xFE\xFF" + encoded(arabicChart, "UTF-16BE"), {}},
        {"UTF-16 with a BOM, named", "\xFF\xFE" + encoded(arabicChart, "UTF-16LE"), QStringLiteral("utf-16")},
        {"UTF-16 without a BOM", encoded(arabicChart, "UTF-16LE"), QStringLiteral("utf-16")},
        {"UTF-16BE without a BOM", encoded(arabicChart, "UTF-16BE"), QStringLiteral("utf-16be")},
    };
    for (auto const& c : cases) {
        QList<CsvRecord> got;
        // EXPECT_NO_THROW keeps the loop going after a refused case; the ASSERT on size then stops
        // the test before any indexing.
        EXPECT_NO_THROW(got = readAll(c.bytes, c.encoding)) << c.name;
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].fields, expected[i].fields) << c.name << " record " << i;
            EXPECT_EQ(got[i].line, expected[i].line) << c.name << " record " << i;
        }
    }
}

// What is not text of the encoding, or not CSV, is refused at its line; nothing is replaced.
TEST(Csv, RefusalsNameTheLine)
{
    QByteArray const cp1256 = encoded(arabicChart, "WINDOWS-1256");
    // Offsets in the messages count bytes from the start of the file. After this header and "1," a
    // bad byte sits at 19, as in the overlong case; the cut sequence sits after "1,ok\n2," at
    // 17+5+2 = 24.
    QByteArray const header = "Acc_No,Acc_AName\n";   // 17 bytes
    QByteArray const longValue = header + "1,\"" + QByteArray(40000, 'x') + "\"\n";
    struct Case {
        char const* name;
        QByteArray bytes;
        QString encoding;
        QString message;
    };
    Case const cases[] = {
        {"Windows-1256 read as UTF-8", cp1256, {},
         QStringLiteral("line 2: the text is not UTF-8 at byte offset 28: save the file as UTF-8, or name its encoding, "
                        "for example --encoding windows-1256")},
        {"a byte ISO-8859-6 leaves undefined", header + "1,\xC7\xA1\n", QStringLiteral("iso-8859-6"),
         QStringLiteral("line 2: the text is not iso-8859-6 at byte offset 20: name the file's own encoding with --encoding")},
        {"a UTF-8 sequence cut by the line end", header + "1,ok\n2,\xD8\n", {},
         QStringLiteral("line 3: the text is not UTF-8 at byte offset 24: save the file as UTF-8, or name its encoding, "
                        "for example --encoding windows-1256")},
        {"an overlong UTF-8 form", header + "1,\xC0\xAF\n", {},
         QStringLiteral("line 2: the text is not UTF-8 at byte offset 19: save the file as UTF-8, or name its encoding, "
                        "for example --encoding windows-1256")},
        {"a line beyond the bound", header + QByteArray(MaxLineBytes + 10, 'a') + "\n", {},
         QStringLiteral("line 2: the line is longer than 1048576 bytes: this is not a CSV file, or its lines do not end "
                        "where this encoding ends them")},
        {"UTF-16 read as UTF-8", "\xFF\xFE" + encoded(arabicChart, "UTF-16LE"), QStringLiteral("utf-8"),
         QStringLiteral("line 1: the text is not utf-8 at byte offset 0: name the file's own encoding with --encoding")},
        {"a value beyond the bound", longValue, {}, QStringLiteral("line 2: a value is longer than 32767 characters")},
        {"a quote never closed", header + "1,\"open\n2,x\n", {}, QStringLiteral("line 2: a quoted value is never closed")},
        {"text after a closing quote", header + "1,\"a\"b\n", {}, QStringLiteral("line 2: text after a closing quote")},
        {"an unknown encoding", header, QStringLiteral("klingon"),
         QStringLiteral("\"klingon\" is not an encoding this system converts (for example utf-8, windows-1256, iso-8859-6, utf-16)")},
        {"a converter suffix", header, QStringLiteral("utf-8//IGNORE"), QStringLiteral("\"utf-8//IGNORE\" is not an encoding name")},
        {"an encoding whose line ends are not ASCII", header, QStringLiteral("utf-32"),
         QStringLiteral("the encoding \"utf-32\" is not supported for CSV files")},
    };
    // The whole message must match, so any change of wording or offset fails here.
    for (auto const& c : cases)
        EXPECT_EQ(refusal(c.bytes, c.encoding), c.message) << c.name;

    // A replacement character that the file holds is its text, not a failure.
    auto kept = readAll(header + "1,\xEF\xBF\xBD\n");
    // The bytes EF BF BD are taken as U+FFFD in the field.
    EXPECT_EQ(kept[1].fields[1], QString(QChar(0xFFFD)));
}

// A bad line near the top of a huge file is refused having read little more than that line.
TEST(Csv, ABadLineIsRefusedBeforeTheRestIsRead)
{
    QByteArray big = "Acc_No,Acc_AName\n1,one\n2,\xE9t\xE9\n";
    QByteArray const filler = "3,a line of text that fills the file\n";
    // About 50 MiB of filler follows; reserving first avoids regrowing the array while it is
    // built.
    big.reserve(big.size() + 50 * 1024 * 1024);
    while (big.size() < 50 * 1024 * 1024)
        big += filler;
    // The buffer reads big itself, so buffer.pos() shows how far the reader got.
    QBuffer buffer(&big);
    buffer.open(QIODevice::ReadOnly);
    auto source = csvSource(buffer);
    CsvRecord r;
    EXPECT_TRUE(source->next(r));
    EXPECT_TRUE(source->next(r));
    try {
        source->next(r);
        ADD_FAILURE() << "line 3 was read";
    } catch (TransferError const& e) {
        EXPECT_EQ(e.line(), 3);
    }
    // At most 256 KiB may have been read at the refusal, far below the 50 MiB in the buffer.
    EXPECT_LE(buffer.pos(), 256 * 1024);
}

// The rows under a header: refusals quote at most a short prefix of what the file holds.
TEST(CsvRows, MessagesQuoteAShortPrefix)
{
    // The header's second column, 5000 characters long, is not a known column; the message quotes
    // its first 40 characters and an ellipsis.
    QString const huge = QString(5000, u'x');
    auto source = csvSource(QStringLiteral("Acc_No,") + huge + u'\n');
    try {
        CsvRows rows(*source, {QStringLiteral("Acc_No")}, {QStringLiteral("Acc_No")});
        ADD_FAILURE() << "the header was taken";
    } catch (TransferError const& e) {
        EXPECT_EQ(e.message(), QStringLiteral("line 1: unknown column \"%1…\" (columns: Acc_No)").arg(QString(40, u'x')));
    }
    // A file holding only a header yields no rows: next returns false at once.
    auto header = csvSource(QStringLiteral("Acc_No\n"));
    CsvRows rows(*header, {QStringLiteral("Acc_No")}, {QStringLiteral("Acc_No")});
    CsvRow row;
    EXPECT_FALSE(rows.next(row));
}

TEST(CsvRows, AmountsBeyondTheLargestAreNamedSo)
{
    // Only the start of each refusal is compared, since the text after it is not fixed here.
    orbalt::db::FieldDef money;
    money.name = QStringLiteral("GlTr_D");
    money.type = orbalt::db::FieldType::Money;
    struct Case {
        char const* cell;
        char const* message;
    };
    // Values too large, with or without thousands commas, are named beyond the largest amount,
    // while "12,5", "1.23456" and "ten" are refused as not an amount.
    Case const cases[] = {
        {"99999999999999999999", "line 2: GlTr_D: \"99999999999999999999\" is beyond the largest amount, "},
        {"1,000,000,000,000,000,000.5", "line 2: GlTr_D: \"1,000,000,000,000,000,000.5\" is beyond the largest amount, "},
        {"12,5", "line 2: GlTr_D: \"12,5\" is not an amount"},
        {"1.23456", "line 2: GlTr_D: \"1.23456\" is not an amount"},
        {"ten", "line 2: GlTr_D: \"ten\" is not an amount"},
    };
    for (auto const& c : cases) {
        CsvRow row{2, {{QStringLiteral("GlTr_D"), QString::fromUtf8(c.cell)}}};
        try {
            csvFieldValue(row, money);
            ADD_FAILURE() << c.cell << " was taken";
        } catch (TransferError const& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}

// A workbook as libxlsxwriter writes it, with shared strings, and in its constant-memory mode,
// with inline strings: each cell read as the user sees it.
TEST(Sheet, CellsReadAsTheUserSeesThem)
{
    QTemporaryDir dir;
    // The same workbook is written twice, once in constant-memory mode, and both must read
    // identically.
    for (bool const inlineStrings : {false, true}) {
        QString const path = dir.filePath(inlineStrings ? QStringLiteral("inline.xlsx") : QStringLiteral("shared.xlsx"));
        lxw_workbook_options options{};
        options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
        lxw_worksheet* first = workbook_add_worksheet(book, "Chart");
        lxw_worksheet* second = workbook_add_worksheet(book, "Items");
        // The custom yyyy-mm-dd code is found by isDateFormat's scan and built-in index 14 by its
        // id. #,##0.000 has no date letters, so that cell stays a number with all its decimals:
        // 1234.5678, not a value rounded to three places.
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        lxw_format* builtinDate = workbook_add_format(book);
        format_set_num_format_index(builtinDate, 14);
        lxw_format* threeDecimals = workbook_add_format(book);
        format_set_num_format(threeDecimals, "#,##0.000");
        char const* heads[] = {"Acc_No", "Acc_AName", "Acc_FBal", "Day", "Other", "Flag", "Stamp"};
        for (int c = 0; c < 7; ++c)
            worksheet_write_string(first, 0, lxw_col_t(c), heads[c], nullptr);
        worksheet_write_string(first, 1, 0, "00123", nullptr);   // a number stored as text
        worksheet_write_string(first, 1, 1, "الأصول", nullptr);
        worksheet_write_number(first, 1, 2, 1234.5678, threeDecimals);
        // A date at midnight gives only the date, while the 13:05:09 stamp gives the date and the
        // time.
        lxw_datetime day{2004, 2, 29, 0, 0, 0};
        worksheet_write_datetime(first, 1, 3, &day, date);
        worksheet_write_datetime(first, 1, 4, &day, builtinDate);
        worksheet_write_boolean(first, 1, 5, 1, nullptr);
        lxw_datetime stamp{2004, 3, 1, 13, 5, 9};
        worksheet_write_datetime(first, 1, 6, &stamp, date);
        worksheet_write_number(first, 3, 0, 7, nullptr);   // a blank row between, blank cells after
        worksheet_write_number(first, 3, 2, -0.1, nullptr);
        worksheet_write_string(second, 0, 0, "PartNo", nullptr);
        worksheet_write_string(second, 1, 0, "P1", nullptr);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

        auto source = openRows(path);
        // A sheet source is ragged, as its rows stop at their last stored cell.
        EXPECT_TRUE(source->ragged());
        QList<CsvRecord> records;
        for (CsvRecord r; source->next(r);)
            records << r;
        ASSERT_EQ(records.size(), 3) << inlineStrings;
        EXPECT_EQ(records[0].fields.join(u','), QStringLiteral("Acc_No,Acc_AName,Acc_FBal,Day,Other,Flag,Stamp"));
        EXPECT_EQ(records[1].line, 2);
        EXPECT_EQ(records[1].fields, (QStringList{QStringLiteral("00123"), QStringLiteral("الأصول"), QStringLiteral("1234.5678"),
                                                  QStringLiteral("2004-02-29"), QStringLiteral("2004-02-29"), QStringLiteral("True"),
                                                  QStringLiteral("2004-03-01T13:05:09")}))
            << inlineStrings;
        EXPECT_EQ(records[2].line, 4);
        EXPECT_EQ(records[2].fields, (QStringList{QStringLiteral("7"), QString(), QStringLiteral("-0.1")}));

        CsvRecord r;
        // ReadOptions takes the encoding, then the sheet; the second record of Items is its data
        // row.
        auto items = openRows(path, {{}, QStringLiteral("Items")});
        ASSERT_TRUE(items->next(r) && items->next(r));
        EXPECT_EQ(r.fields, QStringList{QStringLiteral("P1")});
        try {
            // A missing sheet is refused on opening, with the sheets listed in workbook order.
            openRows(path, {{}, QStringLiteral("Stock")});
            ADD_FAILURE() << "a missing sheet was opened";
        } catch (TransferError const& e) {
            EXPECT_EQ(e.message(), QStringLiteral("the workbook has no sheet \"Stock\" (its sheets: Chart, Items)"));
        }
    }
}

TEST(Sheet, WhatIsNotAWorkbookIsRefused)
{
    QTemporaryDir dir;
    QString const broken = dir.filePath(QStringLiteral("broken.xlsx"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The PK signature makes openRows take the file for a workbook, and the bytes after it are no
    // archive, so the workbook refusal is expected.
    f.write("PK\x03\x04 not really a zip");
    f.close();
    try {
        openRows(broken);
        ADD_FAILURE() << "a broken workbook was opened";
    } catch (TransferError const& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("the workbook cannot be read: "))) << e.message().toStdString();
    }
    QString const csv = dir.filePath(QStringLiteral("a.csv"));
    QFile c(csv);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("a\n1\n");
    c.close();
    try {
        // A sheet name given for a CSV file is refused rather than ignored.
        openRows(csv, {{}, QStringLiteral("Chart")});
        ADD_FAILURE() << "--sheet was taken for a CSV file";
    } catch (TransferError const& e) {
        EXPECT_EQ(e.message(), QStringLiteral("--sheet names a sheet of a workbook (.xlsx), and this file is not one"));
    }
}
