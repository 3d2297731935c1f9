#pragma once

// The 会员积分管理 page of the member window: the member grid (the member page's) beside a
// member's points and the exchange of points for a gift.

#include "core/decimal.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;

namespace cy {

class MemberInfoPage;
class MemberService;
class Messages;

class MemberPointsPage : public QWidget
{
    Q_OBJECT

public:
    // The grid shows the members the member page shows; on the back office's page a successful
    // exchange closes the window holding it instead of reading the members again.
    MemberPointsPage(MemberService &service, Messages &messages, MemberInfoPage &members, bool closeOnExchange,
                     QWidget *parent = nullptr);

signals:
    // 退出, and an exchange made on the back office's page.
    void closeRequested();
    // This page's 查询.
    void searchRequested();

private:
    void memberClicked(int row);
    void updateRemaining();
    void confirmExchange();

    MemberService &m_service;
    Messages &m_messages;
    MemberInfoPage &m_members;
    const bool m_closeOnExchange;
    QTableView *m_grid;
    QLabel *m_card, *m_name, *m_held, *m_consumption;
    Decimal m_heldPoints;
    QLineEdit *m_exchange, *m_remaining, *m_remark;
};

} // namespace cy
