/*
 * Opens an import file as a stream of CSV records, or hands it to the sheet reader when its first
 * bytes are a zip signature. For text, LineSplitter cuts raw bytes at the encoding's line feed,
 * and Converter decodes each line through iconv into UTF-16. CsvSource's parse then stitches
 * decoded lines into RFC 4180 records, carrying quote state from one line to the next. Byte-order
 * marks and the encoding name settle both the converter and the newline bytes before the first
 * line is read. Byte offsets and line numbers flow into TransferError so a refusal points at its
 * exact place.
 */
#include "RowReader.h"

#include "SheetReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <iconv.h>

namespace orbalt::import {

namespace {

QString tr(char const* text)
{
    return QCoreApplication::translate("Import", text);
}

// Each read asks the device for 64 KiB at a time.
constexpr qint64 Chunk = 64 * 1024;

// A converter from the file's encoding to UTF-16 (host order, as QString holds it). The C
// library's iconv stops at the first sequence it cannot convert, so the byte is known exactly.
class Converter {
public:
    // iconv_open takes the target encoding first and the source second.
    explicit Converter(QByteArray const& name) : m_cd(iconv_open(hostUtf16(), name.constData())) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(Converter const&) = delete;
    Converter& operator=(Converter const&) = delete;
    // iconv_open signals failure with iconv_t(-1), so the destructor must not close that value.
    bool valid() const { return m_cd != iconv_t(-1); }

    // Appends the text of `bytes` to `out`; returns the offset in `bytes` of the first byte
    // that does not convert (a truncated sequence included), or -1.
    qsizetype convert(QByteArrayView bytes, QString& out)
    {
        // Calling iconv with null buffers resets its shift state, so each line starts fresh
        // whatever the previous one left.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        qsizetype const start = out.size();
        out.resize(start + bytes.size() + 1);   // never more UTF-16 units than bytes (+ a BOM's)
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = size_t(bytes.size());
        // The output pointer counts bytes, two per UTF-16 unit, hence the doubled outLeft.
        char* o = reinterpret_cast<char*>(out.data() + start);
        size_t outLeft = size_t(bytes.size() + 1) * 2;
        size_t const r = iconv(m_cd, &in, &inLeft, &o, &outLeft);
        // Shrinks to the units actually written. For the three bytes LF, comma and quote, the
        // buffer holds 8 bytes and 6 are used, so outLeft is 2 and the size becomes start + 3.
        out.resize(start + qsizetype((size_t(bytes.size() + 1) * 2 - outLeft) / 2));
        // iconv returns size_t(-1) when it stops early. in then points at the byte that failed,
        // and its distance from the start is the offset returned.
        return r == size_t(-1) ? qsizetype(in - bytes.data()) : -1;
    }

private:
    // Matching the host byte order lets iconv write straight into QString's storage without
    // swapping.
    static char const* hostUtf16() { return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE"; }
    iconv_t m_cd;
};

// The raw lines of a device: the bytes up to each line feed (a two-byte unit in UTF-16),
// refused beyond MaxLineBytes so that a file that is not text cannot fill the memory.
class LineSplitter {
public:
    explicit LineSplitter(QIODevice& device) : m_device(device) {}

    void setNewline(QByteArray newline) { m_newline = std::move(newline); }
    void skip(qsizetype bytes) { m_pos += bytes; }
    // Looks ahead without moving m_pos, so the bytes stay available for skip or the first line.
    QByteArray peek(qsizetype n)
    {
        fill(n);
        return m_buf.mid(m_pos, n);
    }

