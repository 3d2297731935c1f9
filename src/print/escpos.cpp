#include "escpos.h"

#include <QList>
#include <QStringEncoder>

#include <initializer_list>

namespace cy::escpos {

namespace {

constexpr char ESC = 0x1b;
constexpr char GS = 0x1d;
constexpr char FS = 0x1c;
constexpr char DLE = 0x10;
constexpr char EOT = 0x04;

QByteArray bytes(std::initializer_list<char> list)
{
    return QByteArray(list.begin(), qsizetype(list.size()));
}

// A status byte always has bit 1 and bit 4 set and bits 0 and 7 clear.
bool isStatusByte(char b)
{
    return (quint8(b) & 0x93) == 0x12;
}

} // namespace

int columns(char32_t c)
{
    // East Asian wide and full-width ranges, as a receipt printer's two-byte characters are.
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD)
        || c == 0x2014 || c == 0x2026 || c == 0x201C || c == 0x201D || c == 0x2018 || c == 0x2019)
        return 2;
    return 1;
}

int columns(const QString &text)
{
    int n = 0;
    for (const uint c : text.toUcs4())
        n += columns(c);
    return n;
}

QByteArray start()
{
    return bytes({ESC, '@'}) + bytes({FS, '&'});
}

QByteArray text(const QString &t)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(t);
}

QByteArray size(bool doubleWidth, bool doubleHeight)
{
    const char n = char((doubleWidth ? 0x10 : 0) | (doubleHeight ? 0x01 : 0));
    return bytes({GS, '!', n});
}

QByteArray lineFeed()
{
    return QByteArray(1, '\n');
}

QByteArray feedAndCut()
{
    // Function B of the cut command: feed to the cutter plus n dots, then a partial cut.
    return bytes({GS, 'V', 66, 0});
}

QByteArray drawerPulse()
{
    // Connector pin 2, on for 50 ms and off for 500 ms (units of 2 ms).
    return bytes({ESC, 'p', 0, 25, char(250)});
}

QByteArray statusRequests()
{
    return bytes({DLE, EOT, 1, DLE, EOT, 2, DLE, EOT, 3, DLE, EOT, 4});
}

PrinterState stateFromStatus(const QByteArray &reply)
{
    PrinterState s = PrinterState::ready();
    if (reply.size() < statusReplyBytes) {
        s.fault = noAnswerText();
        return s;
    }
    for (int i = 0; i < statusReplyBytes; ++i)
        if (!isStatusByte(reply.at(i))) {
            s.fault = noAnswerText();
            return s;
        }
    const quint8 printer = quint8(reply.at(0));
    const quint8 offline = quint8(reply.at(1));
    const quint8 error = quint8(reply.at(2));
    const quint8 paper = quint8(reply.at(3));
    const bool isOffline = printer & 0x08;
    const bool coverOpen = offline & 0x04;
    const bool paperEnd = (offline & 0x20) || (paper & 0x60) == 0x60;
    const bool failed = (offline & 0x40) || (error & 0x68);
    s.paperLow = (paper & 0x0c) == 0x0c && !paperEnd;
    s.paperOut = paperEnd;
    s.offline = isOffline;
    // The most telling cause first: an open cover or a missing roll also takes the printer offline.
    if (coverOpen)
        s.fault = coverOpenText();
    else if (paperEnd)
        s.fault = paperOutText();
    else if (failed)
        s.fault = printerErrorText();
    else if (isOffline)
        s.fault = offlineText();
    return s;
}

QString paperOutText() { return QStringLiteral("缺纸"); }
QString paperLowText() { return QStringLiteral("纸将用完"); }
QString coverOpenText() { return QStringLiteral("机盖打开"); }
QString offlineText() { return QStringLiteral("脱机"); }
QString unreachableText() { return QStringLiteral("连接不上"); }
QString noAnswerText() { return QStringLiteral("打印机没有响应"); }
QString printerErrorText() { return QStringLiteral("打印机出错"); }

bool isFaultText(const QString &t)
{
    return t == paperOutText() || t == coverOpenText() || t == offlineText() || t == unreachableText()
        || t == noAnswerText() || t == printerErrorText();
}

} // namespace cy::escpos
