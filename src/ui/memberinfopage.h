#pragma once

// The 会员信息管理 page of the member window: the members' grid with its footer row and the form
// that edits one member (新建, 保存, 删除, 查询, 导出, 刷新). It keeps the members read and the ones a
// search shows; the points page shows the same grid model.

#include "sales/memberservice.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableView;

namespace cy {

class Clock;
class FooterRow;
class Messages;
class OptionalDateEdit;
class TextTableModel;

class MemberInfoPage : public QWidget
{
    Q_OBJECT

public:
    // backOffice: the back office's page, where a ratio of 0 becomes 1 as it is typed.
    MemberInfoPage(MemberService &service, Messages &messages, const Clock &clock, bool backOffice,
                   QWidget *parent = nullptr);

    // Reads the members again (a failure throws) and selects the one given, when shown.
    void reload(qint64 select = 0);
    // Shows the member the form edits again, as stored when it was picked.
    void showCurrent();

    TextTableModel *model() const { return m_model; }
    // The members the grids show now (after a search).
    const QList<MemberRecord> &shown() const { return m_shown; }
    // The member the form edits (0: a new one).
    qint64 currentId() const { return m_current.id; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filter(const QString &keyword);
    void memberClicked(int row);
    void fillForm(const MemberRecord &m);
    MemberRecord formRecord() const;
    void newMember();
    void saveMember();
    void removeMember();
    void searchMembers();
    void exportMembers();
    void refreshMembers();
    void updateFooter();

    MemberService &m_service;
    Messages &m_messages;
    const Clock &m_clock;

    QList<MemberRecord> m_all;
    QList<MemberRecord> m_shown;
    MemberRecord m_current; // the member the form edits (id 0: a new one)
    TextTableModel *m_model;
    QTableView *m_grid;
    FooterRow *m_footer;
    QLineEdit *m_card, *m_name, *m_initials, *m_phone, *m_points, *m_innerCode, *m_remark, *m_password,
        *m_password2, *m_perPoint;
    QComboBox *m_sex, *m_level, *m_status, *m_cardType;
    OptionalDateEdit *m_birthday, *m_validUntil;
    QCheckBox *m_discount, *m_autoPoints;
};

} // namespace cy
