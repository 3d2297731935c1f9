#pragma once

// The window "房间类型添加": a new room type, and in its area "计费标准设置" a new charging
// standard that the room type's list offers at once. It stays open after each save with the
// values entered.

#include "roomtypeform.h"

namespace cy {

class Txtfwlxform : public RoomTypeForm
{
    Q_OBJECT

public:
    Txtfwlxform(AppContext &ctx, QWidget *parent = nullptr);

    void save() override;
    // 确 定 of the charging-standard area.
    void saveStandard();

private:
    QLineEdit *m_standardName;
    QLineEdit *m_standardContent;
    QLineEdit *m_standardAmount;
};

} // namespace cy
