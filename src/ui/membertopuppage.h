#pragma once

// The 会员储值管理 page of the member window: a card looked up, then an amount paid and the value
// credited for it, topped up or refunded (退还储值). The settlement method is asked before
// anything is written.

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace cy {

class MemberService;
class Messages;

class MemberTopUpPage : public QWidget
{
    Q_OBJECT

public:
    MemberTopUpPage(MemberService &service, Messages &messages, QWidget *parent = nullptr);

signals:
    // A top-up or refund was written: the members and the top-up records are read again.
    void toppedUp();
    // 退 出.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookUpCard();
    void confirmTopUp();
    void clear();

    MemberService &m_service;
    Messages &m_messages;
    QLineEdit *m_card, *m_name, *m_type, *m_balance, *m_paid, *m_credited, *m_remark;
    QCheckBox *m_refund;
};

} // namespace cy
