/*
 * Keeps a running total in one of two fields: whole_sum_ until real_ is set, real_sum_ from then
 * on, with no way back.
 */
#include "core/reports/number_sum.h"

namespace divuzez {

void NumberSum::add(const Json& value) {
    std::int64_t whole = 0;
    switch (value.type()) {
    case Json::value_t::number_float:
        add_real(value.get<double>());
        return;
    case Json::value_t::number_unsigned: {
        const auto u = value.get<std::uint64_t>();
        // Values above INT64_MAX do not fit the signed total, so they turn the sum real.
        if (u > static_cast<std::uint64_t>(INT64_MAX)) {
            add_real(static_cast<double>(u));
            return;
        }
        whole = static_cast<std::int64_t>(u);
        break;
    }
    case Json::value_t::number_integer:
        whole = value.get<std::int64_t>();
        break;
    case Json::value_t::boolean:
        whole = value.get<bool>() ? 1 : 0;
        break;
    default:
        return;
    }
    if (real_) {
        real_sum_ += static_cast<double>(whole);
        return;
    }
    // The result goes to a local first: on overflow whole_sum_ still holds the old total, which
    // add_real takes over.
    std::int64_t sum = 0;
    if (__builtin_add_overflow(whole_sum_, whole, &sum)) {
        // Beyond 64 bits: carry on as a real rather than wrap around.
        add_real(static_cast<double>(whole));
        return;
    }
    whole_sum_ = sum;
}

void NumberSum::add_real(double value) {
    // Only the first switch copies the whole total; repeating it would discard the reals added
    // since.
    if (!real_) {
        real_ = true;
        real_sum_ = static_cast<double>(whole_sum_);
    }
    real_sum_ += value;
}

Json NumberSum::value() const {
    return real_ ? Json(real_sum_) : Json(whole_sum_);
}

} // namespace divuzez
