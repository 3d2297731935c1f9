// Holds a program's single-instance lock until killed, as a running program would.
// Usage: lockholder <dir> <name>

#include "core/singleinstance.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    cy::SingleInstance lock(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[1]));
    if (!lock.acquire()) {
        std::printf("busy\n");
        std::fflush(stdout);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}
