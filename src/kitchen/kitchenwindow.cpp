/*
 * Shows the kitchen board: each card from KitchenDisplayService with visible lines becomes a frame
 * with a tappable header and a button per dish, laid out in as many columns as the viewport holds.
 * A timer calls tick, which asks the service to refresh and rebuilds the whole board when new rows
 * were read or when clockFace() differs from the face recorded at the last rebuild. Taps go
 * through markDone, which records each non-empty Done in m_done for recall and then ticks again so
 * the result shows at once. Cards are addressed by their index in service().cards(), so taps rely
 * on the board having been built from that same list.
 */
#include "kitchenwindow.h"

#include "widgets/appcontext.h"

#include "core/clock.h"
#include "core/errors.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace cy {

namespace {

constexpr int kCardWidth = 300;  // at least 280 for a cook's fingers, plus the gap
constexpr int kTouchHeight = 64;

// Exposed as the card's "waiting" property, so style sheets and tests can tell the three states
// apart.
QString waitingName(Waiting w)
{
    switch (w) {
    case Waiting::Amber: return QStringLiteral("amber");
    case Waiting::Red: return QStringLiteral("red");
    case Waiting::Normal: break;
    }
    return QStringLiteral("normal");
}

QString headerColour(Waiting w)
{
    switch (w) {
    case Waiting::Amber: return QStringLiteral("#f5a623");
    case Waiting::Red: return QStringLiteral("#d32f2f");
    case Waiting::Normal: break;
    }
    return QStringLiteral("#37474f");
}

QString quantityText(Decimal q)
{
    return q.toPlainString();
}

} // namespace

// The service is constructed once from the context's database, clock and session, and keeps the
// cards between ticks.
KitchenWindow::KitchenWindow(AppContext &ctx, const QStringList &departments, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_service(ctx.db(), ctx.clock(), ctx.session()), m_departments(departments)
{
    setObjectName(QStringLiteral("KitchenWindow"));
    setWindowTitle(QStringLiteral("厨房显示"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#KitchenWindow { background: #263238; }"
                                 "QLabel#title, QLabel#status { color: white; }"));
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    QFont big = m_title->font();
    big.setPointSize(18);
    big.setBold(true);
    m_title->setFont(big);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_recall = new QPushButton(QStringLiteral("撤回"), this);
    m_recall->setObjectName(QStringLiteral("recall"));
    auto *choose = new QPushButton(QStringLiteral("选择部门"), this);
    choose->setObjectName(QStringLiteral("choose"));
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("exit"));
    for (QPushButton *b : {m_recall, choose, quit}) {
        b->setMinimumSize(120, kTouchHeight);
        QFont f = b->font();
        f.setPointSize(16);
        b->setFont(f);
    }
    top->addWidget(m_title);
    top->addStretch();
    top->addWidget(m_status);
    top->addWidget(m_recall);
    top->addWidget(choose);
    top->addWidget(quit);
    outer->addLayout(top);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("board"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_board = new QWidget;
    m_board->setObjectName(QStringLiteral("cards"));
    m_board->setStyleSheet(QStringLiteral("QWidget#cards { background: #263238; }"));
    m_grid = new QGridLayout(m_board);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_grid->setSpacing(12);
    m_scroll->setWidget(m_board);
    outer->addWidget(m_scroll, 1);

    connect(m_recall, &QPushButton::clicked, this, &KitchenWindow::recall);
    connect(choose, &QPushButton::clicked, this, &KitchenWindow::chooseDepartments);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    m_timer = new QTimer(this);
    // refreshMs is 500, so the change stamp is polled twice a second.
    m_timer->setInterval(refreshMs);
    connect(m_timer, &QTimer::timeout, this, &KitchenWindow::tick);
    m_timer->start();
    // Nothing has been marked done yet, so there is nothing to take back.
    m_recall->setEnabled(false);
    resize(1280, 800);
    tick();
}

KitchenWindow::~KitchenWindow() = default;

void KitchenWindow::setDepartments(const QStringList &departments)
{
    m_departments = departments;
    // Recalls taken under the old departments are dropped, since their cards are no longer on the
    // board.
    m_done.clear();
    m_recall->setEnabled(false);
    tick();
}

void KitchenWindow::tick()
{
    bool read = false;
    try {
        // refresh reports whether it read new rows; a DbError leaves the board as it was.
        read = m_service.refresh(m_departments);
        m_status->clear();
    } catch (const DbError &) {
        // The server or the file is away: the screen keeps what it shows and tries again.
        m_status->setText(QStringLiteral("数据库连接中断，正在重新连接…"));
        return;
    }
    // Minutes and colours change with time alone, so the board is also redrawn when the clock face
    // moved without new rows.
    if (read || clockFace() != m_shownFace)
        rebuild();
}

QString KitchenWindow::clockFace() const
{
    const QDateTime now = m_ctx.clock().now();
    QString face;
    for (const KitchenCard &c : m_service.cards())
        face += QStringLiteral("%1/%2/%3;").arg(c.waitingMinutes(now)).arg(int(m_service.waiting(c, now)))
                    .arg(c.visibleLines(now).size());
    return face;
}

void KitchenWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Example: a viewport 1000 pixels wide gives (1000 - 12) / 300 = 3 columns; anything below 312
    // still gives one column.
    const int columns = std::max(1, (m_scroll->viewport()->width() - 12) / kCardWidth);
    if (columns != m_columns)
        rebuild();
}

