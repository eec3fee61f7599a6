#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace pexor::cli {

// Bounds the bytes that a batch's threads hold at once. Each picture is read
// whole, so without it a batch of large files would peak at one file per
// thread; with it a thread waits while the others hold what its file would
// take past the bound. A file alone always goes (the reader bounds a single
// file), so no job waits for ever.
class ByteGate {
public:
    explicit ByteGate(std::uint64_t capacity) : capacity_(capacity) {}
    ByteGate(const ByteGate&) = delete;
    ByteGate& operator=(const ByteGate&) = delete;

    // Held bytes, given back when the pass ends.
    class Pass {
    public:
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass() { gate_.leave(bytes_); }

    private:
        friend class ByteGate;
        Pass(ByteGate& gate, std::uint64_t bytes) : gate_(gate), bytes_(bytes) {}

        ByteGate& gate_;
        std::uint64_t bytes_;
    };

    // Waits until `bytes` fit beside what is held, or nothing is held.
    [[nodiscard]] Pass enter(std::uint64_t bytes) {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return held_ == 0 || held_ + bytes <= capacity_; });
        held_ += bytes;
        return Pass(*this, bytes);
    }

    std::uint64_t held() const {
        const std::lock_guard<std::mutex> hold(lock_);
        return held_;
    }

private:
    void leave(std::uint64_t bytes) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            held_ -= bytes;
        }
        changed_.notify_all();
    }

    const std::uint64_t capacity_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::uint64_t held_ = 0;
};

}  // namespace pexor::cli
