/*
 * Wraps libzip for reading and updating workbook archives. ZipReader opens an archive read-only
 * with consistency checks and keeps libzip's reason as text when the open fails. read() returns a
 * whole decompressed member, with a size limit and a checksum check. open() returns a stream over
 * one member. updateZip stages every replacement or addition from the map on a writable handle,
 * and only zip_close commits them; any failure discards what was staged and throws ReportError.
 */
#include "ZipReader.h"

#include "ReportError.h"

#include <QFile>
#include <zip.h>

namespace orbalt::report {

namespace {

// 2^30 bytes, 1 GiB; read() checks this before allocating, so the buffer a member needs stays
// bounded.
constexpr zip_uint64_t MaxMember = zip_uint64_t(1) << 30;   // a workbook member larger than this is not ours

// Builds a temporary zip_error_t from the code only to get libzip's message; the QString copy is
// taken before zip_error_fini releases it.
QString zipError(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

} // namespace

ZipReader::ZipReader(QString const& path)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency now, so a damaged archive fails
    // here and `code` holds the reason.
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip)
        m_error = zipError(code);
}

ZipReader::~ZipReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

QStringList ZipReader::names() const
{
    QStringList out;
    if (!m_zip)
        return out;
    // Entries whose name libzip cannot give are skipped, so the list can be shorter than this
    // count.
    zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (char const* name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            out << QString::fromUtf8(name);
    return out;
}

std::optional<QByteArray> ZipReader::read(QString const& name) const
{
    if (!m_zip)
        return std::nullopt;
    QByteArray n = name.toUtf8();
    zip_stat_t st;
    // A member that is missing, has no known size or is larger than MaxMember is refused before
    // any buffer is allocated.
    if (zip_stat(m_zip, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > MaxMember)
        return std::nullopt;
    zip_file_t* f = zip_fopen(m_zip, n.constData(), 0);
    if (!f)
        return std::nullopt;
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_int64_t got = zip_fread(f, data.data(), st.size);
    // libzip checks the CRC when the last byte has been read; a short or damaged member fails here.
    char extra;
    // The full byte count alone is not enough: the one-byte read past the end must return 0, since
    // a checksum error shows up as a failing read at that point.
    bool ok = got == zip_int64_t(st.size) && zip_fread(f, &extra, 1) == 0;
    zip_fclose(f);
    return ok ? std::optional(data) : std::nullopt;
}

namespace {

// Owns the libzip member handle and closes it on destruction; it is opened read-only at
// construction, and is sequential because it can only read forward.
class MemberDevice : public QIODevice {
public:
    explicit MemberDevice(zip_file_t* f) : m_file(f) { QIODevice::open(QIODevice::ReadOnly); }
    ~MemberDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // A negative result records libzip's message and goes back to QIODevice as an error; 0
        // means the member is exhausted.
        zip_int64_t const got = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (got < 0)
            setErrorString(QString::fromUtf8(zip_file_strerror(m_file)));
        return got;
    }
    qint64 writeData(char const*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
};

} // namespace

std::unique_ptr<QIODevice> ZipReader::open(QString const& name) const
{
    if (!m_zip)
        return nullptr;
    // Unlike read(), there is no size check here; damage shows up only as a failed readData.
    zip_file_t* f = zip_fopen(m_zip, name.toUtf8().constData(), 0);
    return f ? std::make_unique<MemberDevice>(f) : nullptr;
}

void updateZip(QString const& path, std::map<QString, QByteArray> const& members)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CHECKCONS, &code);
    if (!z)
        throw ReportError(QStringLiteral("%1 is not a readable workbook: %2").arg(path, zipError(code)));
    // Takes libzip's message before zip_discard frees the handle; discarding drops every staged
    // change, and because the lambda always throws, the loop never continues after it.
    auto fail = [&](QString const& what) {
        QString why = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);   // nothing written
        throw ReportError(QStringLiteral("Cannot write %1 (%2): %3").arg(path, what, why));
    };
    for (auto const& [name, data] : members) {
        // The source only borrows the bytes; `members` outlives zip_close.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src)
            fail(name);
        QByteArray n = name.toUtf8();
        // An existing member is replaced at its own index; a name not in the archive is added.
        zip_int64_t index = zip_name_locate(z, n.constData(), 0);
        bool done = index >= 0 ? zip_file_replace(z, zip_uint64_t(index), src, ZIP_FL_ENC_UTF_8) == 0
                               : zip_file_add(z, n.constData(), src, ZIP_FL_ENC_UTF_8) >= 0;
        if (!done) {
            // A source that libzip refused is still owned here, so it is freed before failing.
            zip_source_free(src);
            fail(name);
        }
    }
    // libzip writes a temporary file beside the workbook and renames it over it at the end;
    // members not replaced are copied without being decompressed.
    if (zip_close(z) != 0)
        fail(QStringLiteral("close"));
}

} // namespace orbalt::report
