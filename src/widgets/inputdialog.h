#pragma once

// The small modal dialog that asks the operator for one line of text: a prompt, an edit holding
// the current value, 确定 and 取消.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace cy {

class InputDialog : public QDialog
{
    Q_OBJECT

public:
    InputDialog(const QString &caption, const QString &prompt, const QString &value, QWidget *parent = nullptr);

    QString value() const;

    // Shows the dialog modally. True with the edited text in value when the operator confirms;
    // false with value untouched otherwise.
    static bool ask(QWidget *parent, const QString &caption, const QString &prompt, QString &value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_prompt;
    QLineEdit *m_edit;
};

} // namespace cy
