#pragma once
// Amounts as the stock windows show them: three decimals, whether the value arrives as
// Money or as a stored number; blank stays blank.

#include "db/Money.h"

#include <QVariant>

namespace orbalt::stock {

inline QString amountText(QVariant const& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.userType() == qMetaTypeId<db::Money>())
        return v.value<db::Money>().toString();
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return {};
    return QString::number(v.toDouble(), 'f', 3);
}

} // namespace orbalt::stock