    // The next line without its line feed; false at the end of the file.
    bool next(QByteArrayView& line, qint64& offset, int lineNo)
    {
        qsizetype const unit = m_newline.size();
        qsizetype scanned = 0;   // bytes after m_pos known to hold no line feed
        while (true) {
            qsizetype at = m_buf.indexOf(m_newline, m_pos + scanned);
            // In UTF-16 a match at an odd distance from the line start spans two code units, the
            // second byte of one and the first of the next, and is not a line feed. The search
            // then moves on by one byte.
            while (unit == 2 && at >= 0 && (at - m_pos) % 2)
                at = m_buf.indexOf(m_newline, at + 1);
            if (at >= 0) {
                // offset is the line's position in the whole device, since m_bufOffset counts
                // every byte dropped from the buffer.
                offset = m_bufOffset + m_pos;
                line = QByteArrayView(m_buf.constData() + m_pos, at - m_pos);
                m_pos = at + unit;
                return checked(line, lineNo);
            }
            // The last unit-1 bytes are searched again after the next fill, so a two-byte line
            // feed split across reads is still found. scanned is relative to m_pos, so it stays
            // right when fill moves the buffer.
            scanned = std::max<qsizetype>(0, m_buf.size() - m_pos - unit + 1);
            // Checked before reading more, so a file without line feeds stops after about
            // MaxLineBytes rather than being read whole.
            if (m_buf.size() - m_pos > MaxLineBytes)
                throw TransferError(lineNo, tr("the line is longer than %1 bytes: this is not a CSV file, or its lines "
                                               "do not end where this encoding ends them").arg(MaxLineBytes));
            // Asks for one Chunk more than is already held, so each pass of the loop reads the
            // device at least once.
            if (!fill(m_buf.size() - m_pos + Chunk)) {
                // A file ending in a line feed yields no empty last line; bytes after the last
                // line feed form a final line of their own.
                if (m_pos >= m_buf.size())
                    return false;
                offset = m_bufOffset + m_pos;
                line = QByteArrayView(m_buf.constData() + m_pos, m_buf.size() - m_pos);
                m_pos = m_buf.size();
                return checked(line, lineNo);
            }
        }
    }

private:
    bool checked(QByteArrayView line, int lineNo) const
    {
        if (line.size() > MaxLineBytes)
            throw TransferError(lineNo, tr("the line is longer than %1 bytes: this is not a CSV file, or its lines "
                                           "do not end where this encoding ends them").arg(MaxLineBytes));
        return true;
    }

    // Makes at least `wanted` bytes available from m_pos if the device has them; false when
    // nothing more could be read.
    bool fill(qsizetype wanted)
    {
        // Nothing is read while enough bytes are already held.
        if (m_buf.size() - m_pos >= wanted)
            return true;
        if (m_pos > 0) {
            // Consumed bytes are dropped before growing, and m_bufOffset keeps the file position
            // of m_buf[0].
            m_buf.remove(0, m_pos);
            m_bufOffset += m_pos;
            m_pos = 0;
        }
        bool grew = false;
        while (m_buf.size() < wanted) {
            qsizetype const had = m_buf.size();
            m_buf.resize(had + Chunk);
            // The buffer grows by Chunk, the device fills what it can, and the size shrinks back
            // to what was read.
            qint64 const got = m_device.read(m_buf.data() + had, Chunk);
            m_buf.resize(had + std::max<qint64>(got, 0));
            // A read error is reported only after the buffer size is restored.
            if (got < 0)
                throw TransferError(0, tr("cannot read the file: %1").arg(m_device.errorString()));
            if (got == 0)
                break;
            grew = true;
        }
        // True when anything was read, even fewer bytes than wanted; false only when the device
        // gave nothing.
        return grew;
    }

