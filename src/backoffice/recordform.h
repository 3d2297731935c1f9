#pragma once

// A window that edits one record of a record page ("房间类型添加", "餐台信息修改", "菜单添加", …):
// the context it works in, its 保存 and 退出, and the save that shows a refusal with the focus on
// its field, tells the success and, in the windows that change a record, closes.

#include <QDialog>

#include <functional>

class QHBoxLayout;
class QPushButton;

namespace cy {

class AppContext;

class RecordForm : public QDialog
{
    Q_OBJECT

public:
    RecordForm(AppContext &ctx, const QString &caption, QWidget *parent);

    // 保存.
    virtual void save() = 0;

protected:
    // 保存 and 退出, for the window to place.
    std::pair<QPushButton *, QPushButton *> saveAndExit();
    // 保存 and 退出 at the right of a row.
    QHBoxLayout *saveAndExitRow();
    // Runs a save: a refusal is shown with the focus on its field; then `done` is told and, when
    // closing, the window closes as accepted. True when saved.
    bool saved(const std::function<void()> &operation, const QString &done, bool closing = false);

    AppContext &m_ctx;
};

} // namespace cy
