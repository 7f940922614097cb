#pragma once
// Pushes are handed to the connections after the service's lock is released, so that a slow
// connection never holds up the service; without an order two threads could then hand on their
// pushes the other way round from the state changes behind them (a duel's result before its
// start). A turn is taken under the service's lock, and pushes wait for the turns before theirs.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace server {

class DeliveryOrder {
public:
    class Turn {
    public:
        Turn() = default;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        Turn(Turn&& other) noexcept : order_(other.order_), number_(other.number_) { other.order_ = nullptr; }
        Turn& operator=(Turn&& other) noexcept {
            if (this != &other) {
                finish();
                order_ = other.order_;
                number_ = other.number_;
                other.order_ = nullptr;
            }
            return *this;
        }
        ~Turn() { finish(); }

        // Blocks until every earlier turn has finished. Never called under the service's lock.
        void wait() {
            if (!order_) return;
            std::unique_lock lock(order_->mutex_);
            order_->turnDone_.wait(lock, [&] { return order_->served_ == number_; });
        }
        // Lets the next turn go (after waiting for this one's, if that was not done yet); a turn
        // with nothing to hand on still finishes, or every later one would wait for ever.
        void finish() {
            if (!order_) return;
            wait();
            {
                std::lock_guard lock(order_->mutex_);
                ++order_->served_;
            }
            order_->turnDone_.notify_all();
            order_ = nullptr;
        }

    private:
        friend class DeliveryOrder;
        Turn(DeliveryOrder* order, std::uint64_t number) : order_(order), number_(number) {}
        DeliveryOrder* order_ = nullptr;
        std::uint64_t number_ = 0;
    };

    // Called under the service's lock, so the turns follow the order of its state changes.
    Turn take() {
        std::lock_guard lock(mutex_);
        return Turn(this, next_++);
    }

private:
    std::mutex mutex_;
    std::condition_variable turnDone_;
    std::uint64_t next_ = 0, served_ = 0;
};

}  // namespace server