void KitchenWindow::rebuild()
{
    const QDateTime now = m_ctx.clock().now();
    QStringList names;
    for (const KitchenDepartment &d : m_service.shownDepartments())
        names << d.name;
    m_title->setText(QStringLiteral("厨房显示  ") + names.join(QStringLiteral("、")));

    // Every widget on the board is destroyed and recreated on each rebuild, so no widget pointer
    // survives across rebuilds.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_columns = std::max(1, (m_scroll->viewport()->width() - 12) / kCardWidth);
    // The department name is put in the card header only when more than one department is shown.
    const bool manyDepartments = m_service.shownDepartments().size() > 1;
    int shown = 0;
    const QList<KitchenCard> &cards = m_service.cards();
    // The loop keeps the card's index in the service list rather than its position on the board,
    // so tapCard finds the right card even when empty cards were skipped.
    for (int index = 0; index < cards.size(); ++index) {
        const KitchenCard &c = cards[index];
        const QList<KitchenCardLine> lines = c.visibleLines(now);
        if (lines.isEmpty())
            continue;
        const Waiting w = m_service.waiting(c, now);
        auto *card = new QFrame(m_board);
        card->setObjectName(QStringLiteral("card"));
        card->setProperty("table", c.table);
        card->setProperty("waiting", waitingName(w));
        // The card is 288 pixels wide, leaving 12 of each 300-pixel column for the grid spacing.
        card->setFixedWidth(kCardWidth - 12);
        card->setStyleSheet(QStringLiteral("QFrame#card { background: white; border-radius: 6px; }"));
        auto *v = new QVBoxLayout(card);
        v->setContentsMargins(0, 0, 0, 6);
        v->setSpacing(4);

        QString table = c.table;
        const QString now_at = c.currentTable();
        // A card whose table has since moved shows both, e.g. "A3 → A5".
        if (now_at != c.table)
            table += QStringLiteral(" → ") + now_at;
        // A takeaway card shows only "外卖", even if a current table differs.
        if (c.table == QStringLiteral("外卖"))
            table = QStringLiteral("外卖");
        QString head = table;
        if (c.hurried())
            head += QStringLiteral("  催");
        if (manyDepartments)
            head += QStringLiteral("  ") + c.departmentName;
        head += QStringLiteral("\n%1 送出 · 等 %2 分钟").arg(c.sentAt.toString(QStringLiteral("HH:mm"))).arg(c.waitingMinutes(now));
        auto *header = new QPushButton(head, card);
        header->setObjectName(QStringLiteral("cardHeader"));
        header->setMinimumHeight(kTouchHeight);
        header->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-size: 15pt; font-weight: bold; "
                                             "border: none; border-top-left-radius: 6px; border-top-right-radius: 6px; "
                                             "text-align: left; padding: 6px; }")
                                  .arg(headerColour(w)));
        connect(header, &QPushButton::clicked, this, [this, index] { tapCard(index); });
        v->addWidget(header);

        for (const KitchenCardLine &l : lines) {
            // A line with a positive quantity gets a tappable button; a positive returned quantity
            // gets a struck-out label; a line with both gets both.
            if (l.quantity > Decimal()) {
                QString text = QStringLiteral("%1 × %2").arg(l.dishName, quantityText(l.quantity));
                // A line's own table is shown only while the card itself has not moved, so two
                // arrows never appear together.
                if (l.table != c.table && now_at == c.table)
                    text += QStringLiteral("  → ") + l.table;
                if (!l.request.isEmpty())
                    text += QStringLiteral("\n要求：") + l.request;
                if (!l.notices.isEmpty())
                    text += QStringLiteral("\n知会：") + l.notices;
                if (l.done)
                    text += QStringLiteral("\n已出菜");
                auto *dish = new QPushButton(text, card);
                dish->setObjectName(QStringLiteral("dish_%1").arg(l.id));
                dish->setProperty("done", l.done);
                dish->setMinimumHeight(kTouchHeight);
                dish->setStyleSheet(QStringLiteral("QPushButton { font-size: 16pt; text-align: left; padding: 6px; border: none; "
                                                   "border-bottom: 1px solid #cfd8dc; color: %1; background: %2; }")
                                        .arg(l.done ? QStringLiteral("#78909c") : QStringLiteral("#212121"),
                                             l.done ? QStringLiteral("#eceff1") : QStringLiteral("white")));
                const qint64 id = l.id;
                connect(dish, &QPushButton::clicked, this, [this, id] { tapDish(id); });
                v->addWidget(dish);
            }
            if (l.returned > Decimal()) {
                auto *back = new QLabel(QStringLiteral("%1 × %2  退菜").arg(l.dishName, quantityText(l.returned)), card);
                back->setObjectName(QStringLiteral("returned_%1").arg(l.id));
                QFont f = back->font();
                f.setPointSize(16);
                f.setStrikeOut(true);
                back->setFont(f);
                back->setMinimumHeight(40);
                back->setStyleSheet(QStringLiteral("color: #c62828; padding-left: 6px;"));
                v->addWidget(back);
            }
        }
        // Cards fill rows left to right: with 3 columns the fifth card (shown = 4) goes to row 1,
        // column 1.
        m_grid->addWidget(card, shown / m_columns, shown % m_columns, Qt::AlignTop);
        card->show();
        ++shown;
    }
    if (shown == 0) {
        auto *none = new QLabel(QStringLiteral("没有待做的菜品"), m_board);
        none->setObjectName(QStringLiteral("empty"));
        none->setStyleSheet(QStringLiteral("color: #90a4ae; font-size: 20pt;"));
        m_grid->addWidget(none, 0, 0);
        none->show();
    }
    // The face is taken after the board is built, so the next tick compares against what is
    // actually drawn.
    m_shownFace = clockFace();
}

