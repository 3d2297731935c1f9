#pragma once

// The settings window's page "用户设置": an operator's number, name, password, job, status, three
// limits and 31 right ticks in four groups; saving, changing, deleting and finding operators; the
// list. A double-click loads an operator with their ticks.

#include "office/operatoradminservice.h"

#include <QMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QTableWidget;

namespace cy {

class Messages;

class OperatorPage : public QWidget
{
    Q_OBJECT

public:
    OperatorPage(Database &db, const Session &session, Messages &messages, QWidget *parent = nullptr);

    void load();                          // opening the page: 可用, the list
    void save();
    void modify();
    void remove();
    void find();                          // 查找: asks for the keyword
    void search(const QString &keyword);
    void refresh();                       // 刷新: the list as last asked for
    void loadRow(int row);

    const QList<OperatorRecord> &rows() const { return m_rows; }
    QCheckBox *tick(const QString &code) const { return m_ticks.value(code); }

private:
    OperatorAdminService service() const;
    OperatorRecord typed() const;
    void show(const QList<OperatorRecord> &rows);
    bool run(const std::function<void()> &operation);

    Database &m_db;
    const Session &m_session;
    Messages &m_messages;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    QComboBox *m_job;
    QComboBox *m_status;
    QDoubleSpinBox *m_roundOff;
    QDoubleSpinBox *m_discount;
    QDoubleSpinBox *m_gift;
    QMap<QString, QCheckBox *> m_ticks;
    QTableWidget *m_grid;
    QList<OperatorRecord> m_rows;
    QString m_keyword; // the last search, kept by 刷新
};

} // namespace cy
