#pragma once

// The bill settings window (caption "结账单注角设置"): the bill's header line, its two footer lines
// and its paper, kept in text/dyj.ini. Both programs open it; only one is open at a time.

#include "print/printdevice.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace cy {

class Messages;

class Tprintzjnr : public QDialog
{
    Q_OBJECT

public:
    // iniFile: the program folder's text/dyj.ini. printers: the device that lists the installed
    // printers; empty means the system's print queues.
    Tprintzjnr(Messages &messages, const QString &iniFile, QWidget *parent = nullptr, PrintDeviceFactory printers = {});
    ~Tprintzjnr() override;

    // Opens the window without modality, or raises the one already open. It deletes itself when
    // it closes.
    static Tprintzjnr *showSettings(Messages &messages, const QString &iniFile, QWidget *parent = nullptr,
                                    PrintDeviceFactory printers = {});
    // The window that is open, if any.
    static Tprintzjnr *current();

    // What the drawer switch shows while it was never chosen: on where the bill printer is a
    // network printer (the opener knows the printers).
    void setDrawerDefault(bool on);

    // "确 定": checks that a printer is chosen, writes the file, says so and closes.
    void save();

private:
    void load();

    Messages &m_messages;
    QString m_iniFile;
    PrintDeviceFactory m_printers;
    QListWidget *m_printerList;
    QLineEdit *m_header;
    QLineEdit *m_footer1;
    QLineEdit *m_footer2;
    QRadioButton *m_mm58;
    QRadioButton *m_mm80;
    QRadioButton *m_own; // "自编辑", hidden: the paper "pos"
    QCheckBox *m_drawer;
    QString m_drawerStored; // "qx" as read: empty while never chosen
    bool m_drawerDefault = false;
};

} // namespace cy
