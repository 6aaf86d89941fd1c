#pragma once
// Engine failures carry a code the programs act upon, plus the engine's own text.

#include <QString>
#include <stdexcept>

namespace orbalt::db {

namespace ErrorCode {
constexpr int KeyViolation = 9729;        // "Key violation"
constexpr int MinimumViolation = 9730;    // "Minimum validity check failed"
constexpr int AmountOutOfRange = 9731;    // "Maximum validity check failed": an amount beyond its range
constexpr int RequiredMissing = 9732;     // "Field value required"
constexpr int MasterMissing = 9733;       // link violation: no master record
constexpr int DetailsExist = 9734;        // link violation: master has detail records
constexpr int RecordLocked = 10241;       // "Record locked by another user"
constexpr int InvalidPassword = 10497;    // no presented password opens the database
constexpr int ReadOnly = 10498;           // insufficient rights: read-only connection
constexpr int TableBusy = 10243;          // exclusive use refused; a lock wait that timed out; a deadlock
constexpr int ConnectionLost = 10245;     // the server connection dropped; the next statement reconnects
constexpr int General = 1;                // anything else, with the engine's message
}

class EngineError : public std::runtime_error {
public:
    EngineError(int code, QString const& message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}
    int code() const { return m_code; }
    QString message() const { return m_message; }
    bool isLinkViolation() const
    {
        return m_code == ErrorCode::MasterMissing || m_code == ErrorCode::DetailsExist;
    }

private:
    int m_code;
    QString m_message;
};

// Thrown by a rule to abandon an operation silently; the record stays in its state.
struct Abort {};

} // namespace orbalt::db
