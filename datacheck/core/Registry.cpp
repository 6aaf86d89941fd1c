/*
 * Reads a REGEDIT4-format text file into an ordered list of keys, each holding its name/value
 * pairs in file order, and serves it as a registry. Key paths are kept as written, with the
 * HKEY_LOCAL_MACHINE prefix, while callers pass paths without it: find adds kRoot and compares
 * without regard to case. openKey hands out a FileRegistryKey that holds a reference to the
 * registry and a relative path. Each setValue edits the list in memory, then rewrites the whole
 * file through save, and puts the key's old values back when the write fails. Outside Windows,
 * systemRegistry gives null.
 */
#include "Registry.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <stdexcept>

namespace orbalt::datacheck {

namespace {

const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE\\");

[[noreturn]] void fail(QString const& file, int line, QString const& what)
{
    throw std::runtime_error(QStringLiteral("%1 line %2: %3").arg(file).arg(line).arg(what).toStdString());
}

QString quoted(QString const& text)
{
    QString t = text;
    t.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + t + u'"';
}

// A quoted string at the start of `s`; `s` is advanced past it. Nullopt when malformed.
std::optional<QString> takeQuoted(QStringView& s)
{
    // A backslash takes the next character literally. Reaching the end of the text without a
    // closing quote gives nullopt.
    if (!s.startsWith(u'"'))
        return std::nullopt;
    QString out;
    for (qsizetype i = 1; i < s.size(); ++i) {
        QChar c = s[i];
        if (c == u'\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (c == u'"') {
            s = s.mid(i + 1);
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

std::optional<RegValue> parseData(QStringView data)
{
    if (data.startsWith(u'"')) {
        auto text = takeQuoted(data);
        // Text is accepted only when nothing but blanks follows the closing quote.
        if (!text || !data.trimmed().isEmpty())
            return std::nullopt;
        return RegValue::string(*text);
    }
    if (data.startsWith(u"dword:")) {
        bool ok = false;
        QStringView digits = data.mid(6).trimmed();
        quint32 v = digits.toUInt(&ok, 16);
        // Exactly eight hex digits are required, as the file format writes them, so "dword:1" is
        // rejected even though it parses.
        if (!ok || digits.size() != 8)
            return std::nullopt;
        return RegValue::number(v);
    }
    if (data.startsWith(u"hex:")) {
        QByteArray bytes;
        QStringView list = data.mid(4).trimmed();
        // An empty list gives zero bytes; splitting it would yield one empty item that fails
        // toUInt.
        if (!list.isEmpty())
            for (QStringView b : list.split(u',')) {
                bool ok = false;
                uint v = b.trimmed().toUInt(&ok, 16);
                if (!ok || v > 0xFF)
                    return std::nullopt;
                bytes.append(char(v));
            }
        // Each item must be hex no larger than FF. For example, "hex:01,ff" gives the bytes 01 FF,
        // and "hex:100" is rejected.
        return RegValue{RegValue::Kind::Binary, bytes, {}, 0};
    }
    return std::nullopt;
}

} // namespace

// Takes the low `size` bytes of the two's-complement value. binary(1, 1) is 01; binary(-1, 4)
// turns into all ones as quint64 and gives FF FF FF FF.
RegValue RegValue::binary(qint64 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((quint64(value) >> (8 * i)) & 0xFF));
    return {Kind::Binary, bytes, {}, 0};
}

// Gives the data side of a .reg value line, which save writes after "name=".
QString RegValue::describe() const
{
    switch (kind) {
    case Kind::Binary: {
        QStringList hex;
        for (char b : bytes)
            hex << QStringLiteral("%1").arg(uchar(b), 2, 16, QLatin1Char('0'));
        return QStringLiteral("hex:") + hex.join(u',');
    }
    case Kind::Text:
        return quoted(text);
    case Kind::DWord:
        return QStringLiteral("dword:%1").arg(dword, 8, 16, QLatin1Char('0'));
    }
    return {};
}

// When the file is missing, the registry starts empty and the first successful setValue creates
// the file.
FileRegistry::FileRegistry(QString path) : m_path(std::move(path))
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(m_path, file.errorString()).toStdString());
    QString all = QString::fromUtf8(file.readAll());
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    // A long hex value continues on the next line after a backslash.
    all.replace(QStringLiteral("\\\r\n"), QString()).replace(QStringLiteral("\\\n"), QString());
    QStringList lines = all.split(u'\n');
    bool headerSeen = false;
    Key* key = nullptr;
    // The first line that is neither blank nor a comment must be one of the two header lines, and
    // only then are key and value lines read.
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (!headerSeen) {
            if (line != u"REGEDIT4" && line != u"Windows Registry Editor Version 5.00")
                fail(m_path, n + 1, QStringLiteral("not a registry file (REGEDIT4 expected)"));
            headerSeen = true;
            continue;
        }
        if (line.startsWith(u'[')) {
            // Key deletion lines ("[-...]") are refused. A key that appears again, in any letter
            // case, adds its values to the first entry.
            if (!line.endsWith(u']') || line.startsWith(u"[-"))
                fail(m_path, n + 1, QStringLiteral("unsupported key line"));
            QString path = line.mid(1, line.size() - 2);
            auto same = std::find_if(m_keys.begin(), m_keys.end(),
                                     [&](Key const& k) { return k.path.compare(path, Qt::CaseInsensitive) == 0; });
            if (same == m_keys.end()) {
                m_keys.append({path, {}});
                key = &m_keys.last();
            } else {
                key = &*same;
            }
            continue;
        }
        if (!key)
            fail(m_path, n + 1, QStringLiteral("value outside a key"));
        QStringView rest(line);
        QString name;
        // "@" names the key's default value, which is stored with an empty name.
        if (rest.startsWith(u'@')) {
            rest = rest.mid(1);
        } else if (auto quotedName = takeQuoted(rest)) {
            name = *quotedName;
        } else {
            fail(m_path, n + 1, QStringLiteral("malformed value name"));
        }
        rest = rest.trimmed();
        if (!rest.startsWith(u'='))
            fail(m_path, n + 1, QStringLiteral("'=' expected"));
        std::optional<RegValue> v = parseData(rest.mid(1).trimmed());
        if (!v)
            fail(m_path, n + 1, QStringLiteral("unsupported value (text, dword: or hex: expected)"));
        // A repeated name adds a second entry; value() then finds the first one, and save writes
        // both.
        key->values.append({name, *v});
    }
    // A file that is blank or holds only comments has no header and is rejected as well.
    if (!headerSeen)
        fail(m_path, 1, QStringLiteral("not a registry file (REGEDIT4 expected)"));
}

