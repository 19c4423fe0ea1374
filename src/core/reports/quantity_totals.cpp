/*
 * Sums quantities per item; the hash maps each item to its position in a vector that keeps
 * first-met order.
 */
#include "core/reports/quantity_totals.h"

namespace divuzez {

void QuantityTotals::add(const QString& item, const Json& quantity) {
    auto it = index_.constFind(item);
    if (it == index_.constEnd()) {
        // The size before appending is the new entry's index.
        it = index_.insert(item, entries_.size());
        entries_.emplace_back(item, NumberSum());
    }
    entries_[*it].second.add(quantity);
}

const NumberSum* QuantityTotals::find(const QString& item) const {
    const auto it = index_.constFind(item);
    // Adding a new item later can move the entries and invalidate this pointer.
    return it == index_.constEnd() ? nullptr : &entries_[*it].second;
}

NumberSum QuantityTotals::total() const {
    NumberSum sum;
    for (const auto& [item, quantity] : entries_)
        sum.add(quantity.value());
    return sum;
}

} // namespace divuzez
