/*
 * Adds each password once, keeping the order of first addition.
 */
#include "Session.h"

namespace orbalt::db {

void Session::addPassword(QString const& password)
{
    if (!m_passwords.contains(password))
        m_passwords.append(password);
}

} // namespace orbalt::db
