#pragma once

#include "core/reports/number_sum.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace divuzez {

// Item text -> summed quantity, in the order the items were first met.
class QuantityTotals {
public:
    void add(const QString& item, const Json& quantity);

    const std::vector<std::pair<QString, NumberSum>>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    // The summed quantity of `item`; nullptr when the item was never added.
    const NumberSum* find(const QString& item) const;
    // The sum of every item's quantity.
    NumberSum total() const;

private:
    std::vector<std::pair<QString, NumberSum>> entries_;
    QHash<QString, size_t> index_;
};

} // namespace divuzez
