#pragma once

// The window both short phrase lists are kept in (the return reasons and the customer requests):
// a grid "序号" / "内容", a field "内容：", "确 定" adds the text, "删 除" deletes the selected row
// without asking, "取消" closes.

#include "sales/dishoperationsservice.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace cy {

class AppContext;
class Messages;

class PhraseListForm : public QDialog
{
    Q_OBJECT

public:
    QTableWidget *grid() const { return m_grid; }
    QLineEdit *textField() const { return m_text; }
    void add();
    void removeSelected();

protected:
    PhraseListForm(AppContext &ctx, PhraseList::Kind kind, const QString &caption, const QString &name,
                   QWidget *parent);

private:
    void reload();

    Messages &m_messages;
    PhraseList m_list;
    QList<PhraseList::Phrase> m_phrases;
    QTableWidget *m_grid;
    QLineEdit *m_text;
};

} // namespace cy
