#include "ZipReader.h"

#include <QFile>
#include <zlib.h>

namespace orbalt::report {

namespace {

constexpr quint32 EndOfDirectory = 0x06054b50;
constexpr quint32 DirectoryEntry = 0x02014b50;
constexpr quint32 LocalHeader = 0x04034b50;
constexpr qint64 MaxMember = qint64(1) << 30;   // a workbook member larger than this is not ours

quint16 u16(QByteArray const& d, qint64 at)
{
    auto p = reinterpret_cast<uchar const*>(d.constData()) + at;
    return quint16(p[0] | (p[1] << 8));
}

quint32 u32(QByteArray const& d, qint64 at)
{
    return quint32(u16(d, at)) | (quint32(u16(d, at + 2)) << 16);
}

} // namespace

bool ZipReader::fail(QString const& why)
{
    m_error = why;
    m_valid = false;
    m_entries.clear();
    return false;
}

ZipReader::ZipReader(QString const& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(f.errorString());
        return;
    }
    m_data = f.readAll();
    qint64 n = m_data.size();
    qint64 eocd = -1;
    for (qint64 at = n - 22; at >= 0 && at >= n - 22 - 65535; --at)
        if (u32(m_data, at) == EndOfDirectory) {
            eocd = at;
            break;
        }
    if (eocd < 0) {
        fail(QStringLiteral("not a zip file"));
        return;
    }
    quint16 count = u16(m_data, eocd + 10);
    qint64 at = u32(m_data, eocd + 16);
    for (int i = 0; i < count; ++i) {
        if (at + 46 > n || u32(m_data, at) != DirectoryEntry) {
            fail(QStringLiteral("damaged zip directory"));
            return;
        }
        Entry e;
        e.method = u16(m_data, at + 10);
        e.crc = u32(m_data, at + 16);
        e.compressedSize = u32(m_data, at + 20);
        e.size = u32(m_data, at + 24);
        quint16 nameLen = u16(m_data, at + 28), extraLen = u16(m_data, at + 30), commentLen = u16(m_data, at + 32);
        e.localOffset = u32(m_data, at + 42);
        if (at + 46 + nameLen > n) {
            fail(QStringLiteral("damaged zip directory"));
            return;
        }
        e.name = QString::fromUtf8(m_data.constData() + at + 46, nameLen);
        m_entries.push_back(e);
        at += 46 + nameLen + extraLen + commentLen;
    }
    m_valid = true;
}

QStringList ZipReader::names() const
{
    QStringList out;
    for (auto const& e : m_entries)
        out << e.name;
    return out;
}

std::optional<QByteArray> ZipReader::read(QString const& name) const
{
    for (auto const& e : m_entries) {
        if (e.name != name)
            continue;
        qint64 n = m_data.size();
        qint64 at = qint64(e.localOffset);
        if (at + 30 > n || u32(m_data, at) != LocalHeader || qint64(e.size) > MaxMember)
            return std::nullopt;
        qint64 start = at + 30 + u16(m_data, at + 26) + u16(m_data, at + 28);
        if (start + qint64(e.compressedSize) > n)
            return std::nullopt;
        QByteArray out;
        if (e.method == 0) {
            out = m_data.mid(start, qint64(e.compressedSize));
        } else if (e.method == 8) {
            out.resize(qint64(e.size));
            z_stream z{};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
                return std::nullopt;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_data.constData() + start));
            z.avail_in = uInt(e.compressedSize);
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(e.size);
            int rc = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            if (rc != Z_STREAM_END || z.total_out != e.size)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        if (crc32(0, reinterpret_cast<Bytef const*>(out.constData()), uInt(out.size())) != e.crc)
            return std::nullopt;
        return out;
    }
    return std::nullopt;
}

} // namespace orbalt::report
