#pragma once

// What a program's windows work with: the one database, the clock, the session of the logged-in
// operator, the message boxes, the program folder and the printers. main() makes it once (the
// tests' fixtures likewise) and every window takes it by reference, so a window needs no list of
// loose references; it makes the service it needs with service<S>(), the same way everywhere.

#include "core/apppaths.h"
#include "print/printdevice.h"

#include <type_traits>

namespace cy {

class Clock;
class Database;
class Messages;
class Session;

class AppContext
{
public:
    AppContext(Database &db, const Clock &clock, Session &session, Messages &messages, const AppPaths &paths)
        : m_db(db), m_clock(clock), m_session(session), m_messages(messages), m_paths(paths),
          m_devices([] { return systemPrintDevice(); })
    {
    }

    Database &db() const { return m_db; }
    const Clock &clock() const { return m_clock; }
    Session &session() const { return m_session; }
    Messages &messages() const { return m_messages; }
    const AppPaths &paths() const { return m_paths; }

    // The printers every window prints to: the operating system's unless replaced (tests record
    // what is printed instead).
    const PrintDeviceFactory &printDevices() const { return m_devices; }
    void setPrintDevices(PrintDeviceFactory devices) { m_devices = std::move(devices); }
    // The names of the installed printers; none when there is no print system.
    QStringList installedPrinters() const
    {
        std::unique_ptr<PrintDevice> device = m_devices ? m_devices() : nullptr;
        return device ? device->printerNames() : QStringList();
    }

    // A service on this context's database, given what its constructor asks for of the clock,
    // the acting operator's session and the program folder.
    template<typename S>
    S service() const
    {
        if constexpr (std::is_constructible_v<S, Database &, const Clock &, const Session &>)
            return S(m_db, m_clock, m_session);
        else if constexpr (std::is_constructible_v<S, Database &, const Session &>)
            return S(m_db, m_session);
        else if constexpr (std::is_constructible_v<S, Database &, const AppPaths &, const Clock &, const Session &>)
            return S(m_db, m_paths, m_clock, m_session);
        else if constexpr (std::is_constructible_v<S, Database &, const Clock &>)
            return S(m_db, m_clock);
        else
            return S(m_db);
    }

private:
    Database &m_db;
    const Clock &m_clock;
    Session &m_session;
    Messages &m_messages;
    AppPaths m_paths;
    PrintDeviceFactory m_devices;
};

} // namespace cy
