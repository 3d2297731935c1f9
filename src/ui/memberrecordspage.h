#pragma once

// A page of the member window that lists records read from the members' data and narrows them
// by a keyword: 会员储值记录 (the top-ups) and 会员消费查询 (the members' bills). Its footer row
// counts the rows shown and sums the amount columns it is given.

#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace cy {

class FooterRow;
class TextTableModel;

class MemberRecordsPage : public QWidget
{
    Q_OBJECT

public:
    struct Layout
    {
        QString prefix;          // the object names' start: "topUp" → topUpKeyword, topUpSearch, topUpGrid, topUpFooter
        QString keywordCaption;  // the caption before the keyword field
        QStringList columns;
        QSet<int> amounts;       // columns shown right-aligned as amounts
        QList<int> summed;       // columns the footer sums
        QList<int> widths;
    };

    MemberRecordsPage(const Layout &layout, std::function<QList<QStringList>()> read, QWidget *parent = nullptr);

    // Reads the records again (a failure throws) and shows those the keyword keeps.
    void reload();
    // Shows the records read that hold the keyword typed.
    void search();

private:
    const QList<int> m_summed;
    const std::function<QList<QStringList>()> m_read;
    QList<QStringList> m_rows;
    TextTableModel *m_model;
    FooterRow *m_footer;
    QLineEdit *m_keyword;
};

} // namespace cy
