/*
 * Builds a modal module window with the caption as its title and the given object name, the
 * picture in a label across the top above a stretch, and an initial size of 900×600.
 */
#include "modulewindow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cy {

ModuleWindow::ModuleWindow(const QString &caption, const QString &name, const QString &picture, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QLabel(this);
    top->setObjectName(QStringLiteral("picture"));
    top->setPixmap(QPixmap(picture));
    layout->addWidget(top);
    layout->addStretch();
    resize(900, 600);
}

} // namespace cy
