#include "tformht.h"

#include "sales/frontdesk.h"

#include <QLineEdit>

namespace cy {

TFormht::TFormht(FrontDesk &desk, Messages &messages, const QString &seenStatus, QWidget *parent)
    : TableNumberForm(messages, QStringLiteral("换台"), QStringLiteral("TFormht"), QStringLiteral("更换到台号："), parent),
      m_desk(desk), m_seenStatus(seenStatus)
{
    offerLetters(desk.tableLetters());
}

void TFormht::confirm()
{
    if (attempt([&] { m_desk.changeTable(field()->text(), m_seenStatus); }))
        accept();
}

} // namespace cy
