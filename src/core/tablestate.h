#pragma once

// The five states a dining table goes through, as a type, and the code each is stored as in
// ctdw.ct_zt. Windows and services show and compare states; the codes appear only where a
// statement binds them. Unknown stands for a stored code outside the five (or no table at all).

#include <QString>

namespace cy {

enum class TableState { Idle, Reserved, Occupied, Ordering, Settled, Unknown };

// The five states in the order the map lists them: 空台 预订 占用 上台 未清.
inline constexpr TableState kTableStates[] = {TableState::Idle, TableState::Reserved, TableState::Occupied,
                                              TableState::Ordering, TableState::Settled};

TableState tableState(const QString &code);
// The stored code of a state; empty for Unknown.
QString tableStateCode(TableState state);

// The pseudo-table of takeout orders: open-table records and order lines, but no table row.
inline const QString kTakeoutTable = QStringLiteral("外卖");

} // namespace cy
