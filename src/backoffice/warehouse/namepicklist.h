#pragma once

// The small modal lists of the warehouse that a name is picked from with a double-click
// ("双击选择记录"): the goods page's six value lookups, the supplier lookup and the handler
// lookup. Each opens at a fixed offset from the button that opened it, measured on that button's
// window, fills its list when it opens and, when it has the field "录入关键字查询：", lists again
// with every change of the keyword. The name picked is handed back to the window that opened it.

#include <QDialog>
#include <QPoint>
#include <QStringList>

#include <functional>

class QLineEdit;
class QListWidget;

namespace cy {

class AppContext;

class NamePickList : public QDialog
{
    Q_OBJECT

public:
    // The names holding a keyword (every name for an empty one).
    using Source = std::function<QStringList(const QString &keyword)>;

    QString chosen() const { return m_chosen; }
    QListWidget *list() const { return m_list; }
    QLineEdit *keyword() const { return m_keyword; }
    // A double-click on the row: takes its name and closes.
    void choose(int row);

protected:
    // button: the button that opened it (nullptr: placed by the window system).
    NamePickList(AppContext &ctx, const QString &caption, const QString &name, Source source, bool filtered,
                 QWidget *button, QPoint offset, QWidget *parent);

private:
    void fill();

    AppContext &m_ctx;
    Source m_source;
    QListWidget *m_list;
    QLineEdit *m_keyword = nullptr;
    QString m_chosen;
};

// Places a window `offset` right of and below the position of `button` on the button's window.
void placeFromButton(QWidget *window, QWidget *button, QPoint offset);

} // namespace cy
