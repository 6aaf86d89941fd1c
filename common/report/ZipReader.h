#pragma once
// Zip files through libzip: reading the members of a workbook, and replacing some members of an
// existing one while every other member is copied exactly as it is stored.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

struct zip;

namespace orbalt::report {

class ZipReader {
public:
    // Opens the archive; isValid() is false for anything that is not a readable zip.
    explicit ZipReader(QString const& path);
    ~ZipReader();
    ZipReader(ZipReader const&) = delete;
    ZipReader& operator=(ZipReader const&) = delete;

    bool isValid() const { return m_zip != nullptr; }
    QString errorString() const { return m_error; }
    QStringList names() const;
    // The uncompressed member; nullopt when absent or damaged (a bad checksum included).
    std::optional<QByteArray> read(QString const& name) const;
    // The member as a stream, decompressed as it is read, so that a large sheet never sits whole
    // in memory; null when absent. A damaged member fails a read (the checksum at its end included).
    std::unique_ptr<QIODevice> open(QString const& name) const;

private:
    ::zip* m_zip = nullptr;
    QString m_error;
};

// Writes `members` into the zip at `path`, replacing those it has and adding the others; the
// rest keep their stored bytes. The file is replaced in one step when all is written, so a
// failure leaves it as it was. Throws ReportError.
void updateZip(QString const& path, std::map<QString, QByteArray> const& members);

} // namespace orbalt::report
