#pragma once

// "导出" of a grid: asks for the file (the name the window proposes, "file1" unless it says
// otherwise; type "excel表格", *.xlsx) and writes the grid's title row, its rows and its footer
// as an Excel workbook. A name typed with ".xls" or without an extension is saved as ".xlsx",
// the format the file really has. A file that cannot be written is reported ("无法写入文件：" and
// the path).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

namespace cy {

class Messages;

class SpreadsheetExport
{
public:
    // defaultName: the file name the save dialog proposes.
    SpreadsheetExport(QWidget *parent, Messages &messages, const QString &defaultName = QStringLiteral("file1"))
        : m_parent(parent), m_messages(messages), m_defaultName(defaultName)
    {
    }
    const QString &defaultName() const { return m_defaultName; }

    // The name the file is saved under: ".xls" becomes ".xlsx", any other name gets ".xlsx".
    static QString xlsxName(const QString &typed);

    // Asks for the file and writes it; false when the operator cancelled or writing failed (then
    // the failure has been shown). `rows` hold numbers as Decimal, times as QDateTime; `footer`
    // is written as a last row when it holds any text.
    bool save(const QStringList &titles, const QList<QVariantList> &rows, const QStringList &footer = {});
    // The same with the rows made one at a time as they are written.
    bool save(const QStringList &titles, qsizetype rowCount, const std::function<QVariantList(qsizetype)> &rowAt,
              const QStringList &footer = {});

    // Where the file name comes from: the save dialog unless replaced (tests). Empty: cancelled.
    using FileChooser = std::function<QString()>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    // The file of the last export that was written.
    QString lastFile() const { return m_lastFile; }

private:
    QWidget *m_parent;
    Messages &m_messages;
    QString m_defaultName;
    FileChooser m_chooser;
    QString m_lastFile;
};

} // namespace cy
