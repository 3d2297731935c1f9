#pragma once

// The frame of the back office's large module windows (finance, warehouse, reports): a modal
// window with its caption and its picture across the top; the pages come into it with their
// modules.

#include <QDialog>

namespace cy {

class ModuleWindow : public QDialog
{
    Q_OBJECT

public:
    // picture: the file under the program's text folder; a missing picture leaves the top empty.
    ModuleWindow(const QString &caption, const QString &name, const QString &picture, QWidget *parent);
};

} // namespace cy
