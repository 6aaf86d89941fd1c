/*
 * Gives gtest PrintTo overloads so that failed expectations show a QString in quotes, a
 * QStringList as a bracketed comma list, and a QVariant as its type name with its text or null.
 */
#pragma once
// Readable Qt values in test failure messages.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(QString const& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(QStringList const& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']'; }
inline void PrintTo(QVariant const& v, std::ostream* os)
{
    *os << v.typeName() << '(' << (v.isNull() ? std::string("null") : v.toString().toStdString()) << ')';
}
