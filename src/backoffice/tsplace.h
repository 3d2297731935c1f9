#pragma once

// The back office's splash window: borderless, 380 × 220, centred, the logo picture stretched
// over it. A missing picture leaves it empty.

#include <QPixmap>
#include <QWidget>

namespace cy {

class Tsplace : public QWidget
{
    Q_OBJECT

public:
    explicit Tsplace(const QString &picture, QWidget *parent = nullptr);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPixmap m_picture;
};

} // namespace cy
