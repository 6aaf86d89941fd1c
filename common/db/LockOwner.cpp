/*
 * Decides whether the owner recorded on a record lock is still running: on the same host by the
 * process table, elsewhere by the age of its heartbeat.
 */
#include "LockOwner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <strings.h>

namespace orbalt::db {

int64_t processStart(int64_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Taking the last ')' copes with a command name that holds one; a missing process gives an
    // empty read and so -1.
    auto close = stat.rfind(')');   // the command name may hold spaces
    if (close == std::string::npos)
        return -1;
    // Field 22 of the whole line is the 20th after the command name.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 0; i < 20; ++i)
        if (!(fields >> field))
            return -1;
    return std::strtoll(field.c_str(), nullptr, 10);
}

bool lockOwnerIsDead(LockOwner const& owner, std::string const& thisHost, int64_t nowSeconds)
{
    if (strcasecmp(owner.host.c_str(), thisHost.c_str()) == 0) {
        if (owner.pid <= 0)
            return true;
        // Signal 0 only probes; a failure other than ESRCH, such as lacking permission, leaves the
        // process counted alive.
        if (::kill(pid_t(owner.pid), 0) != 0 && errno == ESRCH)
            return true;
        int64_t const start = processStart(owner.pid);
        // A reused pid shows a different start time; when either time is unknown the owner is
        // kept.
        return start >= 0 && owner.pstart > 0 && start != owner.pstart;
    }
    return nowSeconds - owner.heartbeat > kLockExpirySeconds;
}

} // namespace orbalt::db
