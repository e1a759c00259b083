#pragma once

// What the benchmarks of many clients share: each client runs on a thread of its own
// into a result of its own, and the latencies they measured are read as quantiles.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace bench {

// Runs client(i, result) for every i below n, each on a thread of its own, and returns
// the results once all of them have ended.
template <class Result, class Client>
std::vector<Result> runClients(int n, const Client &client)
{
    std::vector<Result> results(static_cast<std::size_t>(n));
    std::vector<std::thread> threads;
    threads.reserve(results.size());
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&client, &results, i] { client(i, results[std::size_t(i)]); });
    for (std::thread &t : threads)
        t.join();
    return results;
}

// The q-quantile (0 to 1) of latencies sorted in ascending order; 0 without any.
inline double quantile(const std::vector<double> &sorted, double q)
{
    return sorted.empty()
        ? 0.0
        : sorted[std::min(sorted.size() - 1, std::size_t(double(sorted.size()) * q))];
}

} // namespace bench
