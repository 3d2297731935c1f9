#pragma once

// What the print system says about one of its queues before a job is sent to it: whether it is
// installed, whether it takes jobs, and what stands in its way (out of paper, offline).

#include <QString>

namespace cy {

struct PrinterState
{
    bool installed = false;
    // The queue takes new jobs. A queue that refuses them keeps nothing it is sent.
    bool accepting = true;
    // The queue holds its jobs and prints nothing until someone starts it again.
    bool stopped = false;
    // The printer reports it has no paper, or cannot be reached; jobs wait in the queue.
    bool paperOut = false;
    bool offline = false;
    // The print system's own words about the queue, when it gives any.
    QString reason;
    // A printer spoken to directly over the network: what keeps it from printing, in the
    // cashier's words ("缺纸", "机盖打开", "脱机", "连接不上", "打印机没有响应"); empty when it is ready.
    QString fault;
    // It prints, but its roll is nearly used up ("纸将用完").
    bool paperLow = false;

    // A job sent now reaches the queue and is printed once the printer can.
    bool takesJobs() const { return installed && accepting && !stopped && fault.isEmpty(); }
    // A job sent now waits in the queue until someone sees to the printer.
    bool needsAttention() const { return paperOut || offline; }

    static PrinterState ready()
    {
        PrinterState s;
        s.installed = true;
        return s;
    }
    static PrinterState missing() { return PrinterState(); }

    bool operator==(const PrinterState &) const = default;
};

} // namespace cy
