#pragma once

#include <atomic>

namespace pexor::cli {

// The threads a batch may run that have no picture of their own: those it
// was allowed beyond its pictures, and each one that finds no picture left.
// While there are any, the next picture's decode may use them; they are lent
// for that picture and given back after it, so the threads at work never
// outnumber what the batch was allowed (-j 1 is one thread, always).
class SparePool {
public:
    explicit SparePool(int spare) : spare_(spare) {}
    SparePool(const SparePool&) = delete;
    SparePool& operator=(const SparePool&) = delete;

    // Every thread spare now, lent to one picture until the lease ends.
    class Lease {
    public:
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            if (threads_ > 0) pool_.spare_ += threads_;
        }
        int threads() const { return threads_; }

    private:
        friend class SparePool;
        Lease(SparePool& pool, int threads) : pool_(pool), threads_(threads) {}

        SparePool& pool_;
        int threads_;
    };

    [[nodiscard]] Lease lend() { return Lease(*this, spare_.exchange(0)); }
    // A thread that has no picture left is spare from now on.
    void join() { ++spare_; }

private:
    std::atomic<int> spare_;
};

}  // namespace pexor::cli
