#pragma once

// The size of the table buttons on the map and the look of the menu buttons, kept in the one
// row of ctcdwg. A save writes the whole row, so the other window's values are never left empty.

#include <QString>
#include <functional>

namespace cy {

class Database;

class DisplaySettings
{
public:
    // What the windows show when there is no row yet, and what a first save writes for the
    // values the other window keeps; the table map draws with them too. The one place of these
    // defaults.
    struct Values
    {
        int tableWidth = 100;
        int tableHeight = 80;
        int dishColumns = 6;
        int dishFontSize = 12;
        QString dishColour = QStringLiteral("clBlue");
    };
    // The ranges the windows accept; a stored value outside its range reads as the default.
    static constexpr int minTableWidth = 40, maxTableWidth = 400;
    static constexpr int minTableHeight = 30, maxTableHeight = 300;
    static constexpr int minDishColumns = 1, maxDishColumns = 20;
    static constexpr int minDishFontSize = 6, maxDishFontSize = 48;

    explicit DisplaySettings(Database &db) : m_db(db) {}

    // The row's values (the first row, should there be more); the defaults without one. Throws
    // DbError.
    Values read() const;
    // Each saves its values in one transaction: into the row, or as a new row whole. Values
    // outside their ranges are refused (UserError).
    void saveTableButtons(int width, int height);
    void saveMenuButtons(int columns, int fontSize, const QString &colour);

private:
    void save(const std::function<void(Values &)> &change);

    Database &m_db;
};

} // namespace cy
