#pragma once

// The five states a dining table goes through, as a type: windows show and compare states,
// never the codes stored in ctdw.ct_zt. Unknown stands for a stored code outside the five.

#include <QString>

namespace cy {

enum class TableState { Idle, Reserved, Occupied, Ordering, Settled, Unknown };

// The five states in the order the map lists them: 空台 预订 占用 上台 未清.
inline constexpr TableState kTableStates[] = {TableState::Idle, TableState::Reserved, TableState::Occupied,
                                              TableState::Ordering, TableState::Settled};

TableState tableState(const QString &code);
// The stored code of a state; empty for Unknown.
QString tableStateCode(TableState state);

} // namespace cy
