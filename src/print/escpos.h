#pragma once

// The command language of receipt printers (ESC/POS), as far as the bills, kitchen tickets and
// the cash drawer need it: text in GB18030, character size, feed and cut, the drawer pulse, and
// the real-time status requests with what their answers mean.

#include "printerstate.h"

#include <QByteArray>
#include <QString>

namespace cy::escpos {

// Columns a character takes in the standard font: two for a wide (Chinese, full-width)
// character, one for any other.
int columns(char32_t c);
int columns(const QString &text);

// Resets the printer and switches its two-byte (Chinese) characters on.
QByteArray start();
// The text as the printer takes it: GB18030.
QByteArray text(const QString &text);
// Character size from now on: double width and/or double height, or normal.
QByteArray size(bool doubleWidth, bool doubleHeight);
QByteArray lineFeed();
// Feeds the printed part out past the cutter and cuts.
QByteArray feedAndCut();
// The pulse that opens the cash drawer hung on the printer (its first connector).
QByteArray drawerPulse();

// The four real-time status requests (printer, offline cause, error cause, paper sensor); the
// printer answers each with one byte, in this order.
QByteArray statusRequests();
constexpr int statusReplyBytes = 4;

// The printer's words about itself, from the four bytes; nullopt-like: fault "打印机没有响应"
// when the bytes are not status bytes at all.
PrinterState stateFromStatus(const QByteArray &reply);

// The texts the cashier is told.
QString paperOutText();     // 缺纸
QString paperLowText();     // 纸将用完
QString coverOpenText();    // 机盖打开
QString offlineText();      // 脱机
QString unreachableText();  // 连接不上
QString noAnswerText();     // 打印机没有响应
QString printerErrorText(); // 打印机出错
// Whether a text is one of the fault texts above: a printer's own report rather than a print
// system's error.
bool isFaultText(const QString &text);

} // namespace cy::escpos
