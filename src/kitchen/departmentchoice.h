#pragma once

// Which production departments a kitchen screen shows: the departments that send to screens, a
// tick each; what was chosen is kept in the program folder (text/kitchen.ini), per machine.

#include "sales/kitchendisplayservice.h"

#include <QDialog>
#include <QHash>

class QCheckBox;

namespace cy {

class DepartmentChoice : public QDialog
{
    Q_OBJECT

public:
    DepartmentChoice(const QList<KitchenDepartment> &departments, const QStringList &chosen, QWidget *parent = nullptr);

    QStringList chosen() const;

    // The departments this machine showed last; empty when none was chosen yet.
    static QStringList remembered(const QString &settingsFile);
    static void remember(const QString &settingsFile, const QStringList &departments);

private:
    QHash<QString, QCheckBox *> m_ticks;
    QStringList m_order;
};

} // namespace cy
