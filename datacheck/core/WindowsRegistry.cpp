// The Windows registry under HKEY_LOCAL_MACHINE (built on Windows only).

#include "Registry.h"

#include <windows.h>

namespace orbalt::datacheck {

namespace {

std::wstring wide(QString const& s)
{
    return s.toStdWString();
}

// Owns one open key handle and closes it on destruction. Values are read and written by name
// inside that key.
class WindowsKey : public RegistryKey {
public:
    explicit WindowsKey(HKEY key) : m_key(key) {}
    ~WindowsKey() override { RegCloseKey(m_key); }

    std::optional<RegValue> value(QString const& name) const override
    {
        DWORD type = 0, size = 0;
        std::wstring n = wide(name);
        // The first query asks only for the type and size. The second fills a buffer of that size,
        // and the size it reports then trims the buffer.
        if (RegQueryValueExW(m_key, n.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        QByteArray data(int(size), '\0');
        if (RegQueryValueExW(m_key, n.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
            return std::nullopt;
        data.resize(int(size));
        switch (type) {
        case REG_DWORD: {
            quint32 v = 0;
            // Copies at most four bytes, so a shorter stored value leaves the upper bytes at zero.
            memcpy(&v, data.constData(), qMin<size_t>(sizeof v, size_t(data.size())));
            return RegValue::number(v);
        }
        case REG_SZ: {
            // The data is UTF-16, so the character count is half the byte count. Any stored
            // terminating zeros are chopped afterwards.
            QString text = QString::fromWCharArray(reinterpret_cast<wchar_t const*>(data.constData()), data.size() / 2);
            while (text.endsWith(QChar(0)))
                text.chop(1);
            return RegValue::string(text);
        }
        // Binary values, and any type not handled above, keep their raw bytes with no conversion.
        default:   // binary and anything else compare as their bytes
            return RegValue{RegValue::Kind::Binary, data, {}, 0};
        }
    }

    bool setValue(QString const& name, RegValue const& value) override
    {
        std::wstring n = wide(name);
        // Stays an error when the kind matches no case, so setValue returns false.
        LONG rc = ERROR_INVALID_PARAMETER;
        switch (value.kind) {
        case RegValue::Kind::DWord: {
            DWORD v = value.dword;
            rc = RegSetValueExW(m_key, n.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE const*>(&v), sizeof v);
            break;
        }
        case RegValue::Kind::Text: {
            std::wstring t = wide(value.text);
            rc = RegSetValueExW(m_key, n.c_str(), 0, REG_SZ, reinterpret_cast<BYTE const*>(t.c_str()),
                                DWORD((t.size() + 1) * sizeof(wchar_t)));
            break;
        }
        case RegValue::Kind::Binary:
            rc = RegSetValueExW(m_key, n.c_str(), 0, REG_BINARY, reinterpret_cast<BYTE const*>(value.bytes.constData()),
                                DWORD(value.bytes.size()));
            break;
        }
        return rc == ERROR_SUCCESS;
    }

private:
    HKEY m_key;
};

class WindowsRegistry : public Registry {
public:
    std::unique_ptr<RegistryKey> openKey(QString const& path) override
    {
        HKEY key = nullptr;
        std::wstring p = wide(path);
        // RegCreateKeyExW opens the key, or creates it if it is missing, with query and set
        // access. Any failure, such as lacking rights under HKEY_LOCAL_MACHINE, gives nullptr.
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, p.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return nullptr;
        return std::make_unique<WindowsKey>(key);
    }
    QString describe() const override { return QStringLiteral("HKEY_LOCAL_MACHINE"); }
};

} // namespace

// Each call returns a new registry object, and every key it opens holds its own handle.
std::unique_ptr<Registry> systemRegistry()
{
    return std::make_unique<WindowsRegistry>();
}

} // namespace orbalt::datacheck
