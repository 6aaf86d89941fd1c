#pragma once
// Reads the members of a zip file (stored or deflated), enough for the workbooks we update.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orbalt::report {

class ZipReader {
public:
    // Reads the central directory; isValid() is false for anything that is not a readable zip.
    explicit ZipReader(QString const& path);

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }
    QStringList names() const;
    // The uncompressed member; nullopt when absent or damaged.
    std::optional<QByteArray> read(QString const& name) const;

private:
    struct Entry {
        QString name;
        quint16 method = 0;
        quint32 crc = 0;
        quint64 compressedSize = 0, size = 0, localOffset = 0;
    };
    bool fail(QString const& why);

    QByteArray m_data;
    std::vector<Entry> m_entries;
    bool m_valid = false;
    QString m_error;
};

} // namespace orbalt::report
