#pragma once

// The "台号：" caption with the table number in blue that tops the windows showing one table's
// lines.

#include <QBoxLayout>
#include <QLabel>

namespace cy {

// Adds both labels to the row in the given font; the number's label is named "tableLabel".
inline QLabel *addTableCaption(QBoxLayout *row, QWidget *parent, const QString &table, const QFont &font)
{
    auto *caption = new QLabel(QStringLiteral("台号："), parent);
    caption->setFont(font);
    auto *number = new QLabel(table, parent);
    number->setObjectName(QStringLiteral("tableLabel"));
    number->setFont(font);
    number->setStyleSheet(QStringLiteral("color: blue;"));
    row->addWidget(caption);
    row->addWidget(number);
    return number;
}

} // namespace cy
