#pragma once

// The password change window (caption "修改登陆密码"): any operator's password changes when
// the old one is typed correctly.

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace cy {

class Database;
class Messages;

class Tupdatekl : public QDialog
{
    Q_OBJECT

public:
    Tupdatekl(Database &db, Messages &messages, QWidget *parent = nullptr);

    QComboBox *numberBox() const { return m_number; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *oldField() const { return m_old; }
    QLineEdit *newField() const { return m_new; }
    QLineEdit *confirmField() const { return m_confirm; }

    // Fills the list of operator numbers; done when the window opens.
    void reload();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void numberChosen();
    void confirm();
    void clearFields();

    Database &m_db;
    Messages &m_messages;
    QComboBox *m_number;
    QLineEdit *m_name;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};

} // namespace cy
