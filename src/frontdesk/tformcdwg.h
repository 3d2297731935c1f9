#pragma once

// The menu-button window (caption "菜单按钮外观设置"): how many columns of dishes the menu panel
// shows, the size of the dish names and their colour.

#include <QDialog>

class QComboBox;
class QSpinBox;

namespace cy {

class AppContext;

class TFormcdwg : public QDialog
{
    Q_OBJECT

public:
    explicit TFormcdwg(AppContext &ctx, QWidget *parent = nullptr);

    QSpinBox *columnsBox() const { return m_columns; }
    QSpinBox *fontSizeBox() const { return m_fontSize; }
    QComboBox *colourBox() const { return m_colour; }
    // "确 定": saves and closes.
    void confirm();

private:
    AppContext &m_ctx;
    QSpinBox *m_columns;
    QSpinBox *m_fontSize;
    QComboBox *m_colour;
};

} // namespace cy
