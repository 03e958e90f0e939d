#include "platform/BesideGuiThread.h"

#include <sched.h>

namespace chatdesk {

int currentProcessor() {
    return sched_getcpu();
}

void keepOffProcessor(int cpu) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (cpu < 0 || cpu >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    if (!CPU_ISSET(cpu, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(cpu, &allowed);
    // A refusal leaves the thread where the system put it, as before.
    sched_setaffinity(0, sizeof allowed, &allowed);
}

} // namespace chatdesk
