#pragma once

// A receipt printer on the network, spoken to directly over TCP (port 9100 unless the address
// names another): a job's bytes go to it and its state is asked right after, so a job counts as
// delivered only when the printer said it was ready once it had the job. Every wait is bounded
// (connecting 2 s, the whole exchange 5 s), and a caller on the user-interface thread keeps its
// windows painting meanwhile without taking clicks or keys.

#include "printerstate.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace cy {

struct NetworkAddress
{
    QString host;
    quint16 port = 9100;

    // "host" or "host:port", the host an IPv4 address; nullopt for anything else.
    static std::optional<NetworkAddress> parse(const QString &text);
    // Why the text is no printer address, in the operator's words; empty when it is one.
    static QString check(const QString &text);
    QString text() const;
    bool operator==(const NetworkAddress &) const = default;
};

struct NetworkTimeouts
{
    int connectMs = 2000;
    int exchangeMs = 5000;
    // How long a printer may take to answer the state request when nothing else is sent.
    int stateMs = 2000;
};

class NetworkPrinter
{
public:
    // Connects, sends the job (empty: nothing) and asks the printer's state; the state says what
    // keeps the printer from printing ("连接不上", "打印机没有响应", "缺纸", …) or nothing. Jobs
    // to one address never overlap within the program.
    static PrinterState exchange(const NetworkAddress &address, const QByteArray &job,
                                 const NetworkTimeouts &limits = defaultTimeouts());
    // The same for several printers at once, all in parallel; the states in the order given.
    static QList<PrinterState> exchangeAll(const QList<std::pair<NetworkAddress, QByteArray>> &jobs,
                                           const NetworkTimeouts &limits = defaultTimeouts());

    // Runs `work` and returns when it is done. On the program's user-interface thread the work runs
    // on a thread of its own while the windows keep painting (clicks and keys wait); on any other
    // thread it runs right there.
    static void runWithoutFreezing(const std::function<void()> &work);

    // Tests shorten the waits.
    static void setDefaultTimeouts(const NetworkTimeouts &limits);
    static NetworkTimeouts defaultTimeouts();
};

} // namespace cy
