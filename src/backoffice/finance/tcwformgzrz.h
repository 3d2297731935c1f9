#pragma once

// "工资入账操作": posts the listed wage rows of a month as one payment. It shows the month and
// the rows' total (read-only until "直接录入工资入账金额" lets it be typed) and a remark; 确定 asks
// for the settlement method first and then posts, telling "操作成功。" after the commit; a
// cancelled settlement posts and tells nothing. The window closes after 确定 either way, except
// on a typed amount it cannot read.

#include "core/decimal.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPlainTextEdit;

namespace cy {

class AmountEdit;
class AppContext;

class Tcwformgzrz : public QDialog
{
    Q_OBJECT

public:
    Tcwformgzrz(AppContext &ctx, const QList<qint64> &ids, const QString &month, Decimal total, QWidget *parent = nullptr);

    void typeAmount(); // the button beside the amount
    void confirm();    // 确定
    // Whether 确定 posted the wages.
    bool posted() const { return m_posted; }

private:
    AppContext &m_ctx;
    QList<qint64> m_ids;
    QString m_month;
    Decimal m_total;
    AmountEdit *m_amount;
    QPlainTextEdit *m_remark;
    bool m_typed = false;
    bool m_posted = false;
};

} // namespace cy
