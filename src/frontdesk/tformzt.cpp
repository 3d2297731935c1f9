/*
 * Table-number form for a transfer: it offers the desk's table letters and closes only when moving
 * the selected line to the typed table succeeds.
 */
#include "tformzt.h"

#include "widgets/appcontext.h"

#include "sales/frontdesk.h"

#include <QLineEdit>

namespace cy {

TFormzt::TFormzt(AppContext &ctx, FrontDesk &desk, QWidget *parent)
    : TableNumberForm(ctx.messages(), QStringLiteral("转台"), QStringLiteral("TFormzt"), QStringLiteral("转单到台号："), parent),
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
