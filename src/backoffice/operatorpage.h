#pragma once

// The settings window's page "用户设置": an operator's number, name, password, job, status, three
// limits and 32 right ticks in four groups, and the list, a record page over the operators. A
// double-click loads an operator with their ticks; 刷新 lists the operators of the last search.

#include "recordpage.h"

#include "office/operatoradminservice.h"

#include <QMap>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;

namespace cy {

class OperatorPage : public QWidget
{
    Q_OBJECT

public:
    OperatorPage(AppContext &ctx, QWidget *parent = nullptr);
    ~OperatorPage() override;

    void load(); // opening the page: 可用, every operator
    void loadRow(int row);

    const QList<OperatorRecord> &rows() const { return m_records->rows(); }
    QCheckBox *tick(const QString &code) const { return m_ticks.value(code); }

private:
    OperatorAdminService service() const { return m_ctx.service<OperatorAdminService>(); }
    QList<RecordField<OperatorRecord>> fields() const;
    void save();

    AppContext &m_ctx;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    QMap<QString, QCheckBox *> m_ticks;
    std::unique_ptr<RecordPage<OperatorRecord>> m_records;
};

} // namespace cy
