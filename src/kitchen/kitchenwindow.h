#pragma once

// The kitchen screen (caption "厨房显示"): the cards of its production departments, oldest first,
// in as many columns as the screen holds; a tap on a dish marks it done, a tap on a card's header
// the whole card; "撤回" takes back the last of up to ten. It follows the database's change stamp
// twice a second and reads only when something changed; the minutes and colours move on by the
// clock alone.

#include "sales/kitchendisplayservice.h"

#include <QStringList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace cy {

class AppContext;

class KitchenWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int refreshMs = 500;
    static constexpr int recallDepth = 10;

    KitchenWindow(AppContext &ctx, const QStringList &departments, QWidget *parent = nullptr);
    ~KitchenWindow() override;

    // One tick of the timer: reads when the database changed, redraws when the minute moved.
    void tick();
    void setDepartments(const QStringList &departments);
    const QStringList &departments() const { return m_departments; }

    // What the tests tap.
    void tapDish(qint64 lineId);
    void tapCard(int index);
    void recall();
    int recallsLeft() const { return int(m_done.size()); }
    const KitchenDisplayService &service() const { return m_service; }

signals:
    // The operator asked to choose the departments again.
    void chooseDepartments();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void rebuild();
    void markDone(const QList<KitchenDisplayService::Seen> &lines);
    // Whether what the cards show changed with the clock alone (a minute, a colour, a struck
    // dish's minute ending).
    QString clockFace() const;

    AppContext &m_ctx;
    KitchenDisplayService m_service;
    QStringList m_departments;
    QList<KitchenDisplayService::Done> m_done; // the last done taps, newest last
    QLabel *m_title;
    QLabel *m_status;
    QPushButton *m_recall;
    QScrollArea *m_scroll;
    QWidget *m_board;
    QGridLayout *m_grid;
    QTimer *m_timer;
    QString m_shownFace;
    int m_columns = 0;
};

} // namespace cy