// `path` is relative to HKEY_LOCAL_MACHINE; an empty path finds nothing, not the root.
FileRegistry::Key const* FileRegistry::find(QString const& path) const
{
    if (path.isEmpty())
        return nullptr;
    for (Key const& k : m_keys)
        if (k.path.compare(kRoot + path, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

FileRegistry::Key* FileRegistry::find(QString const& path)
{
    // Shares the const lookup; the const_cast only returns the registry's own mutable element.
    return const_cast<Key*>(std::as_const(*this).find(path));
}

QMap<QString, RegValue> FileRegistry::values(QString const& key) const
{
    QMap<QString, RegValue> out;
    if (Key const* k = find(key))
        for (auto const& [name, value] : k->values)
            out.insert(name, value);
    return out;
}

// Writes keys and values in the order held, with paths as stored and an empty name as "@".
// QSaveFile replaces the file only on commit, so a failed write leaves the old file as it was.
bool FileRegistry::save() const
{
    QString text = QStringLiteral("REGEDIT4\n");
    for (Key const& k : m_keys) {
        text += QStringLiteral("\n[") + k.path + QStringLiteral("]\n");
        for (auto const& [name, value] : k.values)
            text += (name.isEmpty() ? QStringLiteral("@") : quoted(name)) + u'=' + value.describe() + u'\n';
    }
    QSaveFile file(m_path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}

class FileRegistryKey : public RegistryKey {
public:
    FileRegistryKey(FileRegistry& registry, QString path) : m_registry(registry), m_path(std::move(path)) {}

    // Names are matched without regard to case, and a missing key reads as no value.
    std::optional<RegValue> value(QString const& name) const override
    {
        if (auto const* key = std::as_const(m_registry).find(m_path))
            for (auto const& [n, v] : key->values)
                if (n.compare(name, Qt::CaseInsensitive) == 0)
                    return v;
        return std::nullopt;
    }

    bool setValue(QString const& name, RegValue const& value) override
    {
        FileRegistry::Key* key = m_registry.find(m_path);
        // A missing key is added with the root prefix so that later finds match it.
        if (!key) {
            m_registry.m_keys.append({kRoot + m_path, {}});
            key = &m_registry.m_keys.last();
        }
        // A copy is kept so that a failed save can undo this change.
        auto old = key->values;
        auto it = std::find_if(key->values.begin(), key->values.end(),
                               [&](auto const& p) { return p.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (it != key->values.end())
            it->second = value;
        else
            key->values.append({name, value});
        if (m_registry.save())
            return true;
        key->values = old;   // the file keeps what it had; so does the registry in memory
        return false;
    }

private:
    FileRegistry& m_registry;
    QString m_path;
};

std::unique_ptr<RegistryKey> FileRegistry::openKey(QString const& path)
{
    return std::make_unique<FileRegistryKey>(*this, path);
}

#ifndef Q_OS_WIN
std::unique_ptr<Registry> systemRegistry()
{
    return nullptr;
}
#endif

} // namespace orbalt::datacheck
