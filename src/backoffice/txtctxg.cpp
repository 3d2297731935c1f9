/*
 * Edits a table: load() fills the form from a row and keeps its code, and save() sends that code
 * with the fields as a modification.
 */
#include "txtctxg.h"

#include "widgets/appcontext.h"
#include "widgets/messages.h"

#include <QComboBox>
#include <QLineEdit>

namespace cy {

Txtctxg::Txtctxg(AppContext &ctx, QWidget *parent) : TableForm(ctx, QStringLiteral("餐台信息修改"), parent)
{
    setObjectName(QStringLiteral("Txtctxg"));
}

void Txtctxg::load(const TableRecord &row)
{
    m_code = row.code;
    // The lists are reloaded before being positioned, so the row's room type and waiter are looked
    // up among the current entries.
    reloadLists();
    m_roomType->setCurrentIndex(m_roomType->findData(row.roomTypeCode));
    m_number->setText(row.number);
    // The waiter by number and name; by name alone for a table set up without the number.
    int waiter = -1;
    for (int i = 0; i < m_waiter->count() && waiter < 0; ++i)
        if (m_waiter->itemText(i) == row.waiter && m_waiter->itemData(i).toString() == row.waiterNumber)
            waiter = i;
    // With no item matching both name and number, the name alone is searched; a name not listed
    // gives -1 and leaves no waiter selected.
    m_waiter->setCurrentIndex(waiter >= 0 ? waiter : m_waiter->findText(row.waiter));
    m_minimum->setText(QString::number(row.minimum.roundedUnits()));
    m_remark->setText(row.remark);
    m_seats->setText(QString::number(row.seats));
    m_number->setFocus();
}

void Txtctxg::save()
{
    saved([&] { service().modifyTable(m_code, input()); }, QStringLiteral("修改成功。"), true);
}

} // namespace cy
