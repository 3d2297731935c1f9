#pragma once

// The page "管理设置": the store's own information (bdwxx, one row) and the seven front-desk
// switches (xmcs). Requires "xt_qtsz" of the logged-in operator. Each save is one transaction and
// succeeds only when every write did.

#include <QList>
#include <QString>

namespace cy {

class Database;
class Session;

struct StoreRecord
{
    QString name;    // dwmc
    QString phone;   // lxdh
    QString fax;     // cz
    QString address; // lxdz
    QString owner;   // frdb
    QString account; // gszh
    QString email;   // email
    QString website; // wz
};

struct SwitchSetting
{
    QString code;    // xmcs.xmbh
    QString name;    // xmmc written when the row is created
    QString caption; // the tick's text
    bool on = false;
};

class HouseSettingsService
{
public:
    HouseSettingsService(Database &db, const Session &session) : m_db(db), m_session(session) {}

    StoreRecord store() const;
    // Refuses an empty name ("请输入本单位的名称再保存。"); edits the first row or adds it.
    void saveStore(const StoreRecord &store);

    // The seven switches in the page's order, each read from its row (off without one).
    QList<SwitchSetting> switches() const;
    void saveSwitches(const QList<SwitchSetting> &settings);

private:
    void requireRight() const;

    Database &m_db;
    const Session &m_session;
};

} // namespace cy
