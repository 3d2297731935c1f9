#pragma once

// The fields both dish windows share ("菜单添加", "菜单修改"): category, code, name, short name,
// unit (a pick-only list, or a text field for a new unit after "+ 添加"), price, cost, margin,
// department, the flags, the commission points shown while "是否给服务员提成" is ticked, the
// picture with "图片", and "保存" / "退出". The short name is built when the focus enters its
// field; the margin follows the cost (a price change alone leaves it).

#include "recordform.h"

#include "office/menusetupservice.h"

#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cy {

class DishForm : public RecordForm
{
    Q_OBJECT

public:
    DishForm(AppContext &ctx, const QString &caption, const QString &imagesDir, bool modify, QWidget *parent);

    // "图片" with the file already chosen: imports it into the images folder and shows it.
    bool choosePicture(const QString &source);
    // The picture the window shows; null when none.
    const QImage &picture() const { return m_picture; }

    // The file dialog's filter.
    static QString pictureFilter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    MenuSetupService service() const;
    // Fills the category, unit and department lists again and shows the unit list.
    void reloadLists();
    DishInput input() const;
    void setUnitTyping(bool typing);
    void fillShortName();
    // Selects the list entry whose data (or text, when data is empty) is the value.
    static void choose(QComboBox *box, const QString &value, bool byData);

    QString m_imagesDir;
    QComboBox *m_category;
    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_shortName;
    QComboBox *m_unit;
    QLineEdit *m_newUnit;
    QPushButton *m_addUnit;
    QLineEdit *m_price;
    QLineEdit *m_cost;
    QLineEdit *m_margin;
    QComboBox *m_department;
    QCheckBox *m_runner;
    QCheckBox *m_commission;
    QLabel *m_commissionLabel;
    QLineEdit *m_commissionPoints;
    QLabel *m_percent;
    QCheckBox *m_counted;
    QCheckBox *m_timed;
    QCheckBox *m_discountable;
    QCheckBox *m_soldOut = nullptr;
    QCheckBox *m_withdrawn = nullptr;
    QCheckBox *m_manualCode = nullptr;
    QLabel *m_pictureView;
    QPushButton *m_pictureButton;
    QImage m_picture;
    QByteArray m_pictureData; // the JPEG of a newly chosen picture, written with the row
};

} // namespace cy
