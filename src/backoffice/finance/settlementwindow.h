#pragma once

// The settlement window of one party, built alike for payables (TcwFormyfk "应付货款结算") and
// receivables (TcwFormysk "应收款结算"): the party's open items with their ticks, what it owes,
// the amount of this settlement (proposed as the sum of the ticked items), the handler and the
// remark, 结算 and 优惠, and the settlement records of a period.
//
// The ticks live in this window only: a tick is on a number, and ticking it ticks every open row
// of that number (a stock-in and the row of its deletion, or a return that shares the number).
// The settlement method is asked for before anything is written; the settlement itself is one
// transaction that closes exactly the rows ticked here.

#include "backoffice/recordpage.h"

#include "office/settlementbook.h"

#include <QDialog>
#include <QSet>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace cy {

class AmountEdit;

class SettlementWindow : public QDialog
{
    Q_OBJECT

public:
    ~SettlementWindow() override;

    // What opening the window does: the open items, the debt, the handlers (the first one
    // chosen), both record dates today. False when they could not be read.
    bool load();
    // A click on an item: its number's tick flips and the amount becomes the sum of the ticked
    // items ("0.00" when none is ticked).
    void toggle(int row);
    void settle();      // 结算
    void discount();    // 优惠
    void showRecords(); // 结算记录

    QString party() const { return m_party; }
    // The IDs of the open rows whose number is ticked.
    QList<qint64> tickedIds() const;
    RecordPage<OpenItem> &items() { return *m_items; }
    RecordPage<SettlementRecord> &records() { return *m_records; }

protected:
    // party: the supplier's number or the customer's name; name: what the header shows.
    SettlementWindow(AppContext &ctx, DueKind kind, const QString &party, const QString &name, QWidget *parent);

private:
    SettlementBook book() const;
    bool ticked(const OpenItem &item) const { return m_ticked.contains(item.number); }
    // Ends the window after a settlement or discount went through or failed.
    void finish(bool done);

    AppContext &m_ctx;
    DueKind m_kind;
    QString m_party;
    QSet<QString> m_ticked;
    std::unique_ptr<RecordPage<OpenItem>> m_items;
    std::unique_ptr<RecordPage<SettlementRecord>> m_records;
    QLabel *m_debt;
    AmountEdit *m_amount;
    QComboBox *m_handler;
    QLineEdit *m_remark;
    QDateEdit *m_from;
    QDateEdit *m_to;
};

// A record page's rows read by a function of the page (a list with no service call of its own).
template<typename T>
class ListSource : public RecordSource<T>
{
public:
    explicit ListSource(std::function<QList<T>()> list) : m_list(std::move(list)) {}
    QList<T> list() override { return m_list(); }

private:
    std::function<QList<T>()> m_list;
};

template<typename T>
std::unique_ptr<RecordSource<T>> listSource(std::function<QList<T>()> list)
{
    return std::make_unique<ListSource<T>>(std::move(list));
}

} // namespace cy
