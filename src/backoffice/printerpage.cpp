/*
 * Embeds the front-desk printer settings window as a page. A bold title four points larger than
 * the label's font sits on top, and the settings window, reparented and turned into a plain
 * widget, fills the rest.
 */
#include "printerpage.h"

#include "ui/tprintset.h"
#include "sales/printersettingsservice.h"
#include "widgets/appcontext.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cy {

PrinterPage::PrinterPage(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_settings(new Tprintset(ctx.service<PrinterSettingsService>(), ctx.messages(),
                                                ctx.paths().text() + QStringLiteral("/dyj.ini")))
{
    setObjectName(QStringLiteral("printersPage"));
    auto *v = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("打印机设置"), this);
    title->setObjectName(QStringLiteral("title"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    // The window becomes a part of this page.
    m_settings->setParent(this);
    // Without Qt::Widget the reparented window would keep its window flags and not sit inside the
    // layout.
    m_settings->setWindowFlags(Qt::Widget);
    v->addWidget(m_settings, 1);
    // The settings window is the connection's context, so the link goes away with it.
    connect(m_settings->grid(), &QTableWidget::cellClicked, m_settings, [this](int row, int) { m_settings->copyRow(row); });
}

void PrinterPage::load()
{
    m_settings->reload();
    // After the printers are read again, the use box is set back to its first entry.
    m_settings->useBox()->setCurrentIndex(0); // 前台结账单
}

} // namespace cy
