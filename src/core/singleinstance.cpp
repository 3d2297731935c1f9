#include "singleinstance.h"

#include <QDir>
#include <QLockFile>

namespace cy {

SingleInstance::SingleInstance(const QString &name, const QString &dir)
{
    const QString base = dir.isEmpty() ? QDir::tempPath() : dir;
    m_path = QDir(base).filePath(name + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    // Never age a lock out by time: only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    if (m_lock->isLocked())
        return true;
    return m_lock->tryLock(0);
}

} // namespace cy
