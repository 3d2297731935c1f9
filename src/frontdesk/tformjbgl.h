#pragma once

// The shift handover window (caption "交班管理"): the outgoing cashier and the operator taking
// over confirm by password, the drawer cash and the takings are typed (on the keypad or the
// keyboard), and "确定" records the handover and the summary of the shift through the
// HandoverService. Below, the handover log with a keyword filter. Once a handover is saved the
// window closes and the front desk starts again for the next operator.

#include "sales/handoverservice.h"

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace cy {

class AppContext;
class Keypad;
class Messages;

class TFormjbgl : public QDialog
{
    Q_OBJECT

public:
    // The outgoing operator is the one logged in; the cash journal knows that operator's top-ups
    // and refunds by the number.
    explicit TFormjbgl(AppContext &ctx, QWidget *parent = nullptr);

    // True once a handover was saved: the front desk then starts again.
    bool handedOver() const { return m_handedOver; }

    QLineEdit *outgoingPassword() const { return m_outPassword; }
    QComboBox *incoming() const { return m_incoming; }
    QLineEdit *incomingPassword() const { return m_inPassword; }
    QLineEdit *drawerCash() const { return m_drawerCash; }
    QLineEdit *takings() const { return m_takings; }
    QLineEdit *remarks() const { return m_remarks; }
    QLabel *expectedCash() const { return m_expected; }
    QLabel *topUpCash() const { return m_topUps; }
    QLabel *refundCash() const { return m_refunds; }
    QTableView *logView() const { return m_logView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void confirm();
    void showExpectedCash();
    void loadLog();
    void filterLog();

    Messages &m_messages;
    HandoverService m_service;
    const QString m_operator;
    const QString m_operatorNumber;
    std::optional<Decimal> m_expectedShown;
    bool m_handedOver = false;

    QLineEdit *m_outPassword;
    QComboBox *m_incoming;
    QLineEdit *m_inPassword;
    QLineEdit *m_drawerCash;
    QLineEdit *m_takings;
    QLineEdit *m_remarks;
    QLabel *m_expected;
    QLabel *m_topUps;
    QLabel *m_refunds;
    Keypad *m_keypad;
    QLineEdit *m_keyword;
    QStandardItemModel *m_log;
    QSortFilterProxyModel *m_filter;
    QTableView *m_logView;
};

} // namespace cy
