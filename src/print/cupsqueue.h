#pragma once

// Asks CUPS, where it is the machine's print system, what it knows about one of its queues: its
// state, whether it takes jobs and why not. Qt's printer information does not carry the reasons
// (out of paper, offline), so they are read from the CUPS library itself, loaded when first
// needed; on a machine without it nothing is known and nothing fails.

#include <QString>
#include <QStringList>
#include <optional>

namespace cy::cups {

struct QueueAttributes
{
    QString state;       // "printer-state": "3" idle, "4" printing, "5" stopped
    QString accepting;   // "printer-is-accepting-jobs": "true" or "false"
    QStringList reasons; // "printer-state-reasons" keywords, such as "media-empty-error"; "none" left out
    QString message;     // "printer-state-message", the scheduler's own words
};

// nullopt when CUPS is not there or does not know the queue.
std::optional<QueueAttributes> queueAttributes(const QString &queue);

} // namespace cy::cups
