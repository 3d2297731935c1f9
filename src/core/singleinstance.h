#pragma once

// Keeps a second copy of the same program from running on one machine. The lock is a file in the
// machine's temporary folder holding the owner's process id; a copy that died leaves a lock that
// the next start recognises as stale and takes over.

#include <QString>
#include <memory>

class QLockFile;

namespace cy {

class SingleInstance
{
public:
    // name: one per program ("helloqycyqt" for the front desk, "helloAppokq" for the back office).
    // dir: where the lock lives; empty means the machine's temporary folder.
    explicit SingleInstance(const QString &name, const QString &dir = QString());
    ~SingleInstance();
    // True when this copy now holds the lock, false when another live copy holds it.
    bool acquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace cy
