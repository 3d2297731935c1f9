/*
 * Talks to network receipt printers over raw TCP. Each exchange connects, writes the job followed
 * by the four status requests, reads up to four reply bytes and turns them into a PrinterState. A
 * per-address mutex keeps exchanges with one printer in sequence, while exchangeAll gives each job
 * its own thread so that different printers work at once. runWithoutFreezing moves the blocking
 * work off the GUI thread and keeps handling non-input events until the work ends. Limits come
 * from the caller or from a process-wide default guarded by its own mutex.
 */
#include "networkprinter.h"

#include "escpos.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace cy {

namespace {

std::mutex &timeoutsMutex()
{
    static std::mutex m;
    return m;
}

// The process-wide default limits, read and written only under timeoutsMutex.
NetworkTimeouts &timeouts()
{
    static NetworkTimeouts t;
    return t;
}

// One lock per printer address: a printer on port 9100 serves one connection at a time, so two
// jobs of this program to it (a bill and the drawer pulse) go one after the other.
std::mutex &addressLock(const NetworkAddress &a)
{
    // The mutexes sit on the heap and no entry is ever erased, so a returned reference stays valid
    // after guard is released.
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    std::lock_guard lock(guard);
    // The key is "host:port", so two ports on one host get separate locks.
    std::unique_ptr<std::mutex> &m = locks[a.text()];
    if (!m)
        m = std::make_unique<std::mutex>();
    return *m;
}

// Starts from a ready state and sets only the fault; callers recognise a failure by the fault
// text.
PrinterState failed(const QString &fault)
{
    PrinterState s = PrinterState::ready();
    s.fault = fault;
    return s;
}

PrinterState talk(const NetworkAddress &address, const QByteArray &job, const NetworkTimeouts &limits)
{
    // The lock is held for the whole exchange, waits included, so a second job to the same address
    // can wait up to one full exchange.
    std::lock_guard serial(addressLock(address));
    // One deadline bounds connecting, writing and reading together; connectMs caps connecting
    // further.
    const QDeadlineTimer deadline(limits.exchangeMs);
    QTcpSocket socket;
    socket.connectToHost(address.host, address.port);
    if (!socket.waitForConnected(int(std::min<qint64>(limits.connectMs, deadline.remainingTime()))))
        return failed(escpos::unreachableText());
    // The status requests follow the job in the same stream, so the reply comes after the printer
    // has received the job's bytes.
    const QByteArray bytes = job + escpos::statusRequests();
    qint64 written = 0;
    // write may take fewer bytes than offered, so the loop carries on from where it stopped.
    while (written < bytes.size()) {
        const qint64 n = socket.write(bytes.constData() + written, bytes.size() - written);
        if (n < 0)
            return failed(escpos::noAnswerText());
        written += n;
    }
    while (socket.bytesToWrite() > 0)
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
            return failed(escpos::noAnswerText());
    // Without a job the printer is only asked; it answers at once or not at all.
    const QDeadlineTimer answer = job.isEmpty() ? QDeadlineTimer(std::min<qint64>(limits.stateMs, deadline.remainingTime()))
                                                : deadline;
    QByteArray reply;
    while (reply.size() < escpos::statusReplyBytes) {
        if (socket.bytesAvailable() == 0
            && (answer.hasExpired() || !socket.waitForReadyRead(int(std::max<qint64>(1, answer.remainingTime())))))
            break;
        // Only the missing bytes are read. If the time runs out first the reply stays short, and
        // stateFromStatus reports that as no answer.
        reply += socket.read(escpos::statusReplyBytes - reply.size());
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(int(std::clamp<qint64>(deadline.remainingTime(), 1, 200)));
    return escpos::stateFromStatus(reply);
}

} // namespace

std::optional<NetworkAddress> NetworkAddress::parse(const QString &textIn)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})(?::(\\d{1,5}))?$"));
    const QRegularExpressionMatch m = form.match(textIn.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return std::nullopt;
    NetworkAddress a;
    a.host = QStringLiteral("%1.%2.%3.%4").arg(m.captured(1).toInt()).arg(m.captured(2).toInt()).arg(m.captured(3).toInt()).arg(m.captured(4).toInt());
    if (m.hasCaptured(5) && !m.captured(5).isEmpty()) {
        const int port = m.captured(5).toInt();
        if (port < 1 || port > 65535)
            return std::nullopt;
        a.port = quint16(port);
    }
    return a;
}

QString NetworkAddress::check(const QString &textIn)
{
    const QString t = textIn.trimmed();
    if (t.isEmpty())
        return QStringLiteral("网口打印机IP地址不能为空。");
    if (parse(t))
        return QString();
    static const QRegularExpression withPort(QStringLiteral("^[^:]*:(\\d+)$"));
    const QRegularExpressionMatch m = withPort.match(t);
    if (m.hasMatch() && parse(t.left(t.lastIndexOf(QLatin1Char(':')))))
        return QStringLiteral("网口打印机端口应在 1 到 65535 之间。");
    return QStringLiteral("网口打印机IP地址不正确，应为“192.168.1.100”或“192.168.1.100:9100”。");
}

QString NetworkAddress::text() const
{
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

PrinterState NetworkPrinter::exchange(const NetworkAddress &address, const QByteArray &job, const NetworkTimeouts &limits)
{
    PrinterState out;
    // The worker thread writes out, and this thread reads it only after the worker has been
    // joined.
    runWithoutFreezing([&] { out = talk(address, job, limits); });
    return out;
}

QList<PrinterState> NetworkPrinter::exchangeAll(const QList<std::pair<NetworkAddress, QByteArray>> &jobs,
                                                const NetworkTimeouts &limits)
{
    // The list is sized in advance, so each thread writes only its own slot.
    QList<PrinterState> out(jobs.size());
    // No network printer to ask (the usual case): no thread to start and no pause of the caller's
    // loop while waiting for it, which cost every kitchen press several milliseconds.
    if (jobs.isEmpty())
        return out;
    runWithoutFreezing([&] {
        std::vector<std::thread> threads;
        threads.reserve(size_t(jobs.size()));
        for (qsizetype i = 0; i < jobs.size(); ++i)
            threads.emplace_back([&, i] { out[i] = talk(jobs[i].first, jobs[i].second, limits); });
        for (std::thread &t : threads)
            t.join();
    });
    return out;
}

void NetworkPrinter::runWithoutFreezing(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application, or off its thread, there is nothing to keep painting, so the work
    // blocks the caller.
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    // done is atomic because the worker sets it while this thread polls it.
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done) {
        // Handles pending events for up to 20 ms, leaving user input queued, then sleeps 5 ms so
        // the loop does not spin.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        if (!done)
            QThread::msleep(5);
    }
    // done is already true here, so the join returns at once; a joinable std::thread must not be
    // destroyed.
    worker.join();
}

void NetworkPrinter::setDefaultTimeouts(const NetworkTimeouts &limits)
{
    std::lock_guard lock(timeoutsMutex());
    timeouts() = limits;
}

NetworkTimeouts NetworkPrinter::defaultTimeouts()
{
    std::lock_guard lock(timeoutsMutex());
    return timeouts();
}

} // namespace cy
