// The sheets of a print run made on several threads and handed to its job
// in their order.
#pragma once

namespace app {

// The CPUs this process may run on (its affinity: taskset, a container's
// quota of cores), at least one.
int UsableCpus();
// The threads a print run takes by default, at most: past them the job's
// writing bounds the run.
inline constexpr int MaxDefaultThreads = 8;
// The threads a print run's sheets are made on: asked, or with 0 one a
// usable CPU up to MaxDefaultThreads; never more than the usable CPUs or
// the sheets, at least one.
int PageThreads(int asked, int sheets);

} // namespace app
