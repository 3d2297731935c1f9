/*
 * Keeps one RecordedDocument per successful openDocument(), and every later hook edits the last
 * one in the list, which is the open document. Failure texts set by a test are returned from the
 * open and close hooks, so the base class handles the error as it would for a real printer. Text
 * sizes come from a fixed formula instead of fonts.
 */
#include "recordingprintdevice.h"

#include <QtMath>

namespace cy {

QStringList RecordedDocument::lines() const
{
    QStringList result;
    result.reserve(texts.size());
    for (const DrawnText &t : texts)
        result.append(t.text);
    return result;
}

QStringList RecordedDocument::linesOfPage(int page) const
{
    QStringList result;
    // texts and textPages are appended together in paintText(), so each index i refers to the same
    // text in both.
    for (int i = 0; i < texts.size(); ++i)
        if (textPages.value(i) == page)
            result.append(texts[i].text);
    return result;
}

RecordingPrintDevice::RecordingPrintDevice()
    : m_printers{QStringLiteral("记录打印机")}, m_pageWidth(qRound(80 * 203 / 25.4))
{
}

RecordingPrintDevice::~RecordingPrintDevice()
{
    abandonDocument();
}

void RecordingPrintDevice::setPrinters(const QStringList &names, int defaultIndex)
{
    m_printers = names;
    // A default index outside the list falls back to 0, or to -1 with no names. For example,
    // {"A","B"} with 5 gives 0.
    m_default = defaultIndex >= 0 && defaultIndex < names.size() ? defaultIndex : (names.isEmpty() ? -1 : 0);
    m_current = m_default;
}

void RecordingPrintDevice::setResolution(int dpiX, int dpiY)
{
    m_dpiX = dpiX;
    m_dpiY = dpiY;
}

void RecordingPrintDevice::clear()
{
    // While a document is open it is the last entry and the hooks still write to it, so every
    // entry but that one is removed.
    if (isActive())
        m_documents.remove(0, m_documents.size() - 1);
    else
        m_documents.clear();
}

PrinterState RecordingPrintDevice::printerState(const QString &name) const
{
    const auto it = m_states.constFind(name);
    // A state set by the test wins over the base class's installed-or-missing answer.
    return it != m_states.cend() ? *it : PrintDevice::printerState(name);
}

bool RecordingPrintDevice::selectPrinter(int index)
{
    if (index < 0 || index >= m_printers.size() || isActive())
        return false;
    m_current = index;
    return true;
}

bool RecordingPrintDevice::selectDefaultPrinter()
{
    if (isActive())
        return false;
    m_current = m_default;
    // false when there are no printers (m_default is -1).
    return m_current >= 0;
}

bool RecordingPrintDevice::openDocument(QString *error)
{
    // On failure nothing is appended, so documents() lists only documents that opened.
    if (!m_beginFailure.isEmpty()) {
        *error = m_beginFailure;
        return false;
    }
    RecordedDocument doc;
    doc.printer = m_printers.value(m_current);
    m_documents.append(doc);
    return true;
}

bool RecordingPrintDevice::closeDocument(QString *error)
{
    RecordedDocument &doc = m_documents.last();
    doc.ended = true;
    // With an end failure set, the document is still marked ended but not delivered.
    doc.delivered = m_endFailure.isEmpty();
    if (!doc.delivered)
        *error = m_endFailure;
    return doc.delivered;
}

void RecordingPrintDevice::discardDocument()
{
}

void RecordingPrintDevice::paintText(const DrawnText &text)
{
    m_documents.last().texts.append(text);
    // pages starts at 1, so texts drawn before any newPage() are on page 0.
    m_documents.last().textPages.append(m_documents.last().pages - 1);
}

bool RecordingPrintDevice::isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

QSize RecordingPrintDevice::measureText(const PrintFont &font, const QString &text) const
{
    // For example, 10 pt at 203 dpi gives an em of 28.19. "中a" measures 28.19 + 14.10 = 42.29, so
    // 42 wide and 28 high.
    const double emX = font.pointSize * m_dpiX / 72.0;
    const double emY = font.pointSize * m_dpiY / 72.0;
    double width = 0;
    // toUcs4() gives a character outside the Basic Multilingual Plane as one code point, so it is
    // counted once rather than as two surrogates.
    for (char32_t c : text.toUcs4())
        width += isWide(c) ? emX : emX / 2;
    return QSize(qRound(width), qRound(emY));
}

} // namespace cy
