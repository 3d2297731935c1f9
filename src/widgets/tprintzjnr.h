#pragma once

// The bill settings window (caption "结账单注角设置"): the bill's header line, its two footer lines
// and its paper, kept in text/dyj.ini. Both programs open it; only one is open at a time.

#include "print/printdevice.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace cy {

class Messages;
struct BillSettings;

// Writes the bill settings to the file; false when it could not be written. The programs hand in
// their printer service's write, which refuses an operator without the right to change them.
using BillSettingsWriter = std::function<bool(const BillSettings &)>;

class Tprintzjnr : public QDialog
{
    Q_OBJECT

public:
    // iniFile: the program folder's text/dyj.ini, read when the window opens; write: what "确 定"
    // saves through. printers: the device that lists the installed printers; empty means the
    // system's print queues.
    Tprintzjnr(Messages &messages, const QString &iniFile, BillSettingsWriter write, QWidget *parent = nullptr,
               PrintDeviceFactory printers = {});
    ~Tprintzjnr() override;

    // Opens the window without modality, or raises the one already open. It deletes itself when
    // it closes.
    static Tprintzjnr *showSettings(Messages &messages, const QString &iniFile, BillSettingsWriter write,
                                    QWidget *parent = nullptr, PrintDeviceFactory printers = {});
    // The window that is open, if any.
    static Tprintzjnr *current();

    // What the drawer switch shows while it was never chosen: on where the bill printer is a
    // network printer (the opener knows the printers).
    void setDrawerDefault(bool on);

    // "确 定": checks that a printer is chosen, writes the file, says so and closes. A refusal
    // leaves the window open and the file as it was.
    void save();

private:
    void load();

    Messages &m_messages;
    QString m_iniFile;
    BillSettingsWriter m_write;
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
