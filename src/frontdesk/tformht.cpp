/*
 * Change-table window: confirm moves the current table to the number typed, and the status seen
 * when the window opened goes along with it.
 */
#include "tformht.h"

#include "widgets/appcontext.h"

#include "sales/frontdesk.h"

#include <QLineEdit>

namespace cy {

TFormht::TFormht(AppContext &ctx, FrontDesk &desk, const QString &seenStatus, QWidget *parent)
    : TableNumberForm(ctx.messages(), QStringLiteral("换台"), QStringLiteral("TFormht"), QStringLiteral("更换到台号："), parent),
      m_desk(desk), m_seenStatus(seenStatus)
{
    offerLetters(desk.tableLetters());
}

void TFormht::confirm()
{
    // Accepted only when changeTable succeeds.
    if (attempt([&] { m_desk.changeTable(field()->text(), m_seenStatus); }))
        accept();
}

} // namespace cy
