/*
 * Reads one CUPS queue's state attributes by calling libcups through function pointers found at
 * run time, so the program neither links to the library nor needs it. library() resolves the three
 * entry points once, under a mutex, and caches the result even when loading fails. queueAttributes
 * then splits the queue name, fetches the destination, copies four option strings and frees the
 * record.
 */
#include "cupsqueue.h"

#include <QLibrary>
#include <QMutex>

namespace cy::cups {

namespace {

// The few entry points of libcups used here, with the layout of its destination records (stable
// since CUPS 1.1).
struct Option
{
    char *name;
    char *value;
};

// Mirrors libcups's destination record field by field; the library allocates it and cupsFreeDests
// releases it, so the layout has to match.
struct Destination
{
    char *name;
    char *instance;
    int isDefault;
    int optionCount;
    Option *options;
};

using GetNamedDest = Destination *(*)(void *http, const char *name, const char *instance);
using GetOption = const char *(*)(const char *name, int optionCount, Option *options);
using FreeDests = void (*)(int count, Destination *dests);

struct Library
{
    GetNamedDest getNamedDest = nullptr;
    GetOption getOption = nullptr;
    FreeDests freeDests = nullptr;
    bool loaded() const { return getNamedDest && getOption && freeDests; }
};

const Library &library()
{
    // The mutex lets only one thread do the first load; later calls find lib set and return it.
    static QMutex mutex;
    static std::optional<Library> lib;
    QMutexLocker lock(&mutex);
    if (!lib) {
        lib.emplace();
        // The version number asks for major version 2 of the library (libcups.so.2 on Unix).
        QLibrary cupsLib(QStringLiteral("cups"), 2);
        if (cupsLib.load()) {
            lib->getNamedDest = reinterpret_cast<GetNamedDest>(cupsLib.resolve("cupsGetNamedDest"));
            lib->getOption = reinterpret_cast<GetOption>(cupsLib.resolve("cupsGetOption"));
            lib->freeDests = reinterpret_cast<FreeDests>(cupsLib.resolve("cupsFreeDests"));
        }
    }
    return *lib;
}

} // namespace

std::optional<QueueAttributes> queueAttributes(const QString &queue)
{
    const Library &lib = library();
    if (!lib.loaded() || queue.isEmpty())
        return std::nullopt;
    // Qt names an instance of a queue "queue/instance", as CUPS does.
    const int slash = queue.indexOf(QLatin1Char('/'));
    // With no slash, indexOf gives -1 and left(-1) is the whole name; "office/duplex" gives name
    // "office" and instance "duplex".
    const QByteArray name = queue.left(slash).toUtf8();
    const QByteArray instance = slash >= 0 ? queue.mid(slash + 1).toUtf8() : QByteArray();
    Destination *dest = lib.getNamedDest(nullptr, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return std::nullopt;
    const auto option = [&](const char *key) {
        // A missing option comes back as a null pointer, which fromUtf8 turns into an empty
        // string.
        return QString::fromUtf8(lib.getOption(key, dest->optionCount, dest->options));
    };
    QueueAttributes a;
    a.state = option("printer-state");
    a.accepting = option("printer-is-accepting-jobs");
    // A list such as "media-empty-error, offline" gives two trimmed keywords.
    for (const QString &r : option("printer-state-reasons").split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (r.trimmed() != QLatin1String("none"))
            a.reasons << r.trimmed();
    a.message = option("printer-state-message").trimmed();
    // The single destination is released as an array of one, after every string has been copied
    // out.
    lib.freeDests(1, dest);
    return a;
}

} // namespace cy::cups
