#include "txtcdtj.h"

#include "widgets/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace cy {

namespace {

// Moves the focus on Enter, whatever the field holds.
class EnterMover : public QObject
{
public:
    EnterMover(QWidget *from, QWidget *to) : QObject(from), m_to(to) { from->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_to->setFocus();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_to;
};

} // namespace

Txtcdtj::Txtcdtj(Database &db, const Clock &clock, const Session &session, Messages &messages,
                 const QString &imagesDir, QWidget *parent)
    : DishForm(db, clock, session, messages, QStringLiteral("菜单添加"), imagesDir, false, parent)
{
    setObjectName(QStringLiteral("Txtcdtj"));
    const QList<std::pair<QWidget *, QWidget *>> order = {
        {m_code, m_name},   {m_name, m_shortName},   {m_shortName, m_unit}, {m_newUnit, m_price},
        {m_price, m_cost},  {m_cost, m_margin},      {m_margin, m_department}, {m_commissionPoints, m_counted},
    };
    for (const auto &[from, to] : order)
        new EnterMover(from, to);
    // Choosing a category moves on to the name.
    connect(m_category, &QComboBox::activated, this, [this] { m_name->setFocus(); });
    setUp();
}

void Txtcdtj::setUp()
{
    QString code;
    m_messages.run([&] { code = service().previewDishCode(); });
    if (!m_manualCode->isChecked())
        m_code->setText(code);
    reloadLists();
}

void Txtcdtj::save()
{
    if (!runSave([&] { service().addDish(input()); }))
        return;
    m_messages.info(QStringLiteral("保存成功。"));
    // The picture stays shown, as the other fields do, and goes with the next dish saved.
    setUp();
}

} // namespace cy
