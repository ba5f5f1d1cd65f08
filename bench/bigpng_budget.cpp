// Prints the decode budget the program would take on this machine right now,
// in bytes, with what it was sized from (for bench/bigpng_bench.sh).
#include "platform/decodebudget.h"
#include <cstdio>

int main()
{
    const TMemoryReading m = ReadMemory();
    std::printf("%lld\n", static_cast<long long>(TDecodeBudget::TotalFor(m)));
    std::fprintf(stderr, "physical %lld MiB, available %lld MiB, control group limit %lld MiB (free %lld MiB)\n",
                 static_cast<long long>(m.physical >> 20), static_cast<long long>(m.available >> 20),
                 static_cast<long long>(m.groupLimit < 0 ? -1 : m.groupLimit >> 20),
                 static_cast<long long>(m.groupFree < 0 ? -1 : m.groupFree >> 20));
    return 0;
}
