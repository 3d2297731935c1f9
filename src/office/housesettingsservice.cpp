/*
 * Reads and writes the store's information and the front-desk switches, checking the
 * house-settings right before every call. The store record is the lowest-ID row of bdwxx: reads
 * take that row, and a save updates it or inserts one into an empty table. Each switch is an xmcs
 * row keyed by its code, and kSwitches fixes the order, the name and the caption. A save updates
 * each switch's row or creates it. Every store field is trimmed and checked against its column
 * before anything is written.
 */
#include "housesettingsservice.h"

#include "core/database.h"
#include "core/rights.h"
#include "core/rightsstore.h"
#include "core/schema.h"
#include "core/session.h"
#include "core/switches.h"

namespace cy {

namespace {

// One switch of the page. It holds a reference to its switches constant rather than a copy, the
// xmmc name written when its row is created, and the tick's caption.
struct SwitchRow
{
    const QString &code;
    const char *name;
    const char *caption;
};

// Both the fast-food and the auto-ordering switch are created under the name "kcms", as the
// front desk has always written them.
const SwitchRow kSwitches[] = {
    {switches::FastMode, "kcms", "前台营业是否进入快餐模式："},
    {switches::AutoClick, "kcms", "开单后是否自动进入点单页面："},
    {switches::Gifts, "zscz", "前台销售是否允许赠送操作"},
    {switches::ChangePrice, "updj", "前台销售是否允许改价操作"},
    {switches::FreeSettlement, "mdcz", "收银结账时是否允许免单操作"},
    {switches::Credit, "gzgn", "收银结账时是否允许挂账操作"},
    {switches::Discount, "zkgn", "收银结账时是否允许折扣操作"},
    {switches::MinimumCharge, "zdxf", "结账时计入最低消费"},
};

} // namespace

void HouseSettingsService::requireRight() const
{
    RightsStore(m_db).require(m_session.op().number, rights::HouseSettings);
}

StoreRecord HouseSettingsService::store() const
{
    requireRight();
    StoreRecord s;
    Rows r = m_db.query(QStringLiteral("select dwmc, lxdh, cz, lxdz, frdb, gszh, email, wz from bdwxx order by ID limit 1"));
    // With no row in bdwxx every field stays empty, so the page opens blank.
    if (r.first()) {
        s.name = r.text(0);
        s.phone = r.text(1);
        s.fax = r.text(2);
        s.address = r.text(3);
        s.owner = r.text(4);
        s.account = r.text(5);
        s.email = r.text(6);
        s.website = r.text(7);
    }
    return s;
}

void HouseSettingsService::saveStore(const StoreRecord &s)
{
    requireRight();
    if (s.name.trimmed().isEmpty())
        throw UserError(QStringLiteral("请输入本单位的名称再保存。"));
    // Pairs each field with its caption, used in the schema's refusal, and its column. The column
    // name also serves as the bound parameter name in both statements below.
    const struct
    {
        const char *caption;
        const char *column;
        QString value;
    } fields[] = {{"企业名称", "dwmc", s.name},   {"联系电话", "lxdh", s.phone}, {"传真", "cz", s.fax},
                  {"联系地址", "lxdz", s.address}, {"法人代表", "frdb", s.owner}, {"公司账号", "gszh", s.account},
                  {"Email", "email", s.email},     {"网址", "wz", s.website}};
    Params values;
    for (const auto &f : fields) {
        // Every field is checked before the transaction opens, so a value the schema refuses stops
        // the save with nothing written.
        schema::checkText(QString::fromUtf8(f.caption), f.value.trimmed(), QStringLiteral("bdwxx"), QString::fromLatin1(f.column));
        values.append({QString::fromLatin1(f.column), f.value.trimmed()});
    }
    m_db.transaction([&] {
        // Targets the lowest ID, the same row store() reads, and leaves any further rows alone.
        const int changed = m_db.exec(QStringLiteral("update bdwxx set dwmc = :dwmc, lxdh = :lxdh, cz = :cz, lxdz = :lxdz, "
                                                     "frdb = :frdb, gszh = :gszh, email = :email, wz = :wz "
                                                     "where ID = (select min(ID) from bdwxx)"),
                                      values);
        // Zero changed rows means bdwxx is empty. The same parameters then create its first row.
        if (changed == 0)
            m_db.exec(QStringLiteral("insert into bdwxx (dwmc, lxdh, cz, lxdz, frdb, gszh, email, wz) "
                                     "values (:dwmc, :lxdh, :cz, :lxdz, :frdb, :gszh, :email, :wz)"),
                      values);
    });
}

QList<SwitchSetting> HouseSettingsService::switches() const
{
    requireRight();
    QList<SwitchSetting> out;
    // The values are read through Switches, the same reader the rest of the code uses for these
    // codes.
    const Switches reader(m_db);
    for (const SwitchRow &s : kSwitches)
        out << SwitchSetting{s.code, QString::fromLatin1(s.name), QString::fromUtf8(s.caption), reader.isOn(s.code)};
    return out;
}

void HouseSettingsService::saveSwitches(const QList<SwitchSetting> &settings)
{
    requireRight();
    m_db.transaction([&] {
        for (const SwitchSetting &s : settings) {
            // Matches by code, not name. Two rows that share the name kcms therefore stay apart. A
            // code without a row gets one, named from the setting.
            const int changed = m_db.exec(QStringLiteral("update xmcs set xs = :xs where xmbh = :bh"), {{"xs", s.on}, {"bh", s.code}});
            if (changed == 0)
                m_db.exec(QStringLiteral("insert into xmcs (xmbh, xmmc, xs) values (:bh, :mc, :xs)"),
                          {{"bh", s.code}, {"mc", s.name}, {"xs", s.on}});
        }
    });
}

} // namespace cy