void KitchenWindow::markDone(const QList<KitchenDisplayService::Seen> &lines)
{
    if (lines.isEmpty())
        return;
    try {
        const KitchenDisplayService::Done done = m_service.markDone(lines);
        // A tap that claimed no line adds no recall step, so "撤回" never takes back an empty step.
        if (!done.ids.isEmpty()) {
            m_done << done;
            // Only the newest recallDepth (10) steps are kept; older ones are dropped from the
            // front.
            while (m_done.size() > recallDepth)
                m_done.removeFirst();
        }
    } catch (const UserError &) {
    } catch (const DbError &) {
        // Nothing was claimed; what the others did shows at the next read.
        m_status->setText(QStringLiteral("数据库连接中断，正在重新连接…"));
    }
    m_recall->setEnabled(!m_done.isEmpty());
    // Refreshed at once so the struck dishes show without waiting for the timer.
    tick();
}

void KitchenWindow::tapDish(qint64 lineId)
{
    for (const KitchenCard &c : m_service.cards())
        for (const KitchenCardLine &l : c.lines)
            if (l.id == lineId && !l.done && l.quantity > Decimal())
                return markDone({{l.id, l.table}});
}

void KitchenWindow::tapCard(int index)
{
    // An index that is no longer in the card list is ignored.
    if (index < 0 || index >= m_service.cards().size())
        return;
    QList<KitchenDisplayService::Seen> lines;
    // Every line still to do on the card is sent in one markDone, so the whole card becomes one
    // recall step.
    for (const KitchenCardLine &l : m_service.cards().at(index).lines)
        if (!l.done && l.quantity > Decimal())
            lines.append({l.id, l.table});
    markDone(lines);
}

void KitchenWindow::recall()
{
    if (m_done.isEmpty())
        return;
    // The step is taken off first; it is pushed back only on a DbError, so it can be recalled
    // again once the database answers, while a UserError drops it for good.
    const KitchenDisplayService::Done last = m_done.takeLast();
    try {
        m_service.recall(last);
    } catch (const UserError &) {
    } catch (const DbError &) {
        m_done << last;
        m_status->setText(QStringLiteral("数据库连接中断，正在重新连接…"));
    }
    m_recall->setEnabled(!m_done.isEmpty());
    tick();
}

} // namespace cy
