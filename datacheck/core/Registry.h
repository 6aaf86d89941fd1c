#pragma once
// The local-machine registry as the setup check sees it: keys opened (created when missing),
// typed values read and written. Windows has the real one; elsewhere, and in tests, a
// registry file in the REGEDIT4 text format stands in for it.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace orbalt::datacheck {

struct RegValue {
    enum class Kind { Binary, Text, DWord };
    Kind kind = Kind::DWord;
    QByteArray bytes;   // Binary
    QString text;       // Text
    quint32 dword = 0;  // DWord

    // `value` in `size` bytes, least significant first (-1 in 4 bytes is FF FF FF FF).
    static RegValue binary(qint64 value, int size);
    static RegValue string(QString text) { return {Kind::Text, {}, std::move(text), 0}; }
    static RegValue number(quint32 value) { return {Kind::DWord, {}, {}, value}; }

    bool operator==(RegValue const&) const = default;
    QString describe() const;   // hex:01 / "No" / dword:00000000, as a .reg file writes it
};

class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    virtual std::optional<RegValue> value(QString const& name) const = 0;
    // False when the value could not be written.
    virtual bool setValue(QString const& name, RegValue const& value) = 0;
};

class Registry {
public:
    virtual ~Registry() = default;
    // The key under the local-machine root, created when missing; null when it cannot be opened.
    // The key is closed when the returned object goes.
    virtual std::unique_ptr<RegistryKey> openKey(QString const& path) = 0;
    virtual QString describe() const = 0;
};

// A registry kept in a .reg file (REGEDIT4, keys under HKEY_LOCAL_MACHINE): readable,
// and importable into a Windows registry. Each write replaces the file whole.
class FileRegistry : public Registry {
public:
    // Reads `path` when it exists; a file that is not a registry file is an error (std::runtime_error).
    explicit FileRegistry(QString path);

    std::unique_ptr<RegistryKey> openKey(QString const& path) override;
    QString describe() const override { return m_path; }

    // Values of a key as the file holds them now (names as written).
    QMap<QString, RegValue> values(QString const& key) const;

private:
    friend class FileRegistryKey;
    struct Key {
        QString path;                       // as first written
        QList<QPair<QString, RegValue>> values;
    };
    Key* find(QString const& path);
    Key const* find(QString const& path) const;
    bool save() const;

    QString m_path;
    QList<Key> m_keys;
};

// This machine's registry: the Windows one, or null where there is none.
std::unique_ptr<Registry> systemRegistry();

} // namespace orbalt::datacheck