    QIODevice& m_device;
    QByteArray m_newline = "\n";
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qint64 m_bufOffset = 0;
};

bool isUtf16(QString const& name)
{
    // Matches utf16, utf-16, utf-16le and utf-16be in any case; other names for UTF-16 are not
    // recognised here.
    static const QRegularExpression utf16(QStringLiteral("^utf-?16(le|be)?$"), QRegularExpression::CaseInsensitiveOption);
    return utf16.match(name).hasMatch();
}

// CSV records (RFC 4180) over decoded lines: a quoted value may hold commas, doubled quotes
// and line breaks; a line ends in LF or CR LF.
class CsvSource : public RowSource {
public:
    // m_named records whether the caller named an encoding. An empty name means UTF-8 and changes
    // how byte-order marks are treated and how decode errors read.
    CsvSource(QIODevice& device, QString const& encoding) : m_named(!encoding.isEmpty())
    {
        QString name = encoding.isEmpty() ? QStringLiteral("UTF-8") : encoding;
        // A suffix such as //IGNORE or //TRANSLIT would let the converter drop or replace text.
        if (name.contains(u'/') || name.size() > 40)
            throw TransferError(0, tr("\"%1\" is not an encoding name").arg(excerpt(name)));
        bool const utf16 = isUtf16(name);
        m_lines = std::make_unique<LineSplitter>(device);
        // Three bytes cover the longest byte-order mark checked, the UTF-8 one.
        QByteArray const start = m_lines->peek(3);
        // With no encoding named, a UTF-8 mark is skipped, and a UTF-16 mark below switches the
        // whole file to UTF-16.
        if (!m_named && start.startsWith("\xEF\xBB\xBF")) {
            m_lines->skip(3);
        } else if ((!m_named || utf16) && (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF"))) {
            // A UTF-16 mark settles the byte order, even over a named utf-16le or utf-16be.
            bool const le = start.startsWith("\xFF\xFE");
            name = le ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE");
            m_lines->skip(2);
        } else if (m_named && name.compare(u"utf-8", Qt::CaseInsensitive) == 0 && start.startsWith("\xEF\xBB\xBF")) {
            m_lines->skip(3);
        } else if (utf16 && name.size() <= 6) {
            name = QStringLiteral("UTF-16LE");   // Windows writes "Unicode" text little-endian
        }
        if (isUtf16(name))
            m_lines->setNewline(name.endsWith(u"BE", Qt::CaseInsensitive) ? QByteArray("\0\n", 2) : QByteArray("\n\0", 2));
        m_name = name;
        m_converter = std::make_unique<Converter>(name.toLatin1());
        if (!m_converter->valid())
            throw TransferError(0, tr("\"%1\" is not an encoding this system converts (for example utf-8, windows-1256, "
                                      "iso-8859-6, utf-16)").arg(excerpt(name)));
        // Lines are split at the byte of a line feed, which every other encoding must share with ASCII.
        QString probe;
        // LF, comma and quote must convert to themselves one for one. Any other result, or a
        // failed conversion, refuses the encoding before a line is read.
        if (!isUtf16(name) && (m_converter->convert("\n,\"", probe) >= 0 || probe != u"\n,\""))
            throw TransferError(0, tr("the encoding \"%1\" is not supported for CSV files").arg(excerpt(name)));
    }

    bool next(CsvRecord& record) override
    {
        QString text;
        qint64 offset = 0;
        while (true) {
            QByteArrayView raw;
            // Lines are counted as they are read, so the number passed is that of the line being
            // looked for.
            if (!m_lines->next(raw, offset, m_lineNo + 1)) {
                if (m_inRecord)
                    throw TransferError(m_quoteLine, tr("a quoted value is never closed"));
                return false;
            }
            ++m_lineNo;
            decode(raw, offset, text);
            if (parse(text)) {
                record.line = m_recordLine;
                record.fields = std::move(m_fields);
                // m_fields is left empty after the move so the next record starts clean.
                m_fields.clear();
                return true;
            }
        }
    }

private:
    void decode(QByteArrayView raw, qint64 offset, QString& text)
    {
        text.clear();
        qsizetype const bad = m_converter->convert(raw, text);
        if (bad < 0)
            return;
        // offset is where the line begins in the file, so adding the failing byte's index gives a
        // file-wide offset, byte-order mark included.
        qint64 const at = offset + bad;
        // With no encoding named, UTF-8 was the default, so the hint suggests saving as UTF-8 or
        // naming the real encoding.
        if (!m_named)
            throw TransferError(m_lineNo, tr("the text is not UTF-8 at byte offset %1: save the file as UTF-8, or name its "
                                             "encoding, for example --encoding windows-1256").arg(at));
        throw TransferError(m_lineNo, tr("the text is not %1 at byte offset %2: name the file's own encoding with --encoding")
                                          .arg(m_name).arg(at));
    }

    void append(QStringView part)
    {
        // The limit counts the whole value, so a quoted value spread over many lines is capped as
        // well.
        if (m_field.size() + part.size() > MaxValueChars)
            throw TransferError(m_recordLine, tr("a value is longer than %1 characters").arg(MaxValueChars));
        m_field += part;
    }

    void endField()
    {
        m_fields << m_field;
        m_field.clear();
    }

    // Takes one decoded line; true when it completes a record.
    bool parse(QString const& line)
    {
        qsizetype i = 0;
        // n drops a final CR, so CR LF line ends leave no CR in unquoted fields; the quoted path
        // below still reads up to the full line size.
        qsizetype const n = line.size() - (line.endsWith(u'\r') ? 1 : 0);
        if (!m_inRecord) {
            m_recordLine = m_lineNo;
            m_fields.clear();
            m_field.clear();
            m_fieldStart = true;
        } else {
            // A continued line means the previous one ended inside quotes, so its line break
            // becomes part of the value.
            append(u"\n");   // a line break inside a quoted value
        }
        while (true) {
            if (m_inRecord) {   // inside quotes
                qsizetype const q = line.indexOf(u'"', i);
                if (q < 0) {
                    append(QStringView(line).mid(i));
                    return false;
                }
                append(QStringView(line).mid(i, q - i));
                // Two quotes in a row inside quotes are one literal quote, and scanning goes on
                // within the same value.
                if (q + 1 < line.size() && line[q + 1] == u'"') {
                    append(u"\"");
                    i = q + 2;
                    continue;
                }
                m_inRecord = false;
                i = q + 1;
                // After a closing quote only a comma or the end of the line may follow, so "ab"c
                // is refused.
                if (i < n && line[i] != u',')
                    throw TransferError(m_lineNo, tr("text after a closing quote"));
                if (i >= n) {
                    endField();
                    return true;
                }
                ++i;
                endField();
                m_fieldStart = true;
                continue;
            }
            // A quote opens a quoted value only as a field's first character; in ab"c it is kept
            // as text.
            if (m_fieldStart && i < n && line[i] == u'"') {
                m_inRecord = true;
                m_quoteLine = m_lineNo;
                m_fieldStart = false;
                ++i;
                continue;
            }
            qsizetype const comma = line.indexOf(u',', i);
            qsizetype const end = comma < 0 || comma >= n ? n : comma;
            append(QStringView(line).mid(i, end - i));
            endField();
            // The end of the line ends the record. A trailing comma leaves one more empty field,
            // so a, gives the two fields a and empty, and an empty line gives one empty field.
            if (end >= n)
                return true;
            i = end + 1;
            m_fieldStart = true;
        }
    }

    bool const m_named;
    QString m_name;
    std::unique_ptr<LineSplitter> m_lines;
    std::unique_ptr<Converter> m_converter;
    int m_lineNo = 0;
    int m_recordLine = 0;
    int m_quoteLine = 0;
    bool m_inRecord = false;   // inside a quoted value
    bool m_fieldStart = true;
    QStringList m_fields;
    QString m_field;
};

// Keeps the device alive for the CsvSource that reads it. m_device is declared first, so it is
// built before the source and destroyed after it.
class OwningSource : public RowSource {
public:
    OwningSource(std::unique_ptr<QIODevice> device, QString const& encoding)
        : m_device(std::move(device)), m_source(std::make_unique<CsvSource>(*m_device, encoding))
    {
    }
    bool next(CsvRecord& record) override { return m_source->next(record); }

private:
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<CsvSource> m_source;
};

} // namespace

// The caller must keep the device open for as long as the source is read.
std::unique_ptr<RowSource> csvSource(QIODevice& device, QString const& encoding)
{
    return std::make_unique<CsvSource>(device, encoding);
}

std::unique_ptr<RowSource> csvSource(QString const& text)
{
    auto buffer = std::make_unique<QBuffer>();
    // The text is handed over as UTF-8 with no encoding named, so the default path applies and a
    // leading U+FEFF becomes a skipped UTF-8 mark.
    buffer->setData(text.toUtf8());
    buffer->open(QIODevice::ReadOnly);
    return std::make_unique<OwningSource>(std::move(buffer), QString());
}

std::unique_ptr<RowSource> openRows(QString const& path, ReadOptions const& options)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw TransferError(0, tr("cannot read the file: %1").arg(file->errorString()));
    // peek leaves the bytes in place for the CSV reader. PK 03 04 is the zip local-header
    // signature that workbooks start with.
    QByteArray const magic = file->peek(4);
    if (magic == QByteArrayView("PK\x03\x04", 4)) {
        if (!options.encoding.isEmpty())
            throw TransferError(0, tr("a workbook has no encoding to name: leave out --encoding"));
        // The file is closed here, and the sheet reader opens the path itself.
        file.reset();
        return sheetSource(path, options.sheet);
    }
    if (!options.sheet.isEmpty())
        throw TransferError(0, tr("--sheet names a sheet of a workbook (.xlsx), and this file is not one"));
    // The source takes ownership of the file, so it stays open while records are read.
    return std::make_unique<OwningSource>(std::move(file), options.encoding);
}

} // namespace orbalt::import
