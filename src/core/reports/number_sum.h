#pragma once

#include "core/support/json_io.h"

#include <cstdint>

namespace divuzez {

// Adds stored numbers the way they are kept in the project file: as long as
// every value is whole the sum stays whole (15 + 15 gives 30), and from the
// first real value on it is real (15 + 15.0 gives 30.0). Booleans count as 1
// and 0; values that are not numbers are not added.
class NumberSum {
public:
    void add(const Json& value);

    // The sum as a stored number: an integer or a real.
    Json value() const;
    double as_double() const { return real_ ? real_sum_ : static_cast<double>(whole_sum_); }

private:
    void add_real(double value);

    bool real_ = false;
    std::int64_t whole_sum_ = 0;
    double real_sum_ = 0.0;
};

} // namespace divuzez
