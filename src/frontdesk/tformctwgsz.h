#pragma once

// The table-button window (caption "餐台按钮外观设置"): the width and height of the map's table
// buttons, in steps of 10 within sane bounds.

#include <QDialog>

class QSpinBox;

namespace cy {

class AppContext;

class TFormctwgsz : public QDialog
{
    Q_OBJECT

public:
    explicit TFormctwgsz(AppContext &ctx, QWidget *parent = nullptr);

    QSpinBox *widthBox() const { return m_width; }
    QSpinBox *heightBox() const { return m_height; }
    // "确 定": saves and closes.
    void confirm();

private:
    AppContext &m_ctx;
    QSpinBox *m_width;
    QSpinBox *m_height;
};

} // namespace cy
