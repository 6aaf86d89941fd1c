/*
 * Reads the fixed version from a file's version resource by scanning the file's raw bytes for the
 * version-info key. It then compares that version with the minimum listed for each system file and
 * builds the update message. systemFiles returns the static two-entry table as a span.
 * readFileVersion feeds systemFileMessage, which formats both the found and the required version
 * into the text.
 */
#include "SystemFiles.h"

#include <QDir>
#include <QFile>

namespace orbalt::datacheck {

namespace {

SystemFile const kFiles[] = {
    {QStringLiteral("\\VREDIR.VXD"), QStringLiteral("4.0.1116"), {0x40000, 1116}},
    {QStringLiteral("\\VNETSUP.VXD"), QStringLiteral("4.0.1112"), {0x40000, 1112}},
};

// The fixed file info begins with this signature. A match at the key's end, or up to three pad
// bytes later, marks where the version dwords sit.
constexpr quint32 kFixedInfoSignature = 0xFEEF04BD;

quint32 dwordAt(QByteArray const& data, qsizetype at)
{
    auto const* p = reinterpret_cast<uchar const*>(data.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// The fixed file info follows the "VS_VERSION_INFO" key, UTF-16 in 32-bit resources and
// single-byte in 16-bit ones (VxDs), after padding to a 32-bit boundary.
std::optional<FileVersion> fixedInfoAfter(QByteArray const& data, QByteArray const& key)
{
    // Every occurrence of the key is tried, because the same bytes can appear elsewhere in the
    // file; the first occurrence followed by the signature wins. The 16-byte bound covers the
    // signature and both version dwords at offsets 8 and 12.
    for (qsizetype at = data.indexOf(key); at >= 0; at = data.indexOf(key, at + 1)) {
        qsizetype end = at + key.size();
        for (qsizetype pad = 0; pad < 4; ++pad) {
            qsizetype info = end + pad;
            if (info + 16 > data.size())
                break;
            if (dwordAt(data, info) == kFixedInfoSignature)
                return FileVersion{dwordAt(data, info + 8), dwordAt(data, info + 12)};
        }
    }
    return std::nullopt;
}

QString versionText(FileVersion v)
{
    // For example, ms 0x40000 with ls 1116 prints 4.0.1116. A nonzero upper half of ls adds a
    // fourth number.
    if ((v.ls >> 16) == 0)
        return QStringLiteral("%1.%2.%3").arg(v.ms >> 16).arg(v.ms & 0xFFFF).arg(v.ls & 0xFFFF);
    return QStringLiteral("%1.%2.%3.%4").arg(v.ms >> 16).arg(v.ms & 0xFFFF).arg(v.ls >> 16).arg(v.ls & 0xFFFF);
}

} // namespace

std::span<SystemFile const> systemFiles()
{
    return kFiles;
}

FileVersion readFileVersion(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    // The UTF-16 key ends in a two-byte terminator and the single-byte key in one zero byte. The
    // wide form is tried first, and the narrow form only when the wide one finds nothing.
    static const QByteArray wideKey = [] {
        QByteArray bytes;
        for (char c : QByteArrayLiteral("VS_VERSION_INFO"))
            bytes.append(c).append('\0');   // UTF-16LE
        return bytes.append(2, '\0');
    }();
    static const QByteArray narrowKey = QByteArrayLiteral("VS_VERSION_INFO").append('\0');
    if (auto v = fixedInfoAfter(data, wideKey))
        return *v;
    return fixedInfoAfter(data, narrowKey).value_or(FileVersion{});
}

std::optional<QString> systemFileMessage(QString const& systemDir, SystemFile const& file)
{
    // The leading backslash is dropped from the name so that filePath joins it under systemDir.
    QString path = QDir::toNativeSeparators(QDir(systemDir).filePath(file.name.mid(1)));
    FileVersion have = readFileVersion(path);
    // The comparison looks at ms first and then ls. An unreadable file reads as 0.0 and gets the
    // message for any nonzero minimum.
    if (have >= file.version)
        return std::nullopt;
    return QStringLiteral("You need a newer system file. %1 is version %2. It should be version %3.\n\n"
                          "Get an update to this file from %4")
        .arg(path, versionText(have), file.minimum, QLatin1String(kRedirectorUpdateAddress));
}

} // namespace orbalt::datacheck
