#pragma once

// "收支项目查询": the income items used so far, each once; a double-click takes one into the
// page's item field and closes the window. It opens beside the button that asked for it. The
// expense items' window "费用支出项目查询" (Tcwformzccx) is this window over the expenses.

#include "office/incomeexpenseservice.h"

#include <QDialog>

class QListWidget;

namespace cy {

class AppContext;

class TcwFormxmcx : public QDialog
{
    Q_OBJECT

public:
    explicit TcwFormxmcx(AppContext &ctx, QWidget *parent = nullptr) : TcwFormxmcx(ctx, LedgerKind::Income, parent) {}

    // The item double-clicked; empty when the window was closed without one.
    QString chosen() const { return m_chosen; }
    // Opens beside `anchor` and waits; the item chosen, or empty.
    QString choose(QWidget *anchor);

protected:
    TcwFormxmcx(AppContext &ctx, LedgerKind kind, QWidget *parent);

private:
    QListWidget *m_items;
    QString m_chosen;
};

} // namespace cy
