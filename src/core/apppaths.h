#pragma once

// The program folder and the folders beside the executables. Every path the programs use is
// derived from the folder of the running executable, so the whole folder can be moved.

#include <QString>

namespace cy {

class AppPaths
{
public:
    // The folder of the running executable.
    static AppPaths fromApplication();
    explicit AppPaths(const QString &root);

    const QString &root() const { return m_root; }
    QString data() const;        // data/
    QString database() const;    // data/cygl.asp
    QString firstData() const;   // firstdata/
    QString pristineDatabase() const; // firstdata/cygl.asp
    QString databak() const;     // databak/
    QString text() const;        // text/
    QString images() const;      // images/
    QString reports() const;     // reports/
    // The settings file that points the programs at a database server instead of the file.
    QString serverSettings() const; // database.ini
    QString file(const QString &relative) const;

private:
    QString m_root;
};

} // namespace cy
