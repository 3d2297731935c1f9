#include "tformzt.h"

#include "sales/frontdesk.h"

#include <QLineEdit>

namespace cy {

TFormzt::TFormzt(FrontDesk &desk, Messages &messages, QWidget *parent)
    : TableNumberForm(messages, QStringLiteral("转台"), QStringLiteral("TFormzt"), QStringLiteral("转单到台号："), parent),
      m_desk(desk)
{
    offerLetters(desk.tableLetters());
}

void TFormzt::confirm()
{
    if (attempt([&] { m_desk.transferLine(field()->text()); }))
        accept();
}

} // namespace cy
